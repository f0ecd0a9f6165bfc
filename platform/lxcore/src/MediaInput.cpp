#include "MediaInput.h"

#include "BusyRetry.h"
#include "H264Packets.h"
#include "LiveInput.h"
#include "LxCoreDefs.h"
#include "LxMedia.h"
#include "PictureTally.h"
#include "SeekCatchUp.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <utility>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace lxcore
{

using lxlive::LiveInput;
using lxlive::NothingRefersTo;

namespace
{

// A seek to a picture fewer than this many past its key frame decodes on the input's own decoder. The
// frame-threaded catch-up gives out its first picture only once each of its threads holds a packet, on a
// decoder whose pictures are touched for the first time: nearer targets of camera clips at 720p and 1080p came
// sooner from one thread alone when measured on a busy machine.
constexpr int kCatchUpFromPictures = 12;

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

MediaInput::MediaInput() : m_pictures(std::make_shared<PictureTally>()) {}

MediaInput::~MediaInput()
{
    Close();
}

void MediaInput::Close()
{
    m_catchUp.reset();
    if (m_fmt || m_live)
        SeekCatchUp::InputClosed();
    avcodec_free_context(&m_videoCtx);
    avcodec_free_context(&m_audioCtx);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    LxMediaCloseInput(&m_fmt);
    m_live.reset();
    m_videoIndex = m_audioIndex = -1;
    m_draining = false;
    m_seekable = false;
    m_skip = AVDISCARD_DEFAULT;
    m_catchUpTargetMs = -1;
    m_seekTargetMs = -1;
    m_durationMs = m_embeddedStartMs = 0;
    m_frameRate = 0;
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
    if (network)
        m_reason = LxStreamReasonOfError(averror, false);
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
    m_reason = LxStreamReason::None;
    int r = 0;
    std::unique_ptr<LiveInput> described;
    if (network && LiveInput::Takes(source)) {
        m_live = std::make_unique<LiveInput>();
        m_live->SetInterrupt(m_stop);
        r = m_live->Open(source);
        if (r != 0 && r != LiveInput::kNotOurs) {
            m_failure = m_live->Failure();
            m_reason = m_live->Reason();
            m_live.reset();
            return r;
        }
        // Another codec than H.264 and H.265: FFmpeg reads it. Our connection stays open until FFmpeg has the stream:
        // a camera serving one stream to all takes it down once the last connection that asked for it closes, and
        // answers busy meanwhile.
        if (r != 0)
            described = std::move(m_live);
    }
    if (!m_live) {
        const AVIOInterruptCB interrupt{&MediaInput::Interrupted, const_cast<std::atomic<bool>*>(m_stop)};
        // A camera's server that is busy (still taking a session down) is tried again a few times within the open.
        lxlive::BusyRetry busy(m_stop);
        for (;;) {
            r = LxMediaOpenInputEx(&m_fmt, source.c_str(), network, m_stop ? &interrupt : nullptr);
            if (r == 0 || !network || (m_stop && m_stop->load()))
                break;
            const bool busyAnswer = LxMediaLastOpenError() == AVERROR_HTTP_SERVER_ERROR;
            // A camera that takes one connection at a time refuses FFmpeg's beside ours: asked again without it.
            const bool heldOurs = described != nullptr;
            described.reset();
            if (!busyAnswer && !heldOurs)
                break;
            if (busyAnswer && !busy.Again())
                break;
        }
        described.reset();
        if (r != 0) {
            SetOpenFailure(source, network, r);
            return r;
        }
    }
    SeekCatchUp::InputOpened();
    m_videoIndex = m_live ? 0 : av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0) {
        m_failure = "no video stream (" + LxMediaErrorText(m_videoIndex) + ")";
        m_cause = LXFAIL_NO_VIDEO;
        m_reason = LxStreamReason::NoPicture;
        Close();
        return -6;
    }
    m_decodeThreads = decodeThreads;
    if (OpenVideoDecoder() != 0) {
        const AVCodecID id = VideoParameters()->codec_id;
        const AVCodec* codec = avcodec_find_decoder(id);
        m_failure = codec ? std::string("the ") + codec->name + " decoder cannot open the video stream"
                          : "no decoder for the video stream (codec id " + std::to_string(int(id)) + ")";
        m_reason = LxStreamReason::NoPicture;
        Close();
        return -6;
    }
    // Opened here only to tell a stream that no decoder takes. The one that decodes opens on the thread that plays,
    // whose heap then holds its memory: held in the heap of the thread that opened the file (the window's, for a
    // view), it would leave a hole there when a seek releases it, and the window's own allocations would wander
    // through the hole and keep it in memory.
    avcodec_free_context(&m_videoCtx);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) {
        Close();
        return -1;
    }
    if (m_live) {
        m_startTs = 0;
        m_seekable = false;
        m_audioIndex = m_live->AudioParameters() ? LiveInput::kAudioStream : -1;
        if (m_audioIndex >= 0 &&
            OpenStreamDecoder(m_live->AudioParameters(), m_live->TimeBase(m_audioIndex), 1, &m_audioCtx) != 0)
            m_audioIndex = -1;
        return 0;
    }
    m_audioIndex = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (m_audioIndex >= 0 && OpenStreamDecoder(m_fmt->streams[m_audioIndex], 1, &m_audioCtx) != 0)
        m_audioIndex = -1;
    AVStream* vs = m_fmt->streams[m_videoIndex];
    m_startTs = m_fmt->start_time != AV_NOPTS_VALUE ? m_fmt->start_time : 0;
    if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
        m_durationMs = m_fmt->duration / 1000;
    else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        m_durationMs = av_rescale_q(vs->duration, vs->time_base, AVRational{1, 1000});
    AVRational fr = av_guess_frame_rate(m_fmt, vs, nullptr);
    m_frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 0;

    m_seekable = !network;
    if (!network)
        m_embeddedStartMs = SourceWallStartMs(m_fmt, source);
    return 0;
}

int64_t MediaInput::ToMs(int64_t ts, int streamIndex) const
{
    if (ts == AV_NOPTS_VALUE)
        return m_frameMs;
    int64_t us = av_rescale_q(ts, TimeBase(streamIndex), AVRational{1, 1000000});
    return (us - m_startTs) / 1000;
}

AVRational MediaInput::TimeBase(int streamIndex) const
{
    return m_live ? m_live->TimeBase(streamIndex) : m_fmt->streams[streamIndex]->time_base;
}

const AVCodecParameters* MediaInput::VideoParameters() const
{
    return m_live ? m_live->Parameters() : m_fmt->streams[m_videoIndex]->codecpar;
}

int MediaInput::ReadPacket()
{
    return m_live ? m_live->Read(m_packet) : av_read_frame(m_fmt, m_packet);
}

int MediaInput::OpenVideoDecoder()
{
    if (OpenStreamDecoder(VideoParameters(), TimeBase(m_videoIndex), m_decodeThreads, &m_videoCtx, m_pictures.get()) !=
        0)
        return -1;
    m_videoCtx->skip_frame = m_skip;
    // H.264's decoder tells each band once it is deblocked, as it tells its frame threads; in order only from a
    // decoder that decodes on the caller's thread.
    if (m_videoCtx->active_thread_type == 0 && m_videoCtx->codec_id == AV_CODEC_ID_H264)
        m_videoCtx->draw_horiz_band = &MediaInput::TellBand;
    return 0;
}

namespace
{

// The input whose Next runs on this thread: FFmpeg names only the decoder to its band callback, and the decoder's
// opaque is its picture tally's.
thread_local MediaInput* t_decoding = nullptr;

class DecodingScope
{
public:
    explicit DecodingScope(MediaInput* in) : m_outer(std::exchange(t_decoding, in)) {}
    ~DecodingScope() { t_decoding = m_outer; }
    DecodingScope(const DecodingScope&) = delete;
    DecodingScope& operator=(const DecodingScope&) = delete;

private:
    MediaInput* m_outer;
};

} // namespace

void MediaInput::TellBand(AVCodecContext* c, const AVFrame* buffer, int*, int y, int, int rows)
{
    MediaInput* in = t_decoding;
    // A picture held back for reordering comes out after others were decoded into their own buffers.
    if (in && c == in->m_videoCtx && c->has_b_frames == 0 && in->m_bandHook)
        in->m_bandHook(Band{buffer, c->width, c->height, y, rows});
}

AVCodecContext* MediaInput::VideoCodec() const
{
    AVCodecContext* fast = m_catchUp ? m_catchUp->Decoding() : nullptr;
    return fast ? fast : m_videoCtx;
}

void MediaInput::SetSkipFrame(AVDiscard skip)
{
    m_skip = skip;
    if (m_videoCtx)
        m_videoCtx->skip_frame = skip;
    if (m_catchUp)
        m_catchUp->SetSkipFrame(skip);
}

MediaInput::Result MediaInput::Next()
{
    if (!IsOpen() || (!m_videoCtx && !m_catchUp && OpenVideoDecoder() != 0))
        return Error;
    SeekCatchUp::SampleLoad();
    const DecodingScope decoding(this);
    for (;;) {
        int r = AVERROR(EAGAIN);
        if (m_catchUp) {
            r = m_catchUp->Receive(m_frame);
            // Over: handed over to the input's own decoder, or drained at the end of the file. The catch-up's
            // pictures go before the input's decoder takes new ones.
            if (r == AVERROR_EOF) {
                AVPacket* held = m_catchUp->TakeHeld();
                m_catchUp.reset();
                if (!m_videoCtx && OpenVideoDecoder() != 0) {
                    av_packet_free(&held);
                    return Error;
                }
                if (held)
                    avcodec_send_packet(m_videoCtx, held);
                av_packet_free(&held);
                if (m_draining)
                    avcodec_send_packet(m_videoCtx, nullptr);
                continue;
            }
        } else {
            r = avcodec_receive_frame(m_videoCtx, m_frame);
        }
        if (r == 0) {
            m_frameMs = ToMs(m_frame->best_effort_timestamp, m_videoIndex);
            // A live picture waits for its time here, while the packets of the next ones come in.
            if (m_live && m_live->Hold(m_frame->best_effort_timestamp) < 0) {
                m_reason = m_live->Reason();
                return Error;
            }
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
        r = ReadPacket();
        if (r < 0)
            m_reason = m_live ? m_live->Reason() : LxStreamReasonOfError(r, true);
        if (r == AVERROR_EOF || (r < 0 && m_fmt && avio_feof(m_fmt->pb))) {
            m_draining = true;
            if (m_catchUp)
                m_catchUp->Drain();
            if (m_videoCtx)
                avcodec_send_packet(m_videoCtx, nullptr);
            if (m_audioCtx && m_audioOn)
                avcodec_send_packet(m_audioCtx, nullptr);
            continue;
        }
        if (r < 0)
            return Error;
        if (m_packet->stream_index == m_videoIndex) {
            if (m_catchUpTargetMs >= 0)
                DecideCatchUp(m_packet);
            // A later seek in a file starts its catch-up on a decoder made ready from the file's own key frame.
            if (m_seekable && (m_packet->flags & AV_PKT_FLAG_KEY) && !m_catchUp)
                SeekCatchUp::PrepareDecoder(m_fmt->streams[m_videoIndex], m_packet);
            const AVDiscard skip = SkipFor(m_packet);
            // A picture the decoder would leave out anyway never reaches it: in a frame-threaded catch-up it
            // would hold a thread's turn that a picture to decode could use.
            if (skip >= AVDISCARD_NONREF && NothingRefersTo(VideoParameters(), m_packet)) {
                av_packet_unref(m_packet);
                continue;
            }
            // A damaged packet is skipped; the decoder resynchronises on the next key frame.
            if (m_catchUp) {
                m_catchUp->SetSkipFrame(skip);
                m_catchUp->Send(m_packet);
            } else {
                m_videoCtx->skip_frame = skip;
                avcodec_send_packet(m_videoCtx, m_packet);
            }
        } else if (m_audioOn && m_packet->stream_index == m_audioIndex) {
            avcodec_send_packet(m_audioCtx, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

int MediaInput::SeekMs(int64_t relMs, bool catchUp)
{
    if (!m_fmt)
        return -1;
    if (relMs < 0)
        relMs = 0;
    // A catch-up still running ends here, so that this seek can take the threads again.
    m_catchUp.reset();
    int64_t ts = m_startTs + relMs * 1000;
    int r = avformat_seek_file(m_fmt, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
        r = av_seek_frame(m_fmt, -1, ts, AVSEEK_FLAG_BACKWARD);
    if (m_audioCtx)
        avcodec_flush_buffers(m_audioCtx);
    m_draining = false;
    // Where the seek landed shows only in its first packet: the index of a clip with B-pictures holds decoding
    // times, which point at a later key frame than the one the demuxer goes back to.
    m_catchUpTargetMs = r >= 0 && catchUp ? relMs : -1;
    m_seekTargetMs = r >= 0 && relMs > 0 ? relMs : -1;
    if (m_videoCtx)
        avcodec_flush_buffers(m_videoCtx);
    else if (OpenVideoDecoder() != 0)
        return -1;
    return r < 0 ? -1 : 0;
}

void MediaInput::DecideCatchUp(const AVPacket* key)
{
    const int64_t ts = key->pts != AV_NOPTS_VALUE ? key->pts : key->dts;
    const int64_t pastMs = ts == AV_NOPTS_VALUE ? -1 : m_catchUpTargetMs - ToMs(ts, m_videoIndex);
    m_catchUpTargetMs = -1;
    if (pastMs >= 0 && m_frameRate > 0 && pastMs * m_frameRate / 1000 + 0.5 < kCatchUpFromPictures)
        return;
    m_catchUp = SeekCatchUp::Start(m_fmt->streams[m_videoIndex], m_skip);
    // While the catch-up decodes, the input's own decoder holds nothing: its pictures, flushed by the seek, go to
    // the catch-up through the pool, and its tables go too. It opens again for the key frame that ends the
    // catch-up.
    if (m_catchUp)
        avcodec_free_context(&m_videoCtx);
}

AVDiscard MediaInput::SkipFor(const AVPacket* packet)
{
    if (m_seekTargetMs < 0)
        return m_skip;
    // Decoded in order: once a packet is due at the target, no later one is shown before it.
    if (packet->dts != AV_NOPTS_VALUE && ToMs(packet->dts, m_videoIndex) >= m_seekTargetMs) {
        m_seekTargetMs = -1;
        return m_skip;
    }
    // A whole picture before the target, so the caller's own rule never wants it shown.
    const int64_t frameMs = m_frameRate > 0 ? static_cast<int64_t>(1000 / m_frameRate) : 40;
    if (packet->pts == AV_NOPTS_VALUE || ToMs(packet->pts, m_videoIndex) + frameMs >= m_seekTargetMs)
        return m_skip;
    return std::max(m_skip, AVDISCARD_NONREF);
}

} // namespace lxcore
