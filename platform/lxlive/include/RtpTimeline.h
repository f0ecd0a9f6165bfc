#pragma once

#include <cstdint>

namespace lxlive
{

// An RTP stream's 32-bit timestamps as one count that does not wrap, from 0 at the first one given.
class RtpTimeline
{
public:
    int64_t Next(uint32_t timestamp)
    {
        if (!m_started) {
            m_started = true;
            m_first = timestamp;
        } else {
            m_count += int32_t(timestamp - m_last);
        }
        m_last = timestamp;
        return m_count;
    }
    // What Next would answer for that timestamp, without taking it.
    int64_t Peek(uint32_t timestamp) const { return m_started ? m_count + int32_t(timestamp - m_last) : 0; }
    void Reset() { *this = RtpTimeline(); }
    // The timestamp a count stands for.
    uint32_t Timestamp(int64_t count) const { return uint32_t(m_first + count); }

private:
    bool m_started = false;
    uint32_t m_first = 0;
    uint32_t m_last = 0;
    int64_t m_count = 0;
};

} // namespace lxlive
