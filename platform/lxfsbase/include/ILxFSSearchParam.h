#pragma once

#include "CLxObject.h"
#include "CLxTime.h"

#include <cstdint>
#include <string>
#include <vector>

// What a media search of the recording file system looks for. A recording matches when its time
// range overlaps [start, end] (an empty bound is open), its channel is in the mask of its stream,
// its media type and record type are selected and its CUID is listed. Unset parts select all.
class ILxFSSearchParam : public CLxObject
{
public:
    // size is a capacity hint for the CUID list.
    explicit ILxFSSearchParam(unsigned size = 0);

    void SetTimeS(const CLxTime& time) { m_timeS = time; }
    void SetTimeE(const CLxTime& time) { m_timeE = time; }
    const CLxTime& GetTimeS() const { return m_timeS; }
    const CLxTime& GetTimeE() const { return m_timeE; }

    // Channels searched in stream `stream` (0 main, 1 sub, 2 third, up to 7): bit n is channel n
    // counted from 0. Once any mask is set, a stream without one selects nothing. 0, -1 for stream > 7.
    int SetChannelMask(unsigned stream, uint64_t mask);
    uint64_t GetChannelMask(unsigned stream) const;
    bool HasChannelMask() const { return m_maskSet != 0; }
    bool IsChannelSelected(unsigned stream, unsigned channel) const;

    // Media type to match; 0 selects every type.
    void SetMediaType(unsigned type) { m_mediaType = type; }
    unsigned GetMediaType() const { return m_mediaType; }
    // Record types as a mask: bit (1 << type) selects type (0 schedule, 1 event, 4 manual);
    // 0 selects every type.
    void SetRecordType(unsigned mask) { m_recordType = mask; }
    unsigned GetRecordType() const { return m_recordType; }
    bool IsRecordTypeSelected(unsigned type) const;
    // Stream the search is for; -1 (the default) selects every stream.
    void SetStreamType(int stream) { m_streamType = stream; }
    int GetStreamType() const { return m_streamType; }

    // 0, -1 for a null or empty CUID; a CUID listed twice is kept once.
    int AddCUID(const char* cuid);
    int GetCUIDCount() const { return static_cast<int>(m_cuids.size()); }
    const char* GetCUID(int index) const;
    // True when no CUID is listed or cuid is one of them.
    bool IsCUIDSelected(const char* cuid) const;

    // Whether a recording of that channel, stream, record and media type, CUID and range matches.
    bool Matches(unsigned channel, unsigned stream, unsigned recordType, unsigned mediaType, const char* cuid,
                 const CLxTime& start, const CLxTime& end) const;

    static constexpr unsigned MaxStreams = 8;

private:
    CLxTime m_timeS;
    CLxTime m_timeE;
    uint64_t m_masks[MaxStreams] = {};
    unsigned m_maskSet = 0;
    unsigned m_mediaType = 0;
    unsigned m_recordType = 0;
    int m_streamType = -1;
    std::vector<std::string> m_cuids;
};
