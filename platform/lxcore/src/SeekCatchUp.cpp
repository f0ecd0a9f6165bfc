#include "SeekCatchUp.h"

#include "PicturePool.h"
#include "PictureTally.h"
#include "SteadyClock.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <thread>
#include <utility>

namespace lxcore
{

namespace
{

std::atomic<bool> g_threadsTaken{false};
std::atomic<int> g_madeReady{0};
std::atomic<int> g_openedForSeek{0};

constexpr int kMostThreads = 8;
// Each frame thread holds pictures of its own: together they hold no more than four threads do at 1080p.
constexpr int64_t kThreadPixels = 4LL * 1920 * 1088;

// The cores the views keep busy decoding, in thousandths, averaged over the last four seconds: longer than a
// camera's group of pictures, as views opened together decode their key frames together, and a shorter average
// swings with them. Only the views' own threads count: a catch-up's threads are the ones being sized, and counting a
// finished one's would shrink the next.
class ViewLoad
{
public:
    static ViewLoad& Get()
    {
        // Never destroyed: views decoding during exit still sample.
        static ViewLoad* load = new ViewLoad;
        return *load;
    }

    void Sample()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        const int64_t threadCpu = int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
        // Each view's thread adds what it spent since its last call.
        thread_local int64_t lastThreadCpu = -1;
        if (lastThreadCpu >= 0 && threadCpu > lastThreadCpu)
            m_cpu.fetch_add(threadCpu - lastThreadCpu, std::memory_order_relaxed);
        lastThreadCpu = threadCpu;

        const int64_t now = lxlive::SteadyUs();
        if (now - m_lastWall.load(std::memory_order_relaxed) < kPeriodUs)
            return;
        // One view samples; the others go on decoding.
        std::unique_lock<std::mutex> lk(m_m, std::try_to_lock);
        if (!lk.owns_lock())
            return;
        const int64_t sinceLast = now - m_lastWall.load();
        if (sinceLast < kPeriodUs)
            return;
        // After a pause in the sampling (nothing played), the average starts afresh.
        if (sinceLast >= kQuietUs)
            m_marks = 0;
        const int64_t cpu = m_cpu.load(std::memory_order_relaxed);
        m_ring[m_next] = Mark{now, cpu};
        m_next = (m_next + 1) % kMarks;
        m_marks = std::min(m_marks + 1, kMarks);
        const Mark& oldest = m_ring[(m_next + kMarks - m_marks) % kMarks];
        if (m_marks > 1)
            m_busy.store((cpu - oldest.cpu) * 1000 / (now - oldest.wall));
        m_settled.store(m_marks == kMarks);
        m_lastWall.store(now);
    }

    // -1 until measured; none once no view has sampled for as long as a pause that starts the average afresh
    // (every view paused or stopped), so that a seek in a paused view has the cores they left.
    int64_t BusyMilli() const
    {
        if (lxlive::SteadyUs() - m_lastWall.load() >= kQuietUs)
            return m_busy.load() < 0 ? -1 : 0;
        return m_busy.load();
    }
    // Whether the average spans the whole of its time.
    bool Settled() const { return m_settled.load(); }

private:
    static constexpr int64_t kPeriodUs = 500000;
    // A pause in the sampling this long (nothing played) starts the average afresh.
    static constexpr int64_t kQuietUs = kPeriodUs * 4;
    static constexpr int kPeriods = 8;
    static constexpr int kMarks = kPeriods + 1;
    struct Mark {
        int64_t wall = 0;
        int64_t cpu = 0;
    };
    std::mutex m_m;
    std::atomic<int64_t> m_cpu{0};
    std::atomic<int64_t> m_lastWall{0};
    Mark m_ring[kMarks];
    int m_next = 0;
    int m_marks = 0;
    std::atomic<int64_t> m_busy{-1};
    std::atomic<bool> m_settled{false};
};

// A ready decoder's stream that showed no key frame for this long plays no more (closed or paused), and a key
// frame of another stream may have a decoder made ready in its place.
constexpr std::chrono::milliseconds kStreamQuiet(10000);

struct ReadyDecoder {
    std::mutex m;
    AVCodecContext* ctx = nullptr;
    AVCodecParameters* par = nullptr;
    AVRational timeBase{0, 1};
    // When the ready decoder's stream last showed a key frame.
    std::chrono::steady_clock::time_point seen;
    bool opening = false;
    // Open inputs; the last to close frees the ready decoder, so that no threads idle in a process not playing.
    int inputs = 0;
};

ReadyDecoder& Ready()
{
    // Never destroyed: inputs closing during exit still find it.
    static ReadyDecoder* ready = new ReadyDecoder;
    return *ready;
}

// Whether decoders for streams a and b set their buffers up alike and hold as many pictures back.
bool SameBuffers(const AVCodecParameters* a, AVRational aBase, const AVCodecParameters* b, AVRational bBase)
{
    return av_cmp_q(aBase, bBase) == 0 && a->codec_type == b->codec_type && a->codec_id == b->codec_id &&
           a->codec_tag == b->codec_tag && a->format == b->format && a->width == b->width && a->height == b->height &&
           a->field_order == b->field_order && a->video_delay == b->video_delay &&
           a->bits_per_raw_sample == b->bits_per_raw_sample;
}

// Whether a decoder opened for stream a decodes stream b exactly as one opened for b would.
bool SameDecoderInput(const AVCodecParameters* a, AVRational aBase, const AVCodecParameters* b, AVRational bBase)
{
    return SameBuffers(a, aBase, b, bBase) && a->profile == b->profile && a->level == b->level &&
           av_cmp_q(a->sample_aspect_ratio, b->sample_aspect_ratio) == 0 && a->color_range == b->color_range &&
           a->color_primaries == b->color_primaries && a->color_trc == b->color_trc &&
           a->color_space == b->color_space && a->chroma_location == b->chroma_location &&
           a->bits_per_coded_sample == b->bits_per_coded_sample && a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

// Whether a decoder set up for stream a decodes stream b once it is given b's parameter sets with b's first packet.
// H.264 and H.265 in their MP4 form take them so; cameras of one size often differ in those alone (level, entropy
// coding, references, filters), and a seek among them then finds its decoder ready.
bool SwitchableDecoderInput(const AVCodecParameters* a, AVRational aBase, const AVCodecParameters* b, AVRational bBase)
{
    // The MP4 form's record starts with its version, 1; a start code starts with 0.
    auto lengthPrefixed = [](const AVCodecParameters* p) {
        return (p->codec_id == AV_CODEC_ID_H264 || p->codec_id == AV_CODEC_ID_HEVC) && p->extradata_size >= 7 &&
               p->extradata[0] == 1;
    };
    return lengthPrefixed(a) && lengthPrefixed(b) && SameBuffers(a, aBase, b, bBase);
}

bool ReadyForStream(const ReadyDecoder& r, const AVStream* st)
{
    return r.ctx && (SameDecoderInput(r.par, r.timeBase, st->codecpar, st->time_base) ||
                     SwitchableDecoderInput(r.par, r.timeBase, st->codecpar, st->time_base));
}

// A ready decoder with more threads than are free now makes the views wait; one thread over the budget costs
// less than faulting in a new decoder's memory.
bool ReadyFor(const ReadyDecoder& r, const AVStream* st, int threads)
{
    return ReadyForStream(r, st) && r.ctx->thread_count <= threads + 1;
}

PictureTally& CatchUpTally()
{
    // Never destroyed: a picture of a catch-up may be freed during exit.
    static auto* tally = new std::shared_ptr<PictureTally>(std::make_shared<PictureTally>());
    return **tally;
}

// The decoder put last replaces another's: a catch-up's stream, sought last, is the likelier to be sought next, and
// a decoder is made ready ahead only where none is ready for a stream still playing. Takes ownership of a drained
// decoder. Its catch-up holds a picture per frame thread besides the references, which the view's decoder gives
// back: the rest stay in place for it. It waits unflushed while the pictures it still refers to fit in that
// reserve: a flush frees its threads' tables, which the heap trim after each catch-up would give back to the
// system, and the next seek would fault them in again page by page. Whoever takes it flushes it.
void PutReady(AVCodecContext* ctx, AVCodecParameters* par, AVRational timeBase)
{
    const int reserve = ctx->thread_count - 1;
    int held = CatchUpTally().Live();
    if (held > reserve) {
        avcodec_flush_buffers(ctx);
        held = 0;
    }
    ReadyDecoder& r = Ready();
    {
        std::lock_guard<std::mutex> lk(r.m);
        if (r.inputs > 0) {
            std::swap(r.ctx, ctx);
            std::swap(r.par, par);
            r.timeBase = timeBase;
            r.seen = std::chrono::steady_clock::now();
            PicturePool::Reserve(r.ctx, std::max(0, reserve - held));
        }
    }
    // The replaced decoder's threads are joined outside the lock.
    avcodec_free_context(&ctx);
    avcodec_parameters_free(&par);
}

// The view's decoder that came and went leaves free pages in the heap, which go back to the system from a thread
// of their own: a trim walks every heap of the process and, on a busy machine, takes from tens of milliseconds to
// seconds, which no view waits for. The catch-up's own memory stays in place and is not touched by it. One trim at
// a time; a request during it trims once more after it.
void GiveBackMemory()
{
    static std::atomic<int> requests{0};
    if (requests.fetch_add(1) > 0)
        return;
    std::thread([] {
        int served = 1;
        for (;;) {
            malloc_trim(0);
            // Else served now holds the requests made meanwhile: one more trim serves them all.
            if (requests.compare_exchange_strong(served, 0))
                return;
        }
    }).detach();
}

// With the stream whose parameter sets the decoder holds.
AVCodecContext* TakeReadyDecoder(const AVStream* st, int threads, AVCodecParameters** holds)
{
    ReadyDecoder& r = Ready();
    AVCodecContext* ctx = nullptr;
    {
        std::lock_guard<std::mutex> lk(r.m);
        if (!ReadyFor(r, st, threads))
            return nullptr;
        ctx = std::exchange(r.ctx, nullptr);
        *holds = std::exchange(r.par, nullptr);
    }
    // Its pictures go to the pool for this catch-up to take back, and its tables to the heap, where they are
    // found again at once. Its threads are parked outside the lock.
    avcodec_flush_buffers(ctx);
    return ctx;
}

// Each frame thread decodes the key frame twice, so that its tables are made and its memory is touched before a
// seek needs them: on a virtual machine, faulting in a decoder's memory costs more than the seek's decoding. Twice,
// as in a catch-up each thread holds the tables of the picture it decodes and of the one it decoded before. It is
// left drained.
void WarmUp(AVCodecContext* ctx, const AVPacket* key)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return;
    const int sends = 2 * ctx->thread_count;
    for (int i = 0; i <= sends; ++i) {
        const int r = avcodec_send_packet(ctx, i < sends ? key : nullptr);
        if (r < 0 && r != AVERROR(EAGAIN))
            break;
        while (avcodec_receive_frame(ctx, frame) == 0)
            av_frame_unref(frame);
    }
    av_frame_free(&frame);
}

} // namespace

int OpenStreamDecoder(const AVStream* st, int threads, AVCodecContext** ctx, PictureTally* tally)
{
    return OpenStreamDecoder(st->codecpar, st->time_base, threads, ctx, tally);
}

int OpenStreamDecoder(const AVCodecParameters* par, AVRational timeBase, int threads, AVCodecContext** ctx,
                      PictureTally* tally)
{
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return -1;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return -1;
    if (avcodec_parameters_to_context(c, par) < 0) {
        avcodec_free_context(&c);
        return -1;
    }
    c->pkt_timebase = timeBase;
    c->thread_count = threads;
    if (tally)
        tally->Attach(c);
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return -1;
    }
    *ctx = c;
    return 0;
}

int CatchUpThreads::Cores()
{
    // A process held to some of the machine's cores (taskset, a container's cpuset) runs no more threads at once
    // than it has cores; threads beyond them only wait for the views'.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        return qMax(1, CPU_COUNT(&allowed));
    return qMax(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int CatchUpThreads::Budget()
{
    const int cores = Cores();
    const int64_t busy = ViewLoad::Get().BusyMilli();
    // Rounded to the nearest core: a thread on a core the views keep less than half busy waits only while they
    // decode. Sixteen views of 720p leave 6.6 cores free, and seven threads catch up sooner than six.
    const int used = busy > 0 ? static_cast<int>((busy + 500) / 1000) : 0;
    return qBound(0, cores - used, kMostThreads);
}

int CatchUpThreads::For(const AVStream* st)
{
    const int64_t pixels = int64_t(qMax(1, st->codecpar->width)) * qMax(1, st->codecpar->height);
    return qMin<int64_t>(Budget(), kThreadPixels / pixels);
}

CatchUpThreads CatchUpThreads::Take(const AVStream* st)
{
    CatchUpThreads threads;
    const int budget = For(st);
    if (budget >= 2 && !g_threadsTaken.exchange(true))
        threads.m_count = budget;
    return threads;
}

CatchUpThreads::~CatchUpThreads()
{
    if (m_count > 0)
        g_threadsTaken.store(false);
}

CatchUpThreads::CatchUpThreads(CatchUpThreads&& other) noexcept : m_count(std::exchange(other.m_count, 0)) {}

CatchUpThreads& CatchUpThreads::operator=(CatchUpThreads&& other) noexcept
{
    if (this != &other) {
        if (m_count > 0)
            g_threadsTaken.store(false);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

std::unique_ptr<SeekCatchUp> SeekCatchUp::Start(const AVStream* st, AVDiscard skip)
{
    std::unique_ptr<SeekCatchUp> c(new SeekCatchUp);
    c->m_threads = CatchUpThreads::Take(st);
    if (c->m_threads.Count() == 0)
        return nullptr;
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (!par || avcodec_parameters_copy(par, st->codecpar) < 0) {
        avcodec_parameters_free(&par);
        return nullptr;
    }
    c->m_timeBase = st->time_base;
    c->m_fast = TakeReadyDecoder(st, c->m_threads.Count(), &c->m_stream);
    if (!c->m_fast) {
        g_openedForSeek.fetch_add(1);
        if (OpenStreamDecoder(st, c->m_threads.Count(), &c->m_fast, &CatchUpTally()) != 0) {
            avcodec_parameters_free(&par);
            return nullptr;
        }
        c->m_stream = par;
    } else if (SameDecoderInput(c->m_stream, c->m_timeBase, par, st->time_base)) {
        avcodec_parameters_free(&par);
    } else {
        c->m_switchTo = par;
    }
    c->m_fast->skip_frame = skip;
    return c;
}

SeekCatchUp::~SeekCatchUp()
{
    av_packet_free(&m_held);
    avcodec_parameters_free(&m_switchTo);
    // The decoder stays for the next seek with its threads' tables made and touched. The threads are idle before
    // the budget counts them free again: drained, or flushed when the catch-up ends before its end.
    if (m_fast && m_stream) {
        if (!m_drained)
            avcodec_flush_buffers(m_fast);
        m_fast->skip_frame = AVDISCARD_DEFAULT;
        PutReady(std::exchange(m_fast, nullptr), std::exchange(m_stream, nullptr), m_timeBase);
    }
    avcodec_free_context(&m_fast);
    avcodec_parameters_free(&m_stream);
    GiveBackMemory();
}

void SeekCatchUp::Send(AVPacket* packet)
{
    if (packet->flags & AV_PKT_FLAG_KEY) {
        // The key frame a seek lands on still belongs to the catch-up.
        if (m_keySeen) {
            m_held = av_packet_clone(packet);
            Drain();
            return;
        }
        m_keySeen = true;
    }
    // The decoder takes another stream's parameter sets before it decodes the packet they come with. Without
    // them it would decode this stream with the other's, so no packet goes without.
    if (m_switchTo) {
        uint8_t* sets = av_packet_new_side_data(packet, AV_PKT_DATA_NEW_EXTRADATA, m_switchTo->extradata_size);
        if (!sets)
            return;
        std::memcpy(sets, m_switchTo->extradata, m_switchTo->extradata_size);
        avcodec_parameters_free(&m_stream);
        m_stream = std::exchange(m_switchTo, nullptr);
    }
    // A damaged packet is skipped; the decoder resynchronises on the next key frame.
    avcodec_send_packet(m_fast, packet);
}

void SeekCatchUp::Drain()
{
    if (!m_retiring)
        avcodec_send_packet(m_fast, nullptr);
    m_retiring = true;
}

int SeekCatchUp::Receive(AVFrame* frame)
{
    const int r = avcodec_receive_frame(m_fast, frame);
    m_drained = m_drained || r == AVERROR_EOF;
    return r;
}

AVPacket* SeekCatchUp::TakeHeld()
{
    return std::exchange(m_held, nullptr);
}

const PictureTally& SeekCatchUp::Pictures()
{
    return CatchUpTally();
}

int SeekCatchUp::DecodersMadeReady()
{
    return g_madeReady.load();
}

int SeekCatchUp::DecodersOpenedForSeeks()
{
    return g_openedForSeek.load();
}

void SeekCatchUp::SampleLoad()
{
    ViewLoad::Get().Sample();
}

void SeekCatchUp::PrepareDecoder(const AVStream* st, const AVPacket* key)
{
    // Sized to the cores the views leave free, so not before their load is known over the whole average: views
    // that are still starting load less than they will. And not while a catch-up runs: its decoder comes back when
    // it ends.
    if (!ViewLoad::Get().Settled() || g_threadsTaken.load())
        return;
    const int threads = CatchUpThreads::For(st);
    if (threads < 2)
        return;
    ReadyDecoder& r = Ready();
    {
        std::lock_guard<std::mutex> lk(r.m);
        const auto now = std::chrono::steady_clock::now();
        const bool same = ReadyForStream(r, st);
        if (same)
            r.seen = now;
        if (r.opening || r.inputs == 0)
            return;
        // A ready decoder for this stream is kept unless the free cores changed by more than one: one that served
        // a seek already has its memory in place.
        if (same && std::abs(r.ctx->thread_count - threads) <= 1)
            return;
        // One for another stream is kept while that stream plays: views of different cameras would otherwise make
        // a decoder ready at each of their key frames, several times a second. A seek in this stream makes its own,
        // which then stays ready.
        if (r.ctx && !same && now - r.seen < kStreamQuiet)
            return;
        r.opening = true;
    }
    g_madeReady.fetch_add(1);
    AVCodecParameters* par = avcodec_parameters_alloc();
    AVPacket* packet = av_packet_clone(key);
    if (!par || !packet || avcodec_parameters_copy(par, st->codecpar) < 0) {
        avcodec_parameters_free(&par);
        av_packet_free(&packet);
        std::lock_guard<std::mutex> lk(r.m);
        r.opening = false;
        return;
    }
    // Opened and warmed on a thread of its own while the view plays on.
    const AVRational timeBase = st->time_base;
    std::thread([par, packet, timeBase, threads]() mutable {
        AVCodecContext* ctx = nullptr;
        if (OpenStreamDecoder(par, timeBase, threads, &ctx, &CatchUpTally()) == 0)
            WarmUp(ctx, packet);
        av_packet_free(&packet);
        {
            ReadyDecoder& ready = Ready();
            std::lock_guard<std::mutex> lk(ready.m);
            ready.opening = false;
        }
        if (ctx) {
            PutReady(ctx, par, timeBase);
        } else {
            avcodec_parameters_free(&par);
        }
    }).detach();
}

void SeekCatchUp::InputOpened()
{
    ReadyDecoder& r = Ready();
    std::lock_guard<std::mutex> lk(r.m);
    ++r.inputs;
}

void SeekCatchUp::InputClosed()
{
    AVCodecContext* idle = nullptr;
    {
        ReadyDecoder& r = Ready();
        std::lock_guard<std::mutex> lk(r.m);
        if (--r.inputs == 0) {
            idle = r.ctx;
            r.ctx = nullptr;
            avcodec_parameters_free(&r.par);
            PicturePool::Reserve(nullptr, 0);
        }
    }
    // Its threads are joined outside the lock.
    avcodec_free_context(&idle);
}

} // namespace lxcore
