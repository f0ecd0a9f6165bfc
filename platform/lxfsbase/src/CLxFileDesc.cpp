/*
 * Describes one recorded file: Setup fills the members from a packed record, GetAVInfo writes them
 * back into one, and copying carries the contents while list links stay with each object. The
 * whole record is also kept in m_info, so fields without a member of their own, such as fileNo,
 * blockNo or frameCount, survive the round trip.
 */
#include "CLxFileDesc.h"

#include "CLxFileDescList.h"

#include <algorithm>
#include <cstring>

CLxFileDesc::CLxFileDesc(const char* uri)
{
    SetURI(uri);
}

// Copies the contents through operator=, which leaves the owner and neighbour links untouched.
CLxFileDesc::CLxFileDesc(const CLxFileDesc& other) : CLxObject()
{
    *this = other;
}

CLxFileDesc& CLxFileDesc::operator=(const CLxFileDesc& other)
{
    if (this == &other)
        return *this;
    // list membership stays with the object, not with its contents
    m_uri = other.m_uri;
    m_fileName = other.m_fileName;
    m_saveFileName = other.m_saveFileName;
    m_cuid = other.m_cuid;
    m_channel = other.m_channel;
    m_streamType = other.m_streamType;
    m_recordType = other.m_recordType;
    m_mediaType = other.m_mediaType;
    m_timeS = other.m_timeS;
    m_timeE = other.m_timeE;
    m_length = other.m_length;
    m_videoCodec = other.m_videoCodec;
    m_audioCodec = other.m_audioCodec;
    m_width = other.m_width;
    m_height = other.m_height;
    m_frameRate = other.m_frameRate;
    m_descWord = other.m_descWord;
    m_info = other.m_info;
    return *this;
}

CLxFileDesc::~CLxFileDesc()
{
    // Unlinking here keeps the list's head, tail and count from pointing at freed memory.
    if (m_owner)
        m_owner->Remove(this);
}

int CLxFileDesc::Setup(const tag_LXFILEAVINFO* info)
{
    if (!info)
        return -1;
    m_info = *info;
    m_channel = info->channel;
    m_streamType = info->stream;
    m_recordType = info->recordType;
    m_mediaType = info->mediaType;
    m_timeS = CLxTime(&info->timeS, info->msS);
    m_timeE = CLxTime(&info->timeE, info->msE);
    m_length = info->size;
    m_videoCodec = info->videoCodec;
    m_audioCodec = info->audioCodec;
    m_width = info->width;
    m_height = info->height;
    // A frame rate of 0 means unknown and is held as -1; GetAVInfo turns any negative value back
    // into 0.
    m_frameRate = info->frameRate ? info->frameRate : -1;
    m_descWord = info->descWord;
    // the record's text need not be terminated
    m_cuid.assign(info->cuid, strnlen(info->cuid, sizeof(info->cuid)));
    return 0;
}

void CLxFileDesc::GetAVInfo(tag_LXFILEAVINFO* info) const
{
    if (!info)
        return;
    *info = m_info;
    // Members wider than their record field are clamped, not wrapped: a channel of 300 is written
    // as 255, a length above 4 GiB as 0xffffffff.
    info->channel = static_cast<uint8_t>(std::min<uint32_t>(m_channel, 0xff));
    info->stream = static_cast<uint8_t>(std::min<uint32_t>(m_streamType, 0xff));
    info->recordType = m_recordType;
    info->mediaType = static_cast<uint8_t>(std::min<uint32_t>(m_mediaType, 0xff));
    info->timeS = m_timeS.GetPackedTime();
    info->timeE = m_timeE.GetPackedTime();
    info->msS = static_cast<uint16_t>(m_timeS.GetMS());
    info->msE = static_cast<uint16_t>(m_timeE.GetMS());
    info->size = static_cast<uint32_t>(std::min<uint64_t>(m_length, 0xffffffffu));
    info->videoCodec = m_videoCodec;
    info->audioCodec = m_audioCodec;
    info->width = m_width;
    info->height = m_height;
    info->frameRate = static_cast<uint16_t>(m_frameRate < 0 ? 0 : std::min<int32_t>(m_frameRate, 0xffff));
    info->descWord = m_descWord;
    // Zeroing first and copying at most 63 bytes keeps the written CUID zero-terminated.
    std::memset(info->cuid, 0, sizeof(info->cuid));
    std::memcpy(info->cuid, m_cuid.data(), std::min(m_cuid.size(), sizeof(info->cuid) - 1));
}
