/*
 * Records one stream on its own thread. Run reopens the source after every end or failure until
 * Stop. RunSource demuxes the source, paces a local file to real time, rebases timestamps and
 * remuxes packets into files opened from LxFSStore tickets. A file starts only at a video key
 * frame and ends at the first key frame after fileSeconds, or once the store reports its block
 * full. On close it is committed to the index, salvaged or aborted, and failed writes back off
 * exponentially. Stream facts go to m_data under m_dataLock for Data().
 */
#include "SRStreamRecorder.h"

#include "LxMedia.h"
#include "NeltaDebug.h"

#include <chrono>
#include <sys/stat.h>

namespace
{

using Clock = std::chrono::steady_clock;

int64_t WallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t kUs = 1000000;
constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 30000;

// The errno behind an FFmpeg write error (EIO when it names none).
int WriteErrno(int averror)
{
    // AVERROR(ENOSPC), which is -28, gives 28, while tag errors such as AVERROR_EOF lie below
    // -4096 and give EIO.
    return averror < 0 && averror > -4096 ? -averror : EIO;
}

} // namespace

struct SRStreamRecorder::Output {
    AVFormatContext* ctx = nullptr;
    LxFSTicket ticket;
    // These are stream-relative microseconds of the file's first packet and of its end; endUs
    // includes the last video frame's duration.
    int64_t baseUs = 0;
    int64_t endUs = 0;
    int64_t startWallMs = 0;
    // Holds the last output dts per output stream, index 0 for video and 1 for audio; INT64_MIN
    // lets any first dts through.
    int64_t lastDts[2] = {INT64_MIN, INT64_MIN};
    uint32_t frames = 0;
    bool blockFull = false;
    int ioError = 0;
    Clock::time_point nextCheck;

    bool IsOpen() const { return ctx != nullptr; }
    // 0 when every byte (and the trailer, if asked) reached the file, else the first FFmpeg error; ioError keeps
    // the file's own error, if any.
    int CloseContext(bool trailer)
    {
        // Resetting first means a null ctx or a missing pb leaves no error from an earlier file
        // behind.
        ioError = 0;
        if (!ctx)
            return 0;
        int r = trailer ? av_write_trailer(ctx) : 0;
        if (ctx->pb) {
            // Closing drops a flush error: it is read here.
            avio_flush(ctx->pb);
            ioError = ctx->pb->error;
            // An error from the trailer takes precedence over the flush error, but ioError still
            // keeps the flush error.
            if (r >= 0 && ioError < 0)
                r = ioError;
            avio_closep(&ctx->pb);
        }
        avformat_free_context(ctx);
        ctx = nullptr;
        return r < 0 ? r : 0;
    }
};

SRStreamRecorder::SRStreamRecorder(uint16_t channel, uint8_t stream, std::string cuid, std::string source,
                                   uint16_t recordType, uint32_t fileSeconds)
    : m_channel(channel), m_stream(stream), m_cuid(std::move(cuid)), m_source(std::move(source)),
      m_recordType(recordType), m_fileSeconds(fileSeconds ? fileSeconds : 60)
{
}

SRStreamRecorder::~SRStreamRecorder()
{
    Stop();
}

void SRStreamRecorder::Start()
{
    // Calling Start while the thread runs, or with no source, does nothing.
    if (m_thread.joinable() || m_source.empty())
        return;
    m_stop = false;
    m_thread = std::thread(&SRStreamRecorder::Run, this);
}

void SRStreamRecorder::Stop()
{
    {
        // m_stop is set under m_waitLock so that Wait cannot test its predicate and then miss this
        // notify.
        std::lock_guard<std::mutex> g(m_waitLock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

IDalixStreamInfo::tag_STMDATA SRStreamRecorder::Data() const
{
    std::lock_guard<std::mutex> g(m_dataLock);
    return m_data;
}

int SRStreamRecorder::Interrupt(void* self)
{
    // This is FFmpeg's interrupt callback: once Stop is called, it returns nonzero, which aborts
    // blocking opens and reads.
    return static_cast<SRStreamRecorder*>(self)->m_stop.load() ? 1 : 0;
}

bool SRStreamRecorder::Wait(int ms)
{
    std::unique_lock<std::mutex> g(m_waitLock);
    // Returns true when the full time passed, and false as soon as Stop is called.
    return !m_wake.wait_for(g, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void SRStreamRecorder::Run()
{
    // Waits 200 ms after a clean end and 2 s after a failure before reopening.
    while (!m_stop) {
        const bool ok = RunSource();
        // Whether the stream records is the store's to say (LxFSStore::Writers): it writes nowhere now.
        LxFSStore::Instance().EndStream(m_channel, m_stream);
        {
            std::lock_guard<std::mutex> g(m_dataLock);
            m_data.bitRate = 0;
        }
        if (!m_stop)
            Wait(ok ? 200 : 2000);
    }
}

bool SRStreamRecorder::RunSource()
{
    AVIOInterruptCB cb{&SRStreamRecorder::Interrupt, this};
    AVFormatContext* in = nullptr;
    if (LxMediaOpenInputEx(&in, m_source.c_str(), true, &cb) != LXMEDIA_OK) {
        NELTA_LOG(NELTA_DBG_WARNING, "channel %u stream %u: source cannot be opened", m_channel + 1, m_stream);
        return false;
    }
    // A local file is looped at its own pace, while a network source is read as it arrives and its
    // end ends the run.
    const bool local = !LxMediaIsNetworkUrl(m_source.c_str());
    const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Audio is looked up only when there is video, preferring a stream related to it.
    const int audio = video >= 0 ? av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0) : -1;
    if (video < 0) {
        NELTA_LOG(NELTA_DBG_WARNING, "channel %u stream %u: source has no video", m_channel + 1, m_stream);
        LxMediaCloseInput(&in);
        return false;
    }
    const AVStream* vst = in->streams[video];
    AVRational fps = vst->avg_frame_rate.num > 0 ? vst->avg_frame_rate : vst->r_frame_rate;
    // Frame duration in µs: 25/1 gives 40000 and 30000/1001 gives 33366; with no rate it is 40000.
    const int64_t frameUs = fps.num > 0 ? av_rescale(kUs, fps.den, fps.num) : 40000;
    {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_data.codev = LxMediaVideoCodecCode(vst->codecpar->codec_id);
        m_data.codea = audio >= 0 ? LxMediaAudioCodecCode(in->streams[audio]->codecpar->codec_id) : 0;
        m_data.width = static_cast<uint16_t>(vst->codecpar->width);
        m_data.height = static_cast<uint16_t>(vst->codecpar->height);
        // Rounds to whole frames, so 30000/1001 gives (30000 + 500) / 1001 = 30.
        m_data.frameRate = fps.num > 0 ? static_cast<uint16_t>((fps.num + fps.den / 2) / fps.den) : 0;
    }

    Output out;
    Clock::time_point retryAfter = Clock::now();
    int retryMs = 0;
    // Holds the store's resume count at the last back-off; a change ends the wait early.
    unsigned resumesAtBackOff = 0;
    // A failed write waits 1 s before the next file, then twice as long after each failure, up to 30 s, or until a
    // disk is written again or has room again (the store watches a full one). The stream does not record until a
    // file's data lands again: the store says so.
    auto backOff = [&] {
        // Successive waits are 1, 2, 4, 8 and 16 s, then 30 s (32 is capped), staying at 30 s.
        retryMs = retryMs ? std::min(retryMs * 2, kLastRetryMs) : kFirstRetryMs;
        retryAfter = Clock::now() + std::chrono::milliseconds(retryMs);
        resumesAtBackOff = LxFSStore::Instance().Resumes();
    };
    // A failure of the file itself (it cannot be created, or its bytes do not reach it) is the disk's: the disk
    // shows it, and what of the file reached the disk is kept as far as it plays. Any other (the muxer's) only
    // drops the file.
    auto writeFailed = [&](int averror) {
        // This is read before CloseContext frees the context; a missing pb means the file never
        // opened.
        const bool disk = !out.ctx->pb || out.ctx->pb->error < 0;
        if (out.ctx->pb && out.ctx->pb->error < 0)
            averror = out.ctx->pb->error;
        // Only the first failure of a back-off run is logged.
        if (!retryMs)
            NELTA_LOG(NELTA_DBG_ERROR, "channel %u stream %u: writing %s failed: %s", m_channel + 1, m_stream,
                      out.ticket.path.c_str(), LxMediaErrorText(averror).c_str());
        out.CloseContext(false);
        if (disk) {
            LxFSStore::Instance().ReportWriteError(out.ticket, WriteErrno(averror));
            LxFSStore::Instance().SalvageFile(out.ticket);
        } else {
            LxFSStore::Instance().AbortFile(out.ticket);
        }
        backOff();
    };
    auto closeOutput = [&](bool commit) {
        if (!out.IsOpen())
            return;
        // The trailer is written only for a commit.
        const int closed = out.CloseContext(commit);
        if (!commit) {
            LxFSStore::Instance().AbortFile(out.ticket);
            return;
        }
        // The file did not fully land: its own error is reported if it had one, and what landed is
        // salvaged.
        if (closed < 0) {
            if (out.ioError < 0)
                LxFSStore::Instance().ReportWriteError(out.ticket, WriteErrno(out.ioError));
            LxFSStore::Instance().SalvageFile(out.ticket);
            backOff();
            return;
        }
        struct stat st {
        };
        LxFSIndexRecord rec = out.ticket.record;
        rec.size = stat(out.ticket.path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        rec.startMs = out.startWallMs;
        // For example, baseUs 0 and endUs 60,040,000 give an end 60,040 ms after the start.
        rec.endMs = out.startWallMs + (out.endUs - out.baseUs) / 1000;
        rec.frames = out.frames;
        const IDalixStreamInfo::tag_STMDATA d = Data();
        rec.codev = d.codev;
        rec.codea = d.codea;
        rec.width = d.width;
        rec.height = d.height;
        rec.frameRate = d.frameRate;
        const int64_t ms = rec.endMs - rec.startMs;
        // Bytes times 8 divided by ms gives kbit/s, so 7,500,000 bytes over 60,000 ms gives 1000.
        rec.bitRate = ms > 0 ? static_cast<uint32_t>(rec.size * 8 / static_cast<uint64_t>(ms)) : 0;
        LxFSStore::Instance().CommitFile(out.ticket, rec);
        retryMs = 0;
    };
    // Tells the store what of the file reached the disk; false when the file is no longer wanted (it is dropped).
    auto reportGrowth = [&] {
        const int64_t written = avio_tell(out.ctx->pb);
        const int g = LxFSStore::Instance().Grow(out.ticket, static_cast<uint64_t>(std::max<int64_t>(written, 0)));
        // A result of 1 marks the block full so the next key frame rolls the file, and any other
        // non-OK result drops the file. Any non-negative result ends the back-off.
        if (g == 1)
            out.blockFull = true;
        else if (g != LXFS_OK)
            closeOutput(false);
        if (g >= 0)
            retryMs = 0;
        return g >= 0;
    };
    auto openOutput = [&](int64_t relUs) -> bool {
        // While backing off, no file opens unless the store has resumed a disk since the last
        // failure.
        if (Clock::now() < retryAfter && LxFSStore::Instance().Resumes() == resumesAtBackOff)
            return false;
        LxFSNewFile nf;
        nf.channel = m_channel;
        nf.stream = m_stream;
        nf.recordType = m_recordType;
        nf.cuid = m_cuid;
        // The ticket carries the path and the index record to fill at commit.
        int r = LxFSStore::Instance().BeginFile(nf, &out.ticket);
        if (r != LXFS_OK) {
            backOff();
            return false;
        }
        LxOrvInfo info;
        info.startMs = WallMs();
        info.channel = m_channel;
        info.stream = m_stream;
        info.recordType = m_recordType;
        info.cuid = m_cuid;
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", LXMEDIA_LOCAL_PROTOCOLS, 0);
        bool ok = LxOrvCreateOutput(&out.ctx, out.ticket.path.c_str(), info) == LXMEDIA_OK;
        // Output streams follow the input order, video then audio, so output index 0 is video and
        // 1 is audio.
        for (int idx : {video, audio}) {
            if (!ok || idx < 0)
                continue;
            AVStream* os = avformat_new_stream(out.ctx, nullptr);
            ok = os && avcodec_parameters_copy(os->codecpar, in->streams[idx]->codecpar) >= 0;
            if (ok) {
                // A codec_tag of 0 lets the muxer pick its own tag. The muxer may change the
                // requested time base, so packets later use the stream's actual time_base.
                os->codecpar->codec_tag = 0;
                os->time_base = AVRational{1, 1000};
            }
        }
        // The "file:" prefix makes FFmpeg open the path with the file protocol whatever characters
        // it contains.
        const std::string url = "file:" + out.ticket.path;
        int written = ok ? avio_open2(&out.ctx->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &opts) : 0;
        if (ok && written >= 0) {
            written = avformat_write_header(out.ctx, nullptr);
            if (written >= 0) {
                avio_flush(out.ctx->pb);
                // The flush makes a header write error show now, in pb->error.
                written = out.ctx->pb->error;
            }
        }
        av_dict_free(&opts);
        // A failed open, header or flush goes to writeFailed, which tells disk errors from muxer
        // errors. A failed create or stream copy leaves written at 0 and is aborted below.
        if (written < 0) {
            writeFailed(written);
            return false;
        }
        if (!ok) {
            NELTA_LOG(NELTA_DBG_ERROR, "cannot create %s", out.ticket.path.c_str());
            out.CloseContext(false);
            LxFSStore::Instance().AbortFile(out.ticket);
            backOff();
            return false;
        }
        out.baseUs = relUs;
        out.endUs = relUs;
        out.startWallMs = info.startMs;
        out.frames = 0;
        out.blockFull = false;
        out.lastDts[0] = out.lastDts[1] = INT64_MIN;
        out.nextCheck = Clock::now() + std::chrono::seconds(1);
        // The header on the disk shows at once that it takes data again, not a second later.
        return reportGrowth();
    };

    AVPacket* pkt = av_packet_alloc();
    // firstUs is the source time mapped to the start of the current pass, and loopUs is the offset
    // that pass adds.
    int64_t firstUs = AV_NOPTS_VALUE;
    int64_t loopUs = 0;
    int64_t lastRelUs = 0;
    int64_t bytesAtCheck = 0;
    // A local packet is released no earlier than pace0 plus its rel.
    const Clock::time_point pace0 = Clock::now();
    bool result = true;
    while (!m_stop && pkt) {
        int r = av_read_frame(in, pkt);
        if (r == AVERROR_EOF && local) {
            // The demo camera: play the file again, its timestamps carried on after the last frame.
            loopUs = lastRelUs + frameUs;
            firstUs = AV_NOPTS_VALUE;
            if (av_seek_frame(in, -1, in->start_time != AV_NOPTS_VALUE ? in->start_time : 0, AVSEEK_FLAG_BACKWARD) <
                0) {
                result = false;
                break;
            }
            continue;
        }
        if (r < 0) {
            // A read error counts as a failure unless Stop caused it.
            result = m_stop;
            break;
        }
        const int si = pkt->stream_index;
        const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        // Packets of other streams, or with neither dts nor pts, are dropped.
        if ((si != video && si != audio) || ts == AV_NOPTS_VALUE) {
            av_packet_unref(pkt);
            continue;
        }
        const AVRational itb = in->streams[si]->time_base;
        const int64_t us = av_rescale_q(ts, itb, AV_TIME_BASE_Q);
        if (firstUs == AV_NOPTS_VALUE)
            firstUs = us;
        const int64_t rel = us - firstUs + loopUs;
        // The pts - dts offset in µs is kept so reordered frames keep their offset after the dts
        // is rebased.
        const int64_t ptsShiftUs = pkt->pts != AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE
                                       ? av_rescale_q(pkt->pts - pkt->dts, itb, AV_TIME_BASE_Q)
                                       : 0;
        lastRelUs = std::max(lastRelUs, rel);
        if (local) {
            const Clock::time_point due = pace0 + std::chrono::microseconds(rel);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            if (wait > 0 && !Wait(static_cast<int>(wait))) {
                av_packet_unref(pkt);
                break;
            }
        }
        const bool key = si == video && (pkt->flags & AV_PKT_FLAG_KEY);
        // A file rolls only at a video key frame: 60 s means rel at least 60,000,000 µs past
        // baseUs, or sooner once the block is full.
        if (out.IsOpen() && key && (rel - out.baseUs >= static_cast<int64_t>(m_fileSeconds) * kUs || out.blockFull)) {
            closeOutput(true);
        }
        // With no file open, packets are dropped until a key frame opens one.
        if (!out.IsOpen() && (!key || !openOutput(rel))) {
            av_packet_unref(pkt);
            continue;
        }
        const int os = si == video ? 0 : 1;
        const AVRational otb = out.ctx->streams[os]->time_base;
        // For example, 2,040,000 µs past baseUs becomes dts 2040 at 1/1000. A dts not above its
        // stream's last dts is raised to last + 1, so dts keeps rising.
        int64_t dts = av_rescale_q(rel - out.baseUs, AV_TIME_BASE_Q, otb);
        if (dts <= out.lastDts[os])
            dts = out.lastDts[os] + 1;
        out.lastDts[os] = dts;
        pkt->dts = dts;
        pkt->pts = dts + av_rescale_q(ptsShiftUs, AV_TIME_BASE_Q, otb);
        pkt->duration = pkt->duration > 0 ? av_rescale_q(pkt->duration, itb, otb) : 0;
        pkt->stream_index = os;
        pkt->pos = -1;
        out.endUs = std::max(out.endUs, rel + (si == video ? frameUs : 0));
        // The size is read before the write, which takes over the packet's data.
        const int size = pkt->size;
        const int wrote = av_interleaved_write_frame(out.ctx, pkt);
        if (wrote < 0) {
            writeFailed(wrote);
            // writeFailed has closed the file, and a later key frame may open another.
            continue;
        }
        if (si == video) {
            ++out.frames;
            std::lock_guard<std::mutex> g(m_dataLock);
            ++m_data.frames;
        }
        bytesAtCheck += size;
        if (Clock::now() >= out.nextCheck) {
            out.nextCheck = Clock::now() + std::chrono::seconds(1);
            {
                std::lock_guard<std::mutex> g(m_dataLock);
                // Bytes over about one second times 8, divided by 1000, gives kbit/s, so 250,000
                // bytes gives 2000.
                m_data.bitRate = static_cast<uint32_t>(bytesAtCheck * 8 / 1000);
            }
            bytesAtCheck = 0;
            // What is reported as grown has reached the disk.
            avio_flush(out.ctx->pb);
            if (out.ctx->pb->error < 0) {
                writeFailed(out.ctx->pb->error);
                continue;
            }
            reportGrowth();
        }
    }
    // Whatever ended the loop, the open file is committed.
    closeOutput(true);
    av_packet_free(&pkt);
    LxMediaCloseInput(&in);
    return result;
}
