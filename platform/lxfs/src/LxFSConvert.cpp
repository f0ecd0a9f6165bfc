/*
 * Translates between the store's index records and the console family's search and descriptor
 * types. A search parameter becomes an LxFSQuery. A found record fills a packed file-info struct,
 * which then sets up a file descriptor together with the record's URL and file name. Times are
 * shown in local calendar time.
 */
#include "LxFSConvert.h"

#include "LxFSBase.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{

// localtime_r keeps the zone it read once; the Qt conversion looks the zone file up again for every call,
// which made a walk over a large index cost many times the index itself.
bool LocalTime(int64_t ms, CLxTime* out)
{
    // Rounds toward minus infinity so that the millisecond part stays within 0 to 999: ms -1 gives
    // secs -1 and 999 ms, where plain division would give 0 and -1.
    const time_t secs = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    tm parts{};
    if (!localtime_r(&secs, &parts))
        return false;
    // A leap second (tm_sec 60) is held to 59.
    return out->Set(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                    std::min(parts.tm_sec, 59), static_cast<int>(ms - static_cast<int64_t>(secs) * 1000));
}

} // namespace

LxFSQuery LxFSQueryFromParam(const ILxFSSearchParam& p)
{
    LxFSQuery q;
    if (!p.GetTimeS().IsEmpty())
        q.startMs = p.GetTimeS().ToEpochMS();
    if (!p.GetTimeE().IsEmpty())
        q.endMs = p.GetTimeE().ToEpochMS();
    q.masksSet = p.HasChannelMask();
    // Only as many streams are copied as both sides hold, at most 8.
    for (unsigned s = 0; s < ILxFSSearchParam::MaxStreams && s < 8; ++s)
        q.channelMask[s] = p.GetChannelMask(s);
    q.stream = p.GetStreamType();
    // A record type of 0 in the parameter selects every type.
    q.recordTypeMask = p.GetRecordType() ? p.GetRecordType() : 0xffffffffu;
    q.mediaType = static_cast<int>(p.GetMediaType());
    for (int i = 0; i < p.GetCUIDCount(); ++i)
        q.cuids.push_back(p.GetCUID(i));
    return q;
}

void LxFSFoundToAVInfo(const LxFSFound& f, tag_LXFILEAVINFO* info)
{
    const LxFSIndexRecord& r = f.record;
    // Zeroing first leaves a time at 0 when its conversion fails. It also keeps cuid terminated,
    // as strncpy below copies at most one byte less than the field.
    memset(info, 0, sizeof *info);
    info->fileNo = static_cast<uint16_t>(r.serial);
    info->stream = r.stream;
    info->channel = static_cast<uint8_t>(r.channel);
    info->blockNo = static_cast<uint16_t>(r.block);
    info->mediaType = r.mediaType;
    info->diskNo = static_cast<uint8_t>(f.disk ? f.disk->diskId : 0);
    info->videoCodec = r.codev;
    info->audioCodec = r.codea;
    info->width = r.width;
    info->height = r.height;
    info->frameRate = r.frameRate;
    CLxTime t;
    if (LocalTime(r.startMs, &t)) {
        info->timeS = t.GetPackedTime();
        info->msS = static_cast<uint16_t>(t.GetMS());
    }
    if (LocalTime(r.endMs, &t)) {
        info->timeE = t.GetPackedTime();
        info->msE = static_cast<uint16_t>(t.GetMS());
    }
    // Sizes of 4 GiB and above are reported as UINT32_MAX.
    info->size = static_cast<uint32_t>(std::min<uint64_t>(r.size, UINT32_MAX));
    info->recordType = r.recordType;
    info->descWord = 1;
    info->frameCount = r.frames;
    strncpy(info->cuid, r.cuid.c_str(), sizeof info->cuid - 1);
}

void LxFSFoundToFileDesc(const LxFSFound& f, CLxFileDesc* desc)
{
    tag_LXFILEAVINFO info;
    LxFSFoundToAVInfo(f, &info);
    desc->Setup(&info);
    desc->SetLength(f.record.size);
    desc->SetURI(LxFSStore::BuildRecordUri(f).c_str());
    desc->SetFileName(f.record.fileName.c_str());
}
