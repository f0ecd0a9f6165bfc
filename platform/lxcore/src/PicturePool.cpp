#include "PicturePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <utility>
#include <vector>

namespace lxcore
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kKeepMs = 3000;
// Every line and plane starts on this many bytes, as wide as the widest vector loads of the decoders.
constexpr int kAlign = 64;
// Past its end a plane may be read by vector loads, as FFmpeg's own buffers allow.
constexpr size_t kPlanePadding = 16 + kAlign - 1;

class Pool
{
public:
    static Pool& Get()
    {
        // Never destroyed: pictures may be released during exit.
        static Pool* pool = new Pool;
        return *pool;
    }

    uint8_t* Take(size_t size)
    {
        {
            std::lock_guard<std::mutex> lk(m_m);
            auto it = m_idle.find(size);
            if (it != m_idle.end()) {
                uint8_t* block = it->second.block;
                m_idle.erase(it);
                m_idleBytes -= size;
                m_busyBytes += size;
                return block;
            }
        }
        uint8_t* block = Map(size);
        if (!block)
            return nullptr;
        std::lock_guard<std::mutex> lk(m_m);
        m_busyBytes += size;
        return block;
    }

    void Give(uint8_t* block, size_t size)
    {
        std::lock_guard<std::mutex> lk(m_m);
        m_busyBytes -= size;
        m_idleBytes += size;
        m_idle.emplace(size, Idle{block, Clock::now()});
        StartReaper();
        // A block given now is due after every one waiting already, so only a reaper with nothing due needs to
        // know, and only of a block the reserve does not keep. Waking it for each picture cost a switch of threads
        // per picture, and each wake a walk of the idle.
        if (m_reaperIdle && (size != m_reserveSize || m_idle.count(size) > static_cast<size_t>(m_reserveCount)))
            m_wake.notify_one();
    }

    void Reserve(size_t size, int count)
    {
        std::lock_guard<std::mutex> lk(m_m);
        m_reserveSize = size;
        m_reserveCount = count;
        // Made up once the decoders that just started or stopped have settled: until then their pictures come and
        // go, and the idle ones are no measure of what a seek will find.
        m_fillAt = size > 0 && count > 0 ? Clock::now() + std::chrono::milliseconds(kKeepMs) : Clock::time_point::max();
        StartReaper();
        m_wake.notify_one();
    }

    size_t BusyBytes()
    {
        std::lock_guard<std::mutex> lk(m_m);
        return m_busyBytes;
    }

    size_t IdleBytes()
    {
        std::lock_guard<std::mutex> lk(m_m);
        return m_idleBytes;
    }

private:
    struct Idle {
        uint8_t* block;
        Clock::time_point since;
    };

    // A block of its own pages, null when the system has none.
    static uint8_t* Map(size_t size)
    {
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
    }

    void StartReaper()
    {
        if (!m_reaper) {
            m_reaper = true;
            std::thread([this] { Reap(); }).detach();
        }
    }

    // The reserve's missing blocks, touched here: pages the system hands out anew cost the most on their first
    // touch, which a seek's decoding would otherwise pay for.
    void Fill(std::unique_lock<std::mutex>& lk)
    {
        m_fillAt = Clock::time_point::max();
        const size_t size = m_reserveSize;
        const int count = m_reserveCount - static_cast<int>(m_idle.count(size));
        if (count <= 0)
            return;
        lk.unlock();
        std::vector<uint8_t*> blocks;
        for (int i = 0; i < count; ++i) {
            uint8_t* block = Map(size);
            if (!block)
                break;
            std::memset(block, 0, size);
            blocks.push_back(block);
        }
        lk.lock();
        // Were the reserve changed meanwhile, these wait like any other released block.
        for (uint8_t* block : blocks) {
            m_idle.emplace(size, Idle{block, Clock::now()});
            m_idleBytes += size;
        }
    }

    // Gives back what waited too long and makes up the reserve; sleeps until the next is due.
    void Reap()
    {
        std::unique_lock<std::mutex> lk(m_m);
        for (;;) {
            if (Clock::now() >= m_fillAt)
                Fill(lk);
            const Clock::time_point now = Clock::now();
            Clock::time_point next = m_fillAt;
            std::vector<std::pair<uint8_t*, size_t>> expired;
            int reserved = 0;
            for (auto it = m_idle.begin(); it != m_idle.end();) {
                const Clock::time_point due = it->second.since + std::chrono::milliseconds(kKeepMs);
                if (it->first == m_reserveSize && reserved < m_reserveCount) {
                    ++reserved;
                    ++it;
                } else if (due > now) {
                    next = std::min(next, due);
                    ++it;
                } else {
                    expired.emplace_back(it->second.block, it->first);
                    m_idleBytes -= it->first;
                    it = m_idle.erase(it);
                }
            }
            if (expired.empty()) {
                if (next == Clock::time_point::max()) {
                    m_reaperIdle = true;
                    m_wake.wait(lk);
                    m_reaperIdle = false;
                } else {
                    m_wake.wait_until(lk, next);
                }
                continue;
            }
            lk.unlock();
            for (const auto& block : expired)
                munmap(block.first, block.second);
            // Pictures waited in vain: the seeking is over, and the heap's free pages (the tables of the decoders
            // that came and went) go back too. A trim walks every heap of the process and on a busy machine takes
            // up to seconds, which no view waits for here.
            malloc_trim(0);
            lk.lock();
        }
    }

    std::mutex m_m;
    std::condition_variable m_wake;
    std::multimap<size_t, Idle> m_idle;
    size_t m_idleBytes = 0;
    size_t m_busyBytes = 0;
    // Pictures of that size kept however long they wait.
    size_t m_reserveSize = 0;
    int m_reserveCount = 0;
    // When the reserve's missing blocks are made.
    Clock::time_point m_fillAt = Clock::time_point::max();
    bool m_reaper = false;
    // The reaper waits with nothing due; a reaper just started walks the idle blocks before it waits.
    bool m_reaperIdle = false;
};

void Release(void* opaque, uint8_t* data)
{
    Pool::Get().Give(data, reinterpret_cast<uintptr_t>(opaque));
}

bool Servable(const AVCodecContext* c, const AVFrame* frame)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    return c->codec_type == AVMEDIA_TYPE_VIDEO && c->codec && (c->codec->capabilities & AV_CODEC_CAP_DR1) && desc &&
           !(desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) &&
           frame->width > 0 && frame->height > 0;
}

struct Layout {
    int linesize[4] = {};
    size_t planes[4] = {};
    size_t offsets[4] = {};
    size_t size = 0;
};

// Where the planes of a picture of that decoder lie in one block, and the block's size.
bool Lay(AVCodecContext* c, AVPixelFormat format, int width, int height, Layout* layout)
{
    int w = width;
    int h = height;
    int lineAlign[AV_NUM_DATA_POINTERS];
    // The decoder's own padding: whole macroblocks, and the rows its filters read around the picture.
    avcodec_align_dimensions2(c, &w, &h, lineAlign);
    for (;;) {
        if (av_image_fill_linesizes(layout->linesize, format, w) < 0)
            return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && layout->linesize[i] % kAlign == 0;
        if (aligned)
            break;
        // The lowest set bit of the width doubles until every plane's lines come out aligned.
        w += w & ~(w - 1);
    }
    const ptrdiff_t strides[4] = {layout->linesize[0], layout->linesize[1], layout->linesize[2], layout->linesize[3]};
    if (av_image_fill_plane_sizes(layout->planes, format, h, strides) < 0)
        return false;
    size_t size = 0;
    for (int i = 0; i < 4; ++i) {
        layout->offsets[i] = size;
        if (layout->planes[i] > 0)
            size += (layout->planes[i] + kPlanePadding + kAlign - 1) / kAlign * kAlign;
    }
    const size_t page = 4096;
    layout->size = (size + page - 1) / page * page;
    return true;
}

} // namespace

int PicturePool::GetBuffer(AVCodecContext* c, AVFrame* frame, int flags)
{
    if (!Servable(c, frame))
        return avcodec_default_get_buffer2(c, frame, flags);
    Layout layout;
    if (!Lay(c, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, &layout))
        return AVERROR(EINVAL);
    const size_t size = layout.size;
    uint8_t* block = Pool::Get().Take(size);
    if (!block)
        return AVERROR(ENOMEM);
    frame->buf[0] = av_buffer_create(block, size, &Release, reinterpret_cast<void*>(size), 0);
    if (!frame->buf[0]) {
        Release(reinterpret_cast<void*>(size), block);
        return AVERROR(ENOMEM);
    }
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = layout.planes[i] > 0 ? block + layout.offsets[i] : nullptr;
        frame->linesize[i] = layout.planes[i] > 0 ? layout.linesize[i] : 0;
    }
    frame->extended_data = frame->data;
    return 0;
}

void PicturePool::Reserve(AVCodecContext* c, int pictures)
{
    Layout layout;
    if (!c || pictures <= 0 || c->width <= 0 || c->height <= 0 || c->pix_fmt == AV_PIX_FMT_NONE ||
        !Lay(c, c->pix_fmt, c->width, c->height, &layout))
        Pool::Get().Reserve(0, 0);
    else
        Pool::Get().Reserve(layout.size, pictures);
}

size_t PicturePool::BusyBytes()
{
    return Pool::Get().BusyBytes();
}

size_t PicturePool::IdleBytes()
{
    return Pool::Get().IdleBytes();
}

int PicturePool::KeepMs()
{
    return kKeepMs;
}

} // namespace lxcore
