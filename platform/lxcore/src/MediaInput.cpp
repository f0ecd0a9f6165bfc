#include "MediaInput.h"

#include "LxCoreDefs.h"
#include "LxMedia.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <utility>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace lxcore
{

namespace
{

// A frame-threaded decoder opened ahead of the next seek, so that a seek's catch-up starts decoding at once
// instead of first starting its threads. One for the whole process: only one catch-up holds the frame threads at a
// time, and an unused decoder holds its threads and little memory.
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

} // namespace

int64_t SourceWallStartMs(AVFormatContext* fmt, const std::string& path)
{
    LxOrvInfo orv;
    if (LxOrvReadInfo(fmt, &orv) == 0 && orv.startMs > 0)
        return orv.startMs;
    if (const AVDictionaryEntry* e = av_dict_get(fmt->metadata, "creation_time", nullptr, 0)) {
        int64_t us = 0;
        if (av_parse_time(&us, e->value, 0) == 0 && us > 0)
            return us / 1000;
    }
    int64_t durationMs = fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0 ? fmt->duration / 1000 : 0;
    QFileInfo info(QString::fromLocal8Bit(path.c_str()));
    if (!info.exists())
        return 0;
    // Whole seconds, as the descriptors of local recordings are made.
    return info.lastModified().toSecsSinceEpoch() * 1000 - durationMs;
}

MediaInput::~MediaInput()
{
    Close();
}

void MediaInput::Close()
{
    if (m_fmt) {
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
    avcodec_free_context(&m_retiring);
    m_handOver = false;
    avcodec_free_context(&m_videoCtx);
    avcodec_free_context(&m_audioCtx);
    av_packet_free(&m_packet);
    av_packet_free(&m_held);
    av_frame_free(&m_frame);
    LxMediaCloseInput(&m_fmt);
    m_videoIndex = m_audioIndex = -1;
    m_draining = false;
    m_durationMs = m_embeddedStartMs = 0;
    m_frameRate = 0;
}

int MediaInput::OpenDecoder(int index, AVCodecContext** ctx, int threads)
{
    AVStream* st = m_fmt->streams[index];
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

int MediaInput::Interrupted(void* stop)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

void MediaInput::SetOpenFailure(const std::string& source, bool network, int code)
{
    const int averror = LxMediaLastOpenError();
    std::string text = averror < 0 ? LxMediaErrorText(averror) : code == LXMEDIA_EDENIED ? "protocol not allowed" : "";
    if (text.empty())
        text = "error " + std::to_string(code);
    m_cause = LXFAIL_OTHER;
    if (!network) {
        // FFmpeg's answer alone confuses an empty file with a damaged one: the file itself tells them apart.
        QFileInfo info(QString::fromLocal8Bit(source.c_str()));
        if (averror == AVERROR(ENOENT) || !info.exists())
            m_cause = LXFAIL_GONE;
        else if (averror == AVERROR(EACCES) || averror == AVERROR(EPERM) || !info.isReadable())
            m_cause = LXFAIL_DENIED;
        else if (info.isFile() && info.size() == 0)
            m_cause = LXFAIL_EMPTY;
        // With our fixed options FFmpeg refuses a local file this way only for a format off the whitelist.
        else if (averror == AVERROR(EINVAL))
            m_cause = LXFAIL_FORMAT;
        else if (averror == AVERROR_INVALIDDATA || averror == AVERROR_EOF)
            m_cause = LXFAIL_CUT;
    }
    if (m_cause == LXFAIL_FORMAT)
        text = "not a recording format the player reads (" + text + ")";
    else if (m_cause == LXFAIL_EMPTY)
        text = "empty file (0 bytes): " + text;
    m_failure = text;
}

int MediaInput::Open(const std::string& source, bool network, int decodeThreads)
{
    Close();
    m_failure.clear();
    m_cause = LXFAIL_OTHER;
    const AVIOInterruptCB interrupt{&MediaInput::Interrupted, const_cast<std::atomic<bool>*>(m_stop)};
    int r = LxMediaOpenInputEx(&m_fmt, source.c_str(), network, m_stop ? &interrupt : nullptr);
    if (r != 0) {
        SetOpenFailure(source, network, r);
        return r;
    }
    {
        ReadyDecoder& ready = Ready();
        std::lock_guard<std::mutex> lk(ready.m);
        ++ready.inputs;
    }
    m_videoIndex = av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0) {
        m_failure = "no video stream (" + LxMediaErrorText(m_videoIndex) + ")";
        m_cause = LXFAIL_NO_VIDEO;
        Close();
        return -6;
    }
    if (OpenDecoder(m_videoIndex, &m_videoCtx, decodeThreads) != 0) {
        const AVCodecID id = m_fmt->streams[m_videoIndex]->codecpar->codec_id;
        const AVCodec* codec = avcodec_find_decoder(id);
        m_failure = codec ? std::string("the ") + codec->name + " decoder cannot open the video stream"
                          : "no decoder for the video stream (codec id " + std::to_string(int(id)) + ")";
        Close();
        return -6;
    }
    m_audioIndex = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (m_audioIndex >= 0 && OpenDecoder(m_audioIndex, &m_audioCtx, 1) != 0)
        m_audioIndex = -1;
    m_packet = av_packet_alloc();
    m_held = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_held || !m_frame) {
        Close();
        return -1;
    }
    AVStream* vs = m_fmt->streams[m_videoIndex];
    m_startTs = m_fmt->start_time != AV_NOPTS_VALUE ? m_fmt->start_time : 0;
    if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
        m_durationMs = m_fmt->duration / 1000;
    else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        m_durationMs = av_rescale_q(vs->duration, vs->time_base, AVRational{1, 1000});
    AVRational fr = av_guess_frame_rate(m_fmt, vs, nullptr);
    m_frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 0;

    if (!network)
        m_embeddedStartMs = SourceWallStartMs(m_fmt, source);
    return 0;
}

int64_t MediaInput::ToMs(int64_t ts, int streamIndex) const
{
    if (ts == AV_NOPTS_VALUE)
        return m_frameMs;
    int64_t us = av_rescale_q(ts, m_fmt->streams[streamIndex]->time_base, AVRational{1, 1000000});
    return (us - m_startTs) / 1000;
}

void MediaInput::SkipNonReference(bool on)
{
    if (m_videoCtx)
        m_videoCtx->skip_frame = on ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

MediaInput::Result MediaInput::Next()
{
    if (!m_fmt)
        return Error;
    for (;;) {
        if (m_retiring) {
            if (avcodec_receive_frame(m_retiring, m_frame) == 0) {
                m_frameMs = ToMs(m_frame->best_effort_timestamp, m_videoIndex);
                return Video;
            }
            avcodec_free_context(&m_retiring);
        }
        if (m_held->data) {
            avcodec_send_packet(m_videoCtx, m_held);
            av_packet_unref(m_held);
        }
        int r = avcodec_receive_frame(m_videoCtx, m_frame);
        if (r == 0) {
            m_frameMs = ToMs(m_frame->best_effort_timestamp, m_videoIndex);
            return Video;
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
            return Error;
        bool videoDone = r == AVERROR_EOF;
        if (m_audioOn && m_audioCtx) {
            r = avcodec_receive_frame(m_audioCtx, m_frame);
            if (r == 0) {
                m_frameMs = ToMs(m_frame->best_effort_timestamp, m_audioIndex);
                return Audio;
            }
        }
        if (m_draining) {
            if (videoDone)
                return End;
            continue;
        }
        r = av_read_frame(m_fmt, m_packet);
        if (r == AVERROR_EOF || (r < 0 && avio_feof(m_fmt->pb))) {
            m_draining = true;
            avcodec_send_packet(m_videoCtx, nullptr);
            if (m_audioCtx && m_audioOn)
                avcodec_send_packet(m_audioCtx, nullptr);
            continue;
        }
        if (r < 0)
            return Error;
        if (m_packet->stream_index == m_videoIndex) {
            if (m_handOver && (m_packet->flags & AV_PKT_FLAG_KEY) && HandOverAtKey()) {
                // The catch-up's last pictures, the sought one among them, come out before the one-thread
                // decoder spends a key frame's time on this packet.
                std::swap(m_held, m_packet);
                continue;
            }
            r = avcodec_send_packet(m_videoCtx, m_packet);
            // A damaged packet is skipped; the decoder resynchronises on the next key frame.
            (void)r;
        } else if (m_audioOn && m_packet->stream_index == m_audioIndex) {
            avcodec_send_packet(m_audioCtx, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

int MediaInput::SeekMs(int64_t relMs)
{
    if (!m_fmt)
        return -1;
    if (relMs < 0)
        relMs = 0;
    int64_t ts = m_startTs + relMs * 1000;
    int r = avformat_seek_file(m_fmt, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
        r = av_seek_frame(m_fmt, -1, ts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_videoCtx);
    avcodec_free_context(&m_retiring);
    av_packet_unref(m_held);
    m_handOverKeySeen = false;
    if (m_audioCtx)
        avcodec_flush_buffers(m_audioCtx);
    m_draining = false;
    return r < 0 ? -1 : 0;
}

AVCodecContext* MediaInput::TakeReadyDecoder(int threads)
{
    const AVStream* st = m_fmt->streams[m_videoIndex];
    ReadyDecoder& r = Ready();
    std::lock_guard<std::mutex> lk(r.m);
    if (!r.ctx || r.ctx->thread_count != threads || !SameDecoderInput(r.par, r.timeBase, st->codecpar, st->time_base))
        return nullptr;
    AVCodecContext* ctx = r.ctx;
    r.ctx = nullptr;
    avcodec_parameters_free(&r.par);
    return ctx;
}

void MediaInput::PrepareFastDecoder(int threads)
{
    if (!m_videoCtx || threads < 2)
        return;
    const AVStream* st = m_fmt->streams[m_videoIndex];
    ReadyDecoder& r = Ready();
    {
        std::lock_guard<std::mutex> lk(r.m);
        if (r.opening || (r.ctx && r.ctx->thread_count == threads &&
                          SameDecoderInput(r.par, r.timeBase, st->codecpar, st->time_base)))
            return;
        r.opening = true;
    }
    AVCodecContext* ctx = nullptr;
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (!par || avcodec_parameters_copy(par, st->codecpar) < 0 || OpenDecoder(m_videoIndex, &ctx, threads) != 0)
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

int MediaInput::DecodeFastUntilNextKey(int threads)
{
    if (!m_videoCtx)
        return -1;
    AVCodecContext* fast = TakeReadyDecoder(threads);
    if (!fast && OpenDecoder(m_videoIndex, &fast, threads) != 0)
        return -1;
    fast->skip_frame = m_videoCtx->skip_frame;
    avcodec_free_context(&m_videoCtx);
    avcodec_free_context(&m_retiring);
    m_videoCtx = fast;
    m_handOver = true;
    m_handOverKeySeen = false;
    return 0;
}

bool MediaInput::HandOverAtKey()
{
    // The key frame a seek lands on still belongs to the catch-up.
    if (!m_handOverKeySeen) {
        m_handOverKeySeen = true;
        return false;
    }
    AVCodecContext* one = nullptr;
    if (OpenDecoder(m_videoIndex, &one, 1) != 0)
        return false;
    one->skip_frame = m_videoCtx->skip_frame;
    avcodec_free_context(&m_retiring);
    avcodec_send_packet(m_videoCtx, nullptr);
    m_retiring = m_videoCtx;
    m_videoCtx = one;
    m_handOver = false;
    return true;
}

} // namespace lxcore
