#pragma once

#include "RtpTimeline.h"

#include <cstdint>
#include <deque>

namespace lxlive
{

// The jitter buffer of a live view: each picture is shown at its capture time (its RTP timestamp) plus one delay,
// so pictures that came unevenly are shown at the pace they were taken. The delay is the least that nearly every
// picture of the last seconds was ready by: it rises at once when pictures come later, and comes down a little per
// picture when they come sooner again, so the pace never jumps by more than that. Times are the caller's
// monotonic microseconds; the class reads no clock, so a test drives it with its own.
class LivePacer
{
public:
    explicit LivePacer(int clockRate = 90000) : m_clockRate(clockRate > 0 ? clockRate : 90000) {}

    // When the picture with that timestamp, decoded and ready at readyUs, is to be shown: readyUs itself when it
    // is late (or the first, or its clock leapt), never earlier.
    int64_t Due(uint32_t timestamp, int64_t readyUs);
    // When a picture with that timestamp would be due by the delay now held, -1 before the first picture.
    int64_t Expected(uint32_t timestamp) const;
    // How late, past the fastest, the late pictures of the window came: the jitter being absorbed.
    int64_t SpreadUs() const { return m_spreadUs; }
    void Reset();

    // Pictures of this last span decide the delay.
    static constexpr int64_t kWindowUs = 5000000;
    // The share of a full window's pictures that are to be on time, in thousandths.
    static constexpr int kOnTimePermille = 980;
    // Allowance past the window's late pictures, for the painting that follows.
    static constexpr int64_t kMarginUs = 2000;
    // The most the delay comes down per picture: the pace stays even while the buffer shrinks.
    static constexpr int64_t kStepDownUs = 4000;
    // A delay this much too long is dropped at once, as after a burst of late pictures that has passed.
    static constexpr int64_t kJumpDownUs = 150000;
    // A picture this far off the others (early or late) means the source's clock leapt: start over from it.
    static constexpr int64_t kLeapUs = 1000000;

private:
    struct Sample {
        int64_t readyUs;
        int64_t mediaUs;
        int64_t transitUs;
    };

    int m_clockRate;
    RtpTimeline m_timeline;
    std::deque<Sample> m_history;
    int64_t m_baseUs = 0;
    int64_t m_spreadUs = 0;
    int64_t m_delayUs = 0;
};

} // namespace lxlive
