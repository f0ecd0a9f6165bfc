#include "SeekCatchUp.h"

#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace lxcore
{

namespace
{

std::atomic<bool> g_threadsTaken{false};

struct ReadyDecoder {
    std::mutex m;
    AVCodecContext* ctx = nullptr;
    AVCodecParameters* par = nullptr;
    AVRational timeBase{0, 1};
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

// Whether a decoder opened for stream a decodes stream b exactly as one opened for b would.
bool SameDecoderInput(const AVCodecParameters* a, AVRational aBase, const AVCodecParameters* b, AVRational bBase)
{
    return av_cmp_q(aBase, bBase) == 0 && a->codec_type == b->codec_type && a->codec_id == b->codec_id &&
           a->codec_tag == b->codec_tag && a->format == b->format && a->profile == b->profile && a->level == b->level &&
           a->width == b->width && a->height == b->height &&
           av_cmp_q(a->sample_aspect_ratio, b->sample_aspect_ratio) == 0 && a->field_order == b->field_order &&
           a->color_range == b->color_range && a->color_primaries == b->color_primaries &&
           a->color_trc == b->color_trc && a->color_space == b->color_space &&
           a->chroma_location == b->chroma_location && a->video_delay == b->video_delay &&
           a->bits_per_coded_sample == b->bits_per_coded_sample && a->bits_per_raw_sample == b->bits_per_raw_sample &&
           a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

bool ReadyFor(const ReadyDecoder& r, const AVStream* st)
{
    return r.ctx && r.ctx->thread_count == CatchUpThreads::Budget() &&
           SameDecoderInput(r.par, r.timeBase, st->codecpar, st->time_base);
}

AVCodecContext* TakeReadyDecoder(const AVStream* st)
{
    ReadyDecoder& r = Ready();
    std::lock_guard<std::mutex> lk(r.m);
    if (!ReadyFor(r, st))
        return nullptr;
    AVCodecContext* ctx = r.ctx;
    r.ctx = nullptr;
    avcodec_parameters_free(&r.par);
    return ctx;
}

} // namespace

int OpenStreamDecoder(const AVStream* st, int threads, AVCodecContext** ctx)
{
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return -1;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return -1;
    if (avcodec_parameters_to_context(c, st->codecpar) < 0) {
        avcodec_free_context(&c);
        return -1;
    }
    c->pkt_timebase = st->time_base;
    c->thread_count = threads;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return -1;
    }
    *ctx = c;
    return 0;
}

int CatchUpThreads::Budget()
{
    static const int budget = qBound(2, static_cast<int>(std::thread::hardware_concurrency()), 8);
    return budget;
}

CatchUpThreads CatchUpThreads::Take()
{
    CatchUpThreads threads;
    threads.m_held = !g_threadsTaken.exchange(true);
    return threads;
}

CatchUpThreads::~CatchUpThreads()
{
    if (m_held)
        g_threadsTaken.store(false);
}

CatchUpThreads::CatchUpThreads(CatchUpThreads&& other) noexcept : m_held(std::exchange(other.m_held, false)) {}

CatchUpThreads& CatchUpThreads::operator=(CatchUpThreads&& other) noexcept
{
    if (this != &other) {
        if (m_held)
            g_threadsTaken.store(false);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

std::unique_ptr<SeekCatchUp> SeekCatchUp::Start(const AVStream* st, AVDiscard skip)
{
    std::unique_ptr<SeekCatchUp> c(new SeekCatchUp);
    c->m_threads = CatchUpThreads::Take();
    if (c->m_threads.Count() == 0)
        return nullptr;
    c->m_fast = TakeReadyDecoder(st);
    if (!c->m_fast && OpenStreamDecoder(st, c->m_threads.Count(), &c->m_fast) != 0)
        return nullptr;
    c->m_fast->skip_frame = skip;
    return c;
}

SeekCatchUp::~SeekCatchUp()
{
    // The decoder's threads are joined before the budget counts them free again.
    avcodec_free_context(&m_fast);
    av_packet_free(&m_held);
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
    // A damaged packet is skipped; the decoder resynchronises on the next key frame.
    avcodec_send_packet(m_fast, packet);
}

void SeekCatchUp::Drain()
{
    if (!m_retiring)
        avcodec_send_packet(m_fast, nullptr);
    m_retiring = true;
}

int SeekCatchUp::Receive(AVFrame* frame, AVCodecContext* next)
{
    const int r = avcodec_receive_frame(m_fast, frame);
    if (r == AVERROR_EOF && m_held) {
        avcodec_send_packet(next, m_held);
        av_packet_free(&m_held);
    }
    return r;
}

void SeekCatchUp::PrepareDecoder(const AVStream* st)
{
    const int threads = CatchUpThreads::Budget();
    ReadyDecoder& r = Ready();
    {
        std::lock_guard<std::mutex> lk(r.m);
        if (r.opening || ReadyFor(r, st))
            return;
        r.opening = true;
    }
    AVCodecContext* ctx = nullptr;
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (!par || avcodec_parameters_copy(par, st->codecpar) < 0 || OpenStreamDecoder(st, threads, &ctx) != 0)
        avcodec_parameters_free(&par);
    AVCodecContext* replaced = nullptr;
    {
        std::lock_guard<std::mutex> lk(r.m);
        r.opening = false;
        // The decoder of the stream seen last replaces another's: it is the likelier to be sought next.
        if (ctx && par) {
            replaced = r.ctx;
            avcodec_parameters_free(&r.par);
            r.ctx = ctx;
            r.par = par;
            r.timeBase = st->time_base;
            ctx = nullptr;
            par = nullptr;
        }
    }
    avcodec_free_context(&replaced);
    avcodec_free_context(&ctx);
    avcodec_parameters_free(&par);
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
        }
    }
    // Its threads are joined outside the lock.
    avcodec_free_context(&idle);
}

} // namespace lxcore
