#include "LxMedia.h"

#include "NeltaDebug.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace
{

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

int LxMediaOpenInputEx(AVFormatContext** ctx, const char* pathOrUrl, bool allowNetwork,
                       const AVIOInterruptCB* interrupt)
{
    if (!ctx || !pathOrUrl || !*pathOrUrl)
        return LXMEDIA_EARG;
    *ctx = nullptr;
    const bool network = LxMediaIsNetworkUrl(pathOrUrl);
    if (network && !allowNetwork) {
        NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "LxMediaOpenInput",
                          "refused a stream URL where a local file is expected");
        return LXMEDIA_EDENIED;
    }
    // A local path always goes through "file:" so that no part of it is taken for a protocol name.
    std::string url = network || SchemeLength(pathOrUrl) ? std::string(pathOrUrl) : "file:" + std::string(pathOrUrl);

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", network ? LXMEDIA_NETWORK_PROTOCOLS : LXMEDIA_LOCAL_PROTOCOLS, 0);
    if (network) {
        av_dict_set(&opts, "rw_timeout", "10000000", 0);
        av_dict_set(&opts, "timeout", "10000000", 0);
    }
    AVFormatContext* c = avformat_alloc_context();
    if (!c) {
        av_dict_free(&opts);
        return LXMEDIA_EOPEN;
    }
    if (!network)
        c->format_whitelist = av_strdup(kLocalFormats);
    if (interrupt)
        c->interrupt_callback = *interrupt;
    int r = avformat_open_input(&c, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "LxMediaOpenInput", "cannot open input: %s",
                          LxMediaErrorText(r).c_str());
        return LXMEDIA_EOPEN;
    }
    r = avformat_find_stream_info(c, nullptr);
    if (r < 0) {
        NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "LxMediaOpenInput", "no stream information: %s",
                          LxMediaErrorText(r).c_str());
        avformat_close_input(&c);
        return LXMEDIA_EFORMAT;
    }
    *ctx = c;
    return LXMEDIA_OK;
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
    if (!v || !s || !ParseInt64(s->value, &start) || start < 0)
        return LXMEDIA_EFORMAT;
    const AVDictionaryEntry* e = av_dict_get(ctx->metadata, kTagChannel, nullptr, 0);
    if (e && (!ParseInt64(e->value, &chn) || chn < 0 || chn > 0xffff))
        return LXMEDIA_EFORMAT;
    e = av_dict_get(ctx->metadata, kTagStream, nullptr, 0);
    if (e && (!ParseInt64(e->value, &stm) || stm < 0 || stm > 0xff))
        return LXMEDIA_EFORMAT;
    e = av_dict_get(ctx->metadata, kTagRecType, nullptr, 0);
    if (e && (!ParseInt64(e->value, &rec) || rec < 0 || rec > 0xffff))
        return LXMEDIA_EFORMAT;
    info->startMs = start;
    info->channel = static_cast<int>(chn);
    info->stream = static_cast<int>(stm);
    info->recordType = static_cast<int>(rec);
    e = av_dict_get(ctx->metadata, kTagCuid, nullptr, 0);
    info->cuid = e ? e->value : "";
    return LXMEDIA_OK;
}

int LxOrvReadFileInfo(const char* path, LxOrvInfo* info)
{
    AVFormatContext* ctx = nullptr;
    int r = LxMediaOpenInput(&ctx, path, false);
    if (r != LXMEDIA_OK)
        return r;
    r = LxOrvReadInfo(ctx, info);
    LxMediaCloseInput(&ctx);
    if (r != LXMEDIA_OK)
        NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "LxOrvReadFileInfo",
                          "not an .orv recording or its tags are damaged");
    return r;
}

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
    int r = avformat_alloc_output_context2(&c, nullptr, "matroska", path);
    if (r < 0 || !c) {
        NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "LxOrvCreateOutput", "no matroska muxer: %s",
                          LxMediaErrorText(r).c_str());
        return LXMEDIA_EFORMAT;
    }
    LxOrvSetTags(c, info);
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
