/*
 * LxRecordGetFileDesc walks the descriptor list, picks the descriptors whose URI uses the filer
 * scheme with type=rec and a non-empty filename, and fills each one through Describe. Describe
 * checks the path with stat, opens it through LxMedia, takes the best video stream and the audio
 * stream related to it, and then settles start and end times from the recording's own info, the
 * container metadata or the file's modification time. Failures are logged per file and do not stop
 * the walk.
 */
#include "LxRecord.h"

#include "CLxUrl.h"
#include "LxFSBase.h"
#include "LxMedia.h"
#include "NeltaDebug.h"

#include <cstring>
#include <sys/stat.h>

namespace
{

// Fills one descriptor from its file; LXMEDIA_* code.
int Describe(CLxFileDesc* desc, const char* path)
{
    struct stat st {
    };
    // Only regular files are opened; directories and special files are refused before libavformat
    // sees them.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return LXMEDIA_EOPEN;
    AVFormatContext* ctx = nullptr;
    int r = LxMediaOpenInput(&ctx, path, false);
    if (r != LXMEDIA_OK)
        return r;
    const int video = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Passing the video stream as the related stream makes libavformat prefer audio that belongs
    // with it.
    const int audio = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    desc->SetLength(static_cast<uint64_t>(st.st_size));
    if (video >= 0) {
        const AVStream* v = ctx->streams[video];
        desc->SetVideoCodec(LxMediaVideoCodecCode(v->codecpar->codec_id));
        desc->SetWidth(static_cast<uint16_t>(v->codecpar->width));
        desc->SetHeight(static_cast<uint16_t>(v->codecpar->height));
        // The average frame rate is used when known, else the stream's base rate.
        const AVRational fps = v->avg_frame_rate.num > 0 ? v->avg_frame_rate : v->r_frame_rate;
        // Rounded to the nearest whole frame rate: 30000/1001 gives (30000 + 500) / 1001 = 30; -1
        // when no rate is known.
        desc->SetFrameRate(fps.num > 0 && fps.den > 0 ? (fps.num + fps.den / 2) / fps.den : -1);
    }
    if (audio >= 0)
        desc->SetAudioCodec(LxMediaAudioCodecCode(ctx->streams[audio]->codecpar->codec_id));

    // Wall-clock start: the recording's own tag, else the container's creation time, else the file's time.
    int64_t startMs = 0;
    LxOrvInfo orv;
    if (LxOrvReadInfo(ctx, &orv) == LXMEDIA_OK) {
        startMs = orv.startMs;
        desc->SetChannel(static_cast<uint32_t>(orv.channel));
        desc->SetStreamType(static_cast<uint32_t>(orv.stream));
        desc->SetRecordType(static_cast<uint16_t>(orv.recordType));
        desc->SetCUID(orv.cuid.c_str());
    } else if (const AVDictionaryEntry* e = av_dict_get(ctx->metadata, "creation_time", nullptr, 0)) {
        CLxTime t;
        if (t.ParseISO8601(e->value))
            startMs = t.ToEpochMS();
    }
    // The container duration is in microseconds, so dividing by 1000 gives milliseconds; 0 when
    // unknown.
    const int64_t durationMs = ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0 ? ctx->duration / 1000 : 0;
    if (!startMs)
        startMs = static_cast<int64_t>(st.st_mtime) * 1000 - durationMs;
    CLxTime s, e;
    if (s.FromEpochMS(startMs))
        desc->SetTimeS(s);
    if (e.FromEpochMS(startMs + durationMs))
        desc->SetTimeE(e);
    LxMediaCloseInput(&ctx);
    return LXMEDIA_OK;
}

} // namespace

int LxRecordGetFileDesc(CLxFileDescList* list)
{
    if (!list)
        return -4;
    int result = 0;
    for (CLxFileDesc* d = list->GetHead(); d; d = list->GetNext(d)) {
        CLxUrl url;
        // Descriptors whose URI does not parse or is not a filer URI are skipped and do not affect
        // the result.
        if (!url.Parse(d->GetURI()) || strcmp(url.GetScheme(), "filer") != 0)
            continue;
        const char* type = url.GetParam("type");
        const char* path = url.GetParam("filename");
        if (!type || strcmp(type, "rec") != 0 || !path || !*path)
            continue;
        const int r = Describe(d, path);
        if (r != LXMEDIA_OK) {
            NELTA_LOG(NELTA_DBG_ERROR, "cannot read %s (code %d)", path, r);
            // The walk goes on, so only the last failure's code is returned.
            result = r;
        }
    }
    return result;
}
