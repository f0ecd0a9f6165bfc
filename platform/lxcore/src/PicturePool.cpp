#include "PicturePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <malloc.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <thread>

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
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return nullptr;
        std::lock_guard<std::mutex> lk(m_m);
        m_busyBytes += size;
        return static_cast<uint8_t*>(block);
    }

    void Give(uint8_t* block, size_t size)
    {
        std::lock_guard<std::mutex> lk(m_m);
        m_busyBytes -= size;
        m_idleBytes += size;
        m_idle.emplace(size, Idle{block, Clock::now()});
        if (!m_reaper) {
            m_reaper = true;
            std::thread([this] { Reap(); }).detach();
        }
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

    // Gives back what waited too long; sleeps while nothing waits.
    void Reap()
    {
        std::unique_lock<std::mutex> lk(m_m);
        for (;;) {
            if (m_idle.empty()) {
                m_wake.wait(lk);
                continue;
            }
            Clock::time_point oldest = Clock::time_point::max();
            for (const auto& i : m_idle)
                oldest = std::min(oldest, i.second.since);
            const Clock::time_point due = oldest + std::chrono::milliseconds(kKeepMs);
            if (Clock::now() < due) {
                m_wake.wait_until(lk, due);
                continue;
            }
            bool gaveBack = false;
            for (auto it = m_idle.begin(); it != m_idle.end();) {
                if (it->second.since + std::chrono::milliseconds(kKeepMs) > Clock::now()) {
                    ++it;
                    continue;
                }
                const size_t size = it->first;
                uint8_t* block = it->second.block;
                it = m_idle.erase(it);
                m_idleBytes -= size;
                lk.unlock();
                munmap(block, size);
                lk.lock();
                gaveBack = true;
            }
            // Pictures waited in vain: the seeking is over, and the heap's free pages (the tables of the decoders
            // that came and went) go back too. A trim walks every heap of the process and on a busy machine takes
            // up to seconds, which no view waits for here.
            if (gaveBack) {
                lk.unlock();
                malloc_trim(0);
                lk.lock();
            }
        }
    }

    std::mutex m_m;
    std::condition_variable m_wake;
    std::multimap<size_t, Idle> m_idle;
    size_t m_idleBytes = 0;
    size_t m_busyBytes = 0;
    bool m_reaper = false;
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

} // namespace

int PicturePool::GetBuffer(AVCodecContext* c, AVFrame* frame, int flags)
{
    if (!Servable(c, frame))
        return avcodec_default_get_buffer2(c, frame, flags);
    const auto format = static_cast<AVPixelFormat>(frame->format);
    int w = frame->width;
    int h = frame->height;
    int lineAlign[AV_NUM_DATA_POINTERS];
    // The decoder's own padding: whole macroblocks, and the rows its filters read around the picture.
    avcodec_align_dimensions2(c, &w, &h, lineAlign);
    int linesize[4];
    for (;;) {
        if (av_image_fill_linesizes(linesize, format, w) < 0)
            return AVERROR(EINVAL);
        bool aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && linesize[i] % kAlign == 0;
        if (aligned)
            break;
        // The lowest set bit of the width doubles until every plane's lines come out aligned.
        w += w & ~(w - 1);
    }
    const ptrdiff_t strides[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
    size_t planes[4];
    if (av_image_fill_plane_sizes(planes, format, h, strides) < 0)
        return AVERROR(EINVAL);
    size_t offsets[4] = {};
    size_t size = 0;
    for (int i = 0; i < 4; ++i) {
        offsets[i] = size;
        if (planes[i] > 0)
            size += (planes[i] + kPlanePadding + kAlign - 1) / kAlign * kAlign;
    }
    const size_t page = 4096;
    size = (size + page - 1) / page * page;
    uint8_t* block = Pool::Get().Take(size);
    if (!block)
        return AVERROR(ENOMEM);
    frame->buf[0] = av_buffer_create(block, size, &Release, reinterpret_cast<void*>(size), 0);
    if (!frame->buf[0]) {
        Release(reinterpret_cast<void*>(size), block);
        return AVERROR(ENOMEM);
    }
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = planes[i] > 0 ? block + offsets[i] : nullptr;
        frame->linesize[i] = planes[i] > 0 ? linesize[i] : 0;
    }
    frame->extended_data = frame->data;
    return 0;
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
