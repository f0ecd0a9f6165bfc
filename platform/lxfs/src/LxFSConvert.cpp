#include "LxFSConvert.h"

#include "LxFSBase.h"

#include <algorithm>
#include <cstring>

LxFSQuery LxFSQueryFromParam(const ILxFSSearchParam& p)
{
    LxFSQuery q;
    if (!p.GetTimeS().IsEmpty())
        q.startMs = p.GetTimeS().ToEpochMS();
    if (!p.GetTimeE().IsEmpty())
        q.endMs = p.GetTimeE().ToEpochMS();
    q.masksSet = p.HasChannelMask();
    for (unsigned s = 0; s < ILxFSSearchParam::MaxStreams && s < 8; ++s)
        q.channelMask[s] = p.GetChannelMask(s);
    q.stream = p.GetStreamType();
    q.recordTypeMask = p.GetRecordType() ? p.GetRecordType() : 0xffffffffu;
    q.mediaType = static_cast<int>(p.GetMediaType());
    for (int i = 0; i < p.GetCUIDCount(); ++i)
        q.cuids.push_back(p.GetCUID(i));
    return q;
}

void LxFSFoundToAVInfo(const LxFSFound& f, tag_LXFILEAVINFO* info)
{
    const LxFSIndexRecord& r = f.record;
    memset(info, 0, sizeof *info);
    info->fileNo = static_cast<uint16_t>(r.serial);
    info->stream = r.stream;
    info->channel = static_cast<uint8_t>(r.channel);
    info->blockNo = static_cast<uint16_t>(r.block);
    info->mediaType = r.mediaType;
    info->diskNo = static_cast<uint8_t>(f.diskId);
    info->videoCodec = r.codev;
    info->audioCodec = r.codea;
    info->width = r.width;
    info->height = r.height;
    info->frameRate = r.frameRate;
    CLxTime t;
    if (t.FromEpochMS(r.startMs)) {
        info->timeS = t.GetPackedTime();
        info->msS = static_cast<uint16_t>(t.GetMS());
    }
    if (t.FromEpochMS(r.endMs)) {
        info->timeE = t.GetPackedTime();
        info->msE = static_cast<uint16_t>(t.GetMS());
    }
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
