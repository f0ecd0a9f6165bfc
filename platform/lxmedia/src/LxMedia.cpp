/*
 * Opens media inputs under fixed limits and reads or writes the recording tags of .orv files,
 * which are Matroska. OpenInput is the shared path: it sorts the text into a network URL or a
 * local path, sets the allowed protocols and, for local files, the allowed demuxers, and records
 * FFmpeg's error per thread. LxOrvReadInfo checks the tags of an opened context, LxOrvProbeFile
 * adds stream facts by reading every packet, and LxOrvCreateOutput makes a Matroska muxer context
 * that carries the tags. MatroskaByHeader lets the header-only open skip FFmpeg's probe.
 */
#include "LxMedia.h"

#include "NeltaDebug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace
{

// Container-level metadata keys: LxOrvSetTags writes all six and LxOrvReadInfo requires the
// version and start keys, while the others may be absent.
constexpr const char* kTagVersion = "NELTA_ORV";
constexpr const char* kTagStart = "NELTA_START_MS";
constexpr const char* kTagChannel = "NELTA_CHANNEL";
constexpr const char* kTagStream = "NELTA_STREAM";
constexpr const char* kTagCuid = "NELTA_CUID";
constexpr const char* kTagRecType = "NELTA_RECTYPE";
constexpr const char* kOrvVersion = "1";

// Demuxers that never open further URLs themselves; local files are read with these only.
constexpr const char* kLocalFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,avi,h264,hevc,mpegts,flv";

// Where a scheme ends, or 0 when the text has none. A Windows-like drive letter is no scheme.
size_t SchemeLength(const char* s)
{
    size_t i = 0;
    while (s[i] && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
        ++i;
    if (i < 2 || s[i] != ':')
        return 0;
    return i;
}

// Accepts only text that is wholly a base-10 number: "12" passes, while "12ms" and "" fail and
// leave *out unchanged.
bool ParseInt64(const char* text, int64_t* out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (*end)
        return false;
    *out = v;
    return true;
}

} // namespace

bool LxMediaIsNetworkUrl(const char* pathOrUrl)
{
    if (!pathOrUrl)
        return false;
    size_t n = SchemeLength(pathOrUrl);
    return n > 0 && !(n == 4 && strncmp(pathOrUrl, "file", 4) == 0);
}

int LxMediaOpenInput(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork)
{
    return LxMediaOpenInputEx(ctx, pathOrUrl, allowNetwork, nullptr);
}

namespace
{

// FFmpeg's raw error code from the last OpenInput on this thread; 0 when that call succeeded or
// failed before reaching FFmpeg.
thread_local int t_lastOpenError = 0;

// On success *ctx owns an open context that LxMediaCloseInput must release; on any failure *ctx is
// null, unless ctx itself was null.
int OpenInput(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork, const AVIOInterruptCB* interrupt,
              bool streamInfo, const AVInputFormat* format = nullptr)
{
    t_lastOpenError = 0;
    if (!ctx || !pathOrUrl || !*pathOrUrl)
        return LXMEDIA_EARG;
    *ctx = nullptr;
    const bool network = LxMediaIsNetworkUrl(pathOrUrl);
    if (network && !allowNetwork) {
        NELTA_LOG(NELTA_DBG_ERROR, "refused a stream URL where a local file is expected");
        return LXMEDIA_EDENIED;
    }
    // A local path always goes through "file:" so that no part of it is taken for a protocol name.
    std::string url = network || SchemeLength(pathOrUrl) ? std::string(pathOrUrl) : "file:" + std::string(pathOrUrl);

    AVDictionary* opts = nullptr;
    // FFmpeg refuses any protocol missing from this list, including ones a playlist or reference
    // inside the input would open.
    av_dict_set(&opts, "protocol_whitelist", network ? LXMEDIA_NETWORK_PROTOCOLS : LXMEDIA_LOCAL_PROTOCOLS, 0);
    if (network) {
        // Both options are in microseconds, so a stalled read or connect gives up after 10
        // seconds.
        av_dict_set(&opts, "rw_timeout", "10000000", 0);
        av_dict_set(&opts, "timeout", "10000000", 0);
    }
    AVFormatContext* c = avformat_alloc_context();
    if (!c) {
        av_dict_free(&opts);
        return LXMEDIA_EOPEN;
    }
    // Local files may be read only by the demuxers in kLocalFormats; a file that needs any other
    // fails to open.
    if (!network)
        c->format_whitelist = av_strdup(kLocalFormats);
    if (interrupt)
        c->interrupt_callback = *interrupt;
    // On failure FFmpeg frees c itself, so this path returns without closing it.
    int r = avformat_open_input(&c, url.c_str(), format, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        t_lastOpenError = r;
        NELTA_LOG(NELTA_DBG_ERROR, "cannot open input: %s", LxMediaErrorText(r).c_str());
        return LXMEDIA_EOPEN;
    }
    // The header-only callers skip avformat_find_stream_info, which decodes packets to fill in
    // parameters.
    r = streamInfo ? avformat_find_stream_info(c, nullptr) : 0;
    if (r < 0) {
        t_lastOpenError = r;
        NELTA_LOG(NELTA_DBG_ERROR, "no stream information: %s", LxMediaErrorText(r).c_str());
        avformat_close_input(&c);
        return LXMEDIA_EFORMAT;
    }
    *ctx = c;
    return LXMEDIA_OK;
}

} // namespace

int LxMediaOpenInputEx(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork,
                       const AVIOInterruptCB* interrupt)
{
    return OpenInput(ctx, pathOrUrl, allowNetwork, interrupt, true);
}

void LxMediaCloseInput(AVFormatContext** ctx)
{
    if (ctx && *ctx)
        avformat_close_input(ctx);
}

int LxOrvReadInfo(const AVFormatContext* ctx, LxOrvInfo* info)
{
    if (!ctx || !info)
        return LXMEDIA_EARG;
    const AVDictionaryEntry* v = av_dict_get(ctx->metadata, kTagVersion, nullptr, 0);
    const AVDictionaryEntry* s = av_dict_get(ctx->metadata, kTagStart, nullptr, 0);
    int64_t start = 0, chn = 0, stm = 0, rec = 0;
    // The version tag only has to exist and its value is not checked; the start time must parse
    // and be zero or more.
    if (!v || !s || !ParseInt64(s->value, &start) || start < 0)
        return LXMEDIA_EFORMAT;
    const AVDictionaryEntry* e = av_dict_get(ctx->metadata, kTagChannel, nullptr, 0);
    // An absent optional tag leaves its value at 0, but a present one that does not parse or is
    // out of range fails the whole read.
    if (e && (!ParseInt64(e->value, &chn) || chn < 0 || chn > 0xffff))
        return LXMEDIA_EFORMAT;
    e = av_dict_get(ctx->metadata, kTagStream, nullptr, 0);
    if (e && (!ParseInt64(e->value, &stm) || stm < 0 || stm > 0xff))
        return LXMEDIA_EFORMAT;
    e = av_dict_get(ctx->metadata, kTagRecType, nullptr, 0);
    if (e && (!ParseInt64(e->value, &rec) || rec < 0 || rec > 0xffff))
        return LXMEDIA_EFORMAT;
    // info is written only after every check has passed, so a failed read leaves it as it was.
    info->startMs = start;
    info->channel = static_cast<int>(chn);
    info->stream = static_cast<int>(stm);
    info->recordType = static_cast<int>(rec);
    // A missing CUID tag reads as an empty string, not as a failure.
    e = av_dict_get(ctx->metadata, kTagCuid, nullptr, 0);
    info->cuid = e ? e->value : "";
    return LXMEDIA_OK;
}

int LxOrvReadFileInfo(const char* path, LxOrvInfo* info)
{
    AVFormatContext* ctx = nullptr;
    // Local paths only, with full stream info; the context is closed whatever the tags say.
    int r = LxMediaOpenInput(&ctx, path, false);
    if (r != LXMEDIA_OK)
        return r;
    r = LxOrvReadInfo(ctx, info);
    LxMediaCloseInput(&ctx);
    if (r != LXMEDIA_OK)
        NELTA_LOG(NELTA_DBG_ERROR, "not an .orv recording or its tags are damaged");
    return r;
}

int LxOrvProbeFile(const char* path, LxOrvProbe* probe)
{
    if (!probe)
        return LXMEDIA_EARG;
    // Matroska carries its codec parameters in the header: no decoding is needed, which keeps a disk scan fast.
    AVFormatContext* ctx = nullptr;
    // Opened without stream info, so only what the header holds is known.
    int r = OpenInput(&ctx, path, false, nullptr, false);
    if (r != LXMEDIA_OK)
        return r;
    LxOrvProbe p;
    r = LxOrvReadInfo(ctx, &p.info);
    const int video = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // The audio stream is the one FFmpeg relates to the chosen video stream; without video no
    // audio is looked for.
    const int audio = video >= 0 ? av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0) : -1;
    if (r != LXMEDIA_OK || video < 0) {
        LxMediaCloseInput(&ctx);
        return LXMEDIA_EFORMAT;
    }
    const AVCodecParameters* vp = ctx->streams[video]->codecpar;
    p.codev = LxMediaVideoCodecCode(vp->codec_id);
    p.codea = audio >= 0 ? LxMediaAudioCodecCode(ctx->streams[audio]->codecpar->codec_id) : 0;
    p.width = static_cast<uint16_t>(vp->width);
    p.height = static_cast<uint16_t>(vp->height);
    const AVRational tb = ctx->streams[video]->time_base;
    // Sentinels for minimum and maximum, replaced by the first counted packet; they are used only
    // when frames is above zero.
    int64_t first = INT64_MAX, last = INT64_MIN, lastEnd = INT64_MIN;
    AVPacket* pkt = av_packet_alloc();
    // A cut file ends in an error rather than at its end: what was read before it is the recording.
    while (pkt && av_read_frame(ctx, pkt) >= 0) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        // Only video packets that carry a timestamp and are not marked corrupt count as frames.
        if (pkt->stream_index == video && ts != AV_NOPTS_VALUE && !(pkt->flags & AV_PKT_FLAG_CORRUPT)) {
            ++p.frames;
            // Minimum and maximum rather than first and last seen, since presentation timestamps
            // need not rise in file order.
            first = std::min(first, ts);
            last = std::max(last, ts);
            // A negative duration counts as 0, so lastEnd is never before the packet's own time.
            lastEnd = std::max(lastEnd, ts + std::max<int64_t>(pkt->duration, 0));
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    LxMediaCloseInput(&ctx);
    if (!p.frames)
        return LXMEDIA_EFORMAT;
    const int64_t firstMs = av_rescale_q(first, tb, AVRational{1, 1000});
    const int64_t lastMs = av_rescale_q(last, tb, AVRational{1, 1000});
    // The last frame lasts as long as the frames before it did on average, as the recorder counts it.
    int64_t endMs = std::max(av_rescale_q(lastEnd, tb, AVRational{1, 1000}), lastMs);
    // When no packet gives a duration, the average gap is added: 26 frames from 0 to 1000 ms give
    // 1000 / 25 = 40, so endMs is 1040.
    if (p.frames > 1 && endMs == lastMs)
        endMs = lastMs + (lastMs - firstMs) / (p.frames - 1);
    // Times so far are offsets within the file; adding the start tag makes them absolute
    // milliseconds.
    p.startMs = p.info.startMs + firstMs;
    p.endMs = p.info.startMs + endMs;
    // Frames per second rounded to nearest: with 26 frames over 1000 ms, (25 * 1000 + 500) / 1000
    // gives 25. With one frame, or a zero span, frameRate stays as LxOrvProbe was constructed.
    if (p.frames > 1 && lastMs > firstMs)
        p.frameRate = static_cast<uint16_t>(
            std::min<int64_t>(((p.frames - 1) * 1000 + (lastMs - firstMs) / 2) / (lastMs - firstMs), 0xffff));
    *probe = std::move(p);
    return LXMEDIA_OK;
}

// Flags 0 make each call replace an existing entry of the same key. The tags are stored only in
// the context's metadata.
void LxOrvSetTags(AVFormatContext* ctx, const LxOrvInfo& info)
{
    av_dict_set(&ctx->metadata, kTagVersion, kOrvVersion, 0);
    av_dict_set_int(&ctx->metadata, kTagStart, info.startMs, 0);
    av_dict_set_int(&ctx->metadata, kTagChannel, info.channel, 0);
    av_dict_set_int(&ctx->metadata, kTagStream, info.stream, 0);
    av_dict_set_int(&ctx->metadata, kTagRecType, info.recordType, 0);
    av_dict_set(&ctx->metadata, kTagCuid, info.cuid.c_str(), 0);
}

int LxOrvCreateOutput(AVFormatContext** ctx, const char* path, const LxOrvInfo& info)
{
    if (!ctx || !path || !*path)
        return LXMEDIA_EARG;
    *ctx = nullptr;
    AVFormatContext* c = nullptr;
    // The path is only recorded in the context; nothing here opens or creates the file.
    int r = avformat_alloc_output_context2(&c, nullptr, "matroska", path);
    if (r < 0 || !c) {
        NELTA_LOG(NELTA_DBG_ERROR, "no matroska muxer: %s", LxMediaErrorText(r).c_str());
        return LXMEDIA_EFORMAT;
    }
    LxOrvSetTags(c, info);
    // Short clusters, each handed to the file as it closes: a crash loses what the open cluster holds, never more.
    av_opt_set_int(c->priv_data, "cluster_time_limit", LXMEDIA_ORV_CLUSTER_MS, 0);
    // Makes FFmpeg flush its I/O buffer after every packet, so closed clusters reach the file at
    // once.
    c->flush_packets = 1;
    *ctx = c;
    return LXMEDIA_OK;
}

uint8_t LxMediaVideoCodecCode(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
        return 1;
    case AV_CODEC_ID_HEVC:
        return 2;
    // Any other codec, audio ones included, maps to 0, which LxOrvProbeFile stores as it is.
    default:
        return 0;
    }
}

uint8_t LxMediaAudioCodecCode(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_PCM_ALAW:
        return 4;
    case AV_CODEC_ID_PCM_MULAW:
        return 5;
    default:
        return 0;
    }
}

std::string LxMediaErrorText(int averror)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, buf, sizeof buf);
    return buf;
}

// Meant to be read right after a failed open on the same thread, since every OpenInput resets it.
int LxMediaLastOpenError()
{
    return t_lastOpenError;
}

namespace
{

// The Matroska demuxer when the file opens with an EBML header naming a Matroska or WebM document: FFmpeg's probe
// would pick it just the same, after asking every demuxer it has. nullptr leaves the choice to the probe.
const AVInputFormat* MatroskaByHeader(const char* path)
{
    // The "e" mode is glibc's close-on-exec flag.
    FILE* f = path ? fopen(path, "rbe") : nullptr;
    if (!f)
        return nullptr;
    unsigned char buf[2048];
    const size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    // Needs the four EBML ID bytes plus at least the first byte of the size.
    if (n < 5 || buf[0] != 0x1a || buf[1] != 0x45 || buf[2] != 0xdf || buf[3] != 0xa3)
        return nullptr;
    // The header's size, an EBML variable-length number; an unknown size is left to the probe.
    size_t width = 1;
    // The count of leading zero bits in buf[4] sets the width: 0x9F gives width 1, 0x42 gives
    // width 2, and a zero byte gives width 9, which is refused.
    unsigned mark = 0x80;
    while (width <= 8 && !(buf[4] & mark)) {
        ++width;
        mark >>= 1;
    }
    if (width > 8)
        return nullptr;
    // The marker bit is masked off and the rest read big-endian: 0x42 0x23 gives width 2 and size
    // 0x223.
    uint64_t size = buf[4] & (mark - 1);
    for (size_t i = 1; i < width && 4 + i < n; ++i)
        size = (size << 8) | buf[4 + i];
    // All value bits set means unknown size, for example 0xFF at width 1, where 127 + 1 equals 1
    // << 7. A header that does not fit within the bytes read is also refused.
    if (size + 1 == uint64_t(1) << (7 * width) || 4 + width + size > n)
        return nullptr;
    const unsigned char* header = buf + 4 + width;
    // Either doctype text anywhere among the header's bytes is enough to pick the demuxer.
    for (const char* doctype : {"matroska", "webm"})
        if (std::search(header, header + size, doctype, doctype + strlen(doctype)) != header + size)
            return av_find_input_format("matroska");
    return nullptr;
}

} // namespace

int LxMediaOpenInputHeader(AVFormatContext** ctx, const char* path)
{
    // Local files only and no stream info; the demuxer whitelist still applies, and it includes
    // Matroska.
    return OpenInput(ctx, path, false, nullptr, false, MatroskaByHeader(path));
}
