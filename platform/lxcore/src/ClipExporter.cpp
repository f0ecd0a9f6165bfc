#include "ClipExporter.h"

#include "ExportWorkers.h"
#include "LxCoreDefs.h"
#include "LxMedia.h"
#include "LxSysFiles.h"
#include "MediaInput.h"
#include "NeltaDebug.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

namespace lxcore
{

namespace
{

// FFmpeg's errors are negated errno values, or tags far beyond them.
int ToEngineError(int averror, int fallback = LXERR_FAIL)
{
    return averror < 0 ? LxCoreWriteError(AVUNERROR(averror), fallback) : fallback;
}

// AVI carries H.264 and H.265 as start-code streams; MP4 and Matroska sources keep them length-prefixed.
AVBSFContext* AnnexBFilter(const std::string& container, const AVStream* in)
{
    if (container != "avi")
        return nullptr;
    const AVCodecParameters* par = in->codecpar;
    const char* name = par->codec_id == AV_CODEC_ID_H264   ? "h264_mp4toannexb"
                       : par->codec_id == AV_CODEC_ID_HEVC ? "hevc_mp4toannexb"
                                                           : nullptr;
    if (!name || par->extradata_size < 1 || par->extradata[0] != 1)
        return nullptr;
    const AVBitStreamFilter* filter = av_bsf_get_by_name(name);
    AVBSFContext* bsf = nullptr;
    if (!filter || av_bsf_alloc(filter, &bsf) < 0)
        return nullptr;
    if (avcodec_parameters_copy(bsf->par_in, par) < 0 || (bsf->time_base_in = in->time_base, av_bsf_init(bsf)) < 0)
        av_bsf_free(&bsf);
    return bsf;
}

// The cut is written through a large buffer: FFmpeg's own file output writes in 32 KiB pieces.
constexpr int kWriteBufferBytes = 1 << 20;

int WriteOut(void* opaque, uint8_t* data, int size)
{
    const int fd = *static_cast<int*>(opaque);
    int left = size;
    while (left > 0) {
        const ssize_t n = write(fd, data + (size - left), size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : EIO);
        left -= int(n);
    }
    return size;
}

int64_t SeekOut(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st {
        };
        return fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

// The output file and its buffered FFmpeg context; Close reports the first write, flush or close error. The file is
// locked from its opening until the holder ends, after its rename or removal: a lock nobody holds marks a work file
// whose writer is gone (RemoveUnfinishedWork).
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        Close();
        if (m_lockFd >= 0)
            close(m_lockFd);
    }

    // Makes a new work file beside target, "<target>.part" or a numbered one when that is taken: it never
    // writes into a file it did not make. 0 with *work its path, or an FFmpeg error code.
    int Open(const std::string& target, std::string* work)
    {
        m_fd = LxSys::CreateNoReplace(target, ".part", work);
        if (m_fd < 0)
            return AVERROR(errno);
        // A separate description, so that the lock outlives the data descriptor's close.
        m_lockFd = open(work->c_str(), O_RDONLY | O_CLOEXEC);
        if (m_lockFd >= 0)
            flock(m_lockFd, LOCK_EX | LOCK_NB);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kWriteBufferBytes));
        if (buffer)
            m_pb = avio_alloc_context(buffer, kWriteBufferBytes, 1, &m_fd, nullptr, WriteOut, SeekOut);
        if (!m_pb) {
            av_free(buffer);
            Close();
            return AVERROR(ENOMEM);
        }
        return 0;
    }
    AVIOContext* Context() const { return m_pb; }
    int Close()
    {
        int r = 0;
        if (m_pb) {
            avio_flush(m_pb);
            r = m_pb->error;
            av_freep(&m_pb->buffer);
            avio_context_free(&m_pb);
        }
        if (m_fd >= 0) {
            if (close(m_fd) != 0 && r == 0)
                r = AVERROR(errno);
            m_fd = -1;
        }
        return r;
    }

private:
    int m_fd = -1;
    int m_lockFd = -1;
    AVIOContext* m_pb = nullptr;
};

// Moves the finished cut to its name, or the next free one; never over a file.
int PlaceCut(const std::string& work, const std::string& target, std::string* placed)
{
    if (LxSys::PlaceNoReplace(work, target, placed) == 0)
        return LXERR_OK;
    const int error = errno;
    NELTA_LOG(NELTA_DBG_WARNING, "cannot put the cut in place: %s", strerror(error));
    return error == EOPNOTSUPP ? LXERR_NOREPLACE : LxCoreWriteError(error);
}

// Packets looked at for a source's start when its header does not give it.
constexpr int kStartPackets = 64;

// The lowest timestamp among the first packets, in microseconds; 0 when none carries one.
int64_t FirstTimestampUs(AVFormatContext* in)
{
    AVPacket* pkt = av_packet_alloc();
    std::vector<bool> seen(in->nb_streams, false);
    unsigned streams = 0;
    int64_t lowest = AV_NOPTS_VALUE;
    for (int n = 0; pkt && n < kStartPackets && streams < in->nb_streams && av_read_frame(in, pkt) >= 0; ++n) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const auto si = static_cast<unsigned>(pkt->stream_index);
        if (ts != AV_NOPTS_VALUE && si < in->nb_streams) {
            const int64_t us = av_rescale_q(ts, in->streams[si]->time_base, AVRational{1, 1000000});
            lowest = lowest == AV_NOPTS_VALUE ? us : std::min(lowest, us);
            if (!seen[si]) {
                seen[si] = true;
                ++streams;
            }
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return lowest == AV_NOPTS_VALUE ? 0 : lowest;
}

// Opens a source for copying its packets, with its start in microseconds. The container's header suffices when it
// gives the duration and every stream's codec: probing the stream information would decode the first frames of
// each source, which costs more than copying a short recording. Other sources get the full probe.
int OpenSource(const std::string& path, AVFormatContext** in, int64_t* startUs)
{
    if (LxMediaOpenInputHeader(in, path.c_str()) == 0) {
        bool known = (*in)->duration != AV_NOPTS_VALUE && (*in)->duration > 0;
        for (unsigned i = 0; known && i < (*in)->nb_streams; ++i)
            known = (*in)->streams[i]->codecpar->codec_id != AV_CODEC_ID_NONE;
        if (known && (*in)->start_time != AV_NOPTS_VALUE) {
            *startUs = (*in)->start_time;
            return 0;
        }
        if (known) {
            // Reading the first packets moves the input on: it goes back to the first key frame at or before the
            // lowest of them, where the copy starts anyway; an input that cannot seek there is opened anew.
            *startUs = FirstTimestampUs(*in);
            if (av_seek_frame(*in, -1, *startUs, AVSEEK_FLAG_BACKWARD) >= 0)
                return 0;
            LxMediaCloseInput(in);
            if (LxMediaOpenInputHeader(in, path.c_str()) == 0)
                return 0;
        }
        LxMediaCloseInput(in);
    }
    if (LxMediaOpenInput(in, path.c_str(), false) != 0)
        return LXERR_OPEN;
    *startUs = (*in)->start_time != AV_NOPTS_VALUE ? (*in)->start_time : 0;
    return 0;
}

} // namespace

ClipExporter::ClipExporter(std::vector<Piece> pieces, std::string target, std::string container)
    : m_pieces(std::move(pieces)), m_target(std::move(target)), m_container(std::move(container))
{
}

ClipExporter::~ClipExporter()
{
    Stop();
}

int ClipExporter::Start()
{
    if (m_running || m_done)
        return LXERR_BUSY;
    if (m_pieces.empty())
        return LXERR_NOSOURCE;
    m_running = true;
    {
        std::lock_guard<std::mutex> lk(m_jobLock);
        m_jobPending = true;
    }
    ExportWorkers::Instance().Post([this] {
        int r = Run();
        m_error = r;
        if (r == LXERR_OK)
            m_progress = 100;
        m_done = true;
        m_running = false;
        if (m_onFinished)
            m_onFinished();
        // The last touch of this object: Stop, and so the destructor, may return once the lock is let go.
        std::lock_guard<std::mutex> lk(m_jobLock);
        m_jobPending = false;
        m_jobEnded.notify_all();
    });
    return LXERR_OK;
}

void ClipExporter::Stop()
{
    m_stop = true;
    std::unique_lock<std::mutex> lk(m_jobLock);
    m_jobEnded.wait(lk, [this] { return !m_jobPending; });
}

void ClipExporter::Discard()
{
    Stop();
    // Stop has seen the job end, so the flag and the name are final; the cut never took a name that was in use.
    if (m_madeTarget.exchange(false))
        unlink(m_written.c_str());
}

int ClipExporter::Run()
{
    const auto started = std::chrono::steady_clock::now();
    const QString targetName = QString::fromLocal8Bit(m_target.c_str());
    QDir folder = QFileInfo(targetName).absoluteDir();
    if (!folder.exists() && !folder.mkpath(".")) {
        NELTA_LOG(NELTA_DBG_WARNING, "cannot create the target folder");
        return LXERR_FAIL;
    }
    // The cut is written beside the target and renamed at the end, so a failure never leaves half a file
    // and never spoils a file that was there before.
    std::string work;

    int64_t totalMs = 0;
    for (const Piece& p : m_pieces)
        totalMs += p.toMs > p.fromMs ? p.toMs - p.fromMs : 0;

    OutputFile file;
    AVFormatContext* out = nullptr;
    std::vector<int> outIndex;
    bool headerWritten = false;
    int result = LXERR_OK;
    int64_t offsetUs = 0;
    int64_t doneMs = 0;
    int videoOut = -1, audioOut = -1;
    std::vector<AVBSFContext*> filters;
    AVPacket* pkt = av_packet_alloc();

    for (size_t n = 0; n < m_pieces.size() && result == LXERR_OK && !m_stop; ++n) {
        const Piece& piece = m_pieces[n];
        AVFormatContext* in = nullptr;
        int64_t startUs = 0;
        if (OpenSource(piece.path, &in, &startUs) != 0) {
            NELTA_LOG(NELTA_DBG_WARNING, "cannot open a source");
            result = LXERR_OPEN;
            break;
        }
        const int64_t wallStart = piece.wallStartMs > 0 ? piece.wallStartMs : SourceWallStartMs(in, piece.path);
        const int64_t durationMs = in->duration != AV_NOPTS_VALUE ? in->duration / 1000 : 0;
        int64_t relFrom = piece.fromMs > 0 ? piece.fromMs - wallStart : 0;
        int64_t relTo = piece.toMs > 0 ? piece.toMs - wallStart : durationMs;
        relFrom = qBound<int64_t>(0, relFrom, durationMs);
        relTo = qBound<int64_t>(0, relTo, durationMs);
        if (relTo <= relFrom) {
            LxMediaCloseInput(&in);
            continue;
        }

        const int inVideo = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int inAudio = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, inVideo, nullptr, 0);
        if (!out) {
            int r;
            if (m_container == "orv") {
                LxOrvInfo info;
                info.startMs = wallStart + relFrom;
                info.channel = piece.channel;
                info.stream = piece.stream;
                info.recordType = 4;
                info.cuid = piece.cuid;
                r = LxOrvCreateOutput(&out, m_target.c_str(), info);
            } else {
                r = avformat_alloc_output_context2(&out, nullptr, m_container.c_str(), m_target.c_str());
            }
            if (r < 0 || !out) {
                LxMediaCloseInput(&in);
                result = LXERR_FORMAT;
                break;
            }
            for (int idx : {inVideo, inAudio}) {
                if (idx < 0)
                    continue;
                AVStream* os = avformat_new_stream(out, nullptr);
                if (!os || avcodec_parameters_copy(os->codecpar, in->streams[idx]->codecpar) < 0) {
                    result = LXERR_FAIL;
                    break;
                }
                AVBSFContext* bsf = AnnexBFilter(m_container, in->streams[idx]);
                if (bsf)
                    avcodec_parameters_copy(os->codecpar, bsf->par_out);
                filters.push_back(bsf);
                os->codecpar->codec_tag = 0;
                os->time_base = in->streams[idx]->time_base;
                (idx == inVideo ? videoOut : audioOut) = os->index;
            }
            if (result != LXERR_OK || out->nb_streams == 0) {
                LxMediaCloseInput(&in);
                result = result == LXERR_OK ? LXERR_FORMAT : result;
                break;
            }
            r = file.Open(m_target, &work);
            out->pb = file.Context();
            // The cut is renamed into place only when whole, so the output is written in large pieces.
            out->flush_packets = 0;
            if (r < 0) {
                LxMediaCloseInput(&in);
                result = ToEngineError(r);
                break;
            }
            r = avformat_write_header(out, nullptr);
            if (r < 0) {
                LxMediaCloseInput(&in);
                result = ToEngineError(r, LXERR_FORMAT);
                break;
            }
            headerWritten = true;
        }
        outIndex.assign(in->nb_streams, -1);
        if (inVideo >= 0 && videoOut >= 0)
            outIndex[inVideo] = videoOut;
        if (inAudio >= 0 && audioOut >= 0)
            outIndex[inAudio] = audioOut;

        const int seekStream = inVideo >= 0 ? inVideo : inAudio;
        const AVRational seekTb = in->streams[seekStream]->time_base;
        const int64_t seekTs = av_rescale_q(startUs + relFrom * 1000, AVRational{1, 1000000}, seekTb);
        av_seek_frame(in, seekStream, seekTs, AVSEEK_FLAG_BACKWARD);

        int64_t baseUs = AV_NOPTS_VALUE;
        int64_t pieceEndUs = offsetUs;
        while (!m_stop) {
            int r = av_read_frame(in, pkt);
            if (r < 0)
                break;
            const int si = pkt->stream_index;
            const int oi = si < static_cast<int>(outIndex.size()) ? outIndex[si] : -1;
            if (oi < 0) {
                av_packet_unref(pkt);
                continue;
            }
            const AVRational inTb = in->streams[si]->time_base;
            const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            if (ts == AV_NOPTS_VALUE) {
                av_packet_unref(pkt);
                continue;
            }
            const int64_t tsUs = av_rescale_q(ts, inTb, AVRational{1, 1000000});
            const int64_t ptsUs =
                pkt->pts != AV_NOPTS_VALUE ? av_rescale_q(pkt->pts, inTb, AVRational{1, 1000000}) : tsUs;
            if (baseUs == AV_NOPTS_VALUE) {
                // The clip starts on the key frame at or before its start, so that it decodes from its first packet.
                if (si != inVideo && inVideo >= 0) {
                    av_packet_unref(pkt);
                    continue;
                }
                if (si == inVideo && !(pkt->flags & AV_PKT_FLAG_KEY)) {
                    av_packet_unref(pkt);
                    continue;
                }
                baseUs = tsUs;
            }
            if (ptsUs - startUs >= relTo * 1000) {
                av_packet_unref(pkt);
                if (si == seekStream)
                    break;
                continue;
            }
            if (tsUs < baseUs) {
                av_packet_unref(pkt);
                continue;
            }
            const AVRational outTb = out->streams[oi]->time_base;
            const int64_t shift = offsetUs - baseUs;
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts = av_rescale_q(ptsUs + shift, AVRational{1, 1000000}, outTb);
            if (pkt->dts != AV_NOPTS_VALUE)
                pkt->dts = av_rescale_q(tsUs + shift, AVRational{1, 1000000}, outTb);
            const int64_t durUs = av_rescale_q(pkt->duration, inTb, AVRational{1, 1000000});
            pkt->duration = av_rescale_q(pkt->duration, inTb, outTb);
            pkt->stream_index = oi;
            pkt->pos = -1;
            pieceEndUs = std::max(pieceEndUs, ptsUs + shift + durUs);
            AVBSFContext* bsf = oi < static_cast<int>(filters.size()) ? filters[oi] : nullptr;
            if (bsf) {
                r = av_bsf_send_packet(bsf, pkt);
                while (r >= 0 && (r = av_bsf_receive_packet(bsf, pkt)) >= 0) {
                    pkt->stream_index = oi;
                    r = av_interleaved_write_frame(out, pkt);
                }
                if (r == AVERROR(EAGAIN))
                    r = 0;
            } else {
                r = av_interleaved_write_frame(out, pkt);
            }
            if (r < 0 || (out->pb && out->pb->error < 0)) {
                result = ToEngineError(r < 0 ? r : out->pb->error);
                break;
            }
            m_bytes = static_cast<uint64_t>(std::max<int64_t>(0, avio_tell(out->pb)));
            // Microseconds, at least one: a short clip can be copied within a millisecond.
            const int64_t elapsedUs = std::max<int64_t>(
                1, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                       .count());
            m_bitrate = m_bytes * 8 * 1000000 / static_cast<uint64_t>(elapsedUs);
            if (totalMs > 0) {
                int64_t pos = doneMs + (ptsUs - startUs) / 1000 - relFrom;
                m_progress = static_cast<unsigned>(qBound<int64_t>(0, pos * 100 / totalMs, 99));
            }
        }
        av_packet_unref(pkt);
        offsetUs = pieceEndUs;
        doneMs += relTo - relFrom;
        LxMediaCloseInput(&in);
    }
    av_packet_free(&pkt);
    for (AVBSFContext*& bsf : filters)
        av_bsf_free(&bsf);

    if (m_stop && result == LXERR_OK)
        result = LXERR_FAIL;
    if (!out && result == LXERR_OK)
        result = LXERR_NOSOURCE;
    if (out) {
        if (headerWritten) {
            int r = av_write_trailer(out);
            if (result == LXERR_OK && (r < 0 || (out->pb && out->pb->error < 0)))
                result = ToEngineError(r < 0 ? r : out->pb->error);
        }
        out->pb = nullptr;
        const int r = file.Close();
        if (result == LXERR_OK && r < 0)
            result = ToEngineError(r);
        avformat_free_context(out);
    }
    std::string placed;
    if (result == LXERR_OK)
        result = PlaceCut(work, m_target, &placed);
    if (result == LXERR_OK) {
        // Read by other threads only once the cut is seen finished.
        m_written = placed;
        m_madeTarget = true;
        struct stat done {
        };
        if (stat(placed.c_str(), &done) == 0)
            m_bytes = static_cast<uint64_t>(done.st_size);
    } else if (!work.empty()) {
        unlink(work.c_str());
    }
    return result;
}

} // namespace lxcore
