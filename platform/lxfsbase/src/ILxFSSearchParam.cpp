/*
 * A search filter for recorded files: per-stream channel masks, a record-type mask, a CUID list, a
 * stream type, a media type and a time range, each letting everything through while unset. Matches
 * passes a file only when every set criterion accepts it.
 */
#include "ILxFSSearchParam.h"

#include <algorithm>

ILxFSSearchParam::ILxFSSearchParam(unsigned size)
{
    // Only a capacity hint; the list is not limited to it.
    m_cuids.reserve(size);
}

int ILxFSSearchParam::SetChannelMask(unsigned stream, uint64_t mask)
{
    if (stream >= MaxStreams)
        return -1;
    m_masks[stream] = mask;
    // Once any stream has a mask, every stream is judged by its own mask alone.
    m_maskSet |= 1u << stream;
    return 0;
}

uint64_t ILxFSSearchParam::GetChannelMask(unsigned stream) const
{
    return stream < MaxStreams ? m_masks[stream] : 0;
}

bool ILxFSSearchParam::IsChannelSelected(unsigned stream, unsigned channel) const
{
    if (!m_maskSet)
        return true;
    if (stream >= MaxStreams || channel >= 64)
        return false;
    return (m_masks[stream] >> channel) & 1u;
}

bool ILxFSSearchParam::IsRecordTypeSelected(unsigned type) const
{
    if (!m_recordType)
        return true;
    // Bit n selects type n: a mask of 0x12 passes only types 1 and 4.
    return type < 32 && ((m_recordType >> type) & 1u);
}

int ILxFSSearchParam::AddCUID(const char* cuid)
{
    if (!cuid || !*cuid)
        return -1;
    // Compared by content, so a CUID already listed is not added again and still gives 0.
    if (std::find(m_cuids.begin(), m_cuids.end(), cuid) == m_cuids.end())
        m_cuids.emplace_back(cuid);
    return 0;
}

const char* ILxFSSearchParam::GetCUID(int index) const
{
    if (index < 0 || index >= GetCUIDCount())
        return nullptr;
    return m_cuids[static_cast<size_t>(index)].c_str();
}

bool ILxFSSearchParam::IsCUIDSelected(const char* cuid) const
{
    if (m_cuids.empty())
        return true;
    return cuid && std::find(m_cuids.begin(), m_cuids.end(), cuid) != m_cuids.end();
}

bool ILxFSSearchParam::Matches(unsigned channel, unsigned stream, unsigned recordType, unsigned mediaType,
                               const char* cuid, const CLxTime& start, const CLxTime& end) const
{
    if (m_streamType >= 0 && static_cast<unsigned>(m_streamType) != stream)
        return false;
    if (!IsChannelSelected(stream, channel) || !IsRecordTypeSelected(recordType) || !IsCUIDSelected(cuid))
        return false;
    if (m_mediaType && m_mediaType != mediaType)
        return false;
    // overlap of [start, end] with the wanted range; an empty bound is open
    if (!m_timeE.IsEmpty() && start > m_timeE)
        return false;
    // Touching ends count: a file ending exactly where the range starts passes.
    if (!m_timeS.IsEmpty() && end < m_timeS)
        return false;
    return true;
}
