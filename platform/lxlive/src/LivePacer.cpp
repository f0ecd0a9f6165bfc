#include "LivePacer.h"

#include <algorithm>
#include <vector>

namespace lxlive
{

void LivePacer::Reset()
{
    m_timeline.Reset();
    m_history.clear();
    m_spreadUs = 0;
}

int64_t LivePacer::Expected(uint32_t timestamp) const
{
    return m_history.empty() ? -1 : m_timeline.Peek(timestamp) * 1000000 / m_clockRate + m_delayUs;
}

int64_t LivePacer::Due(uint32_t timestamp, int64_t readyUs)
{
    const int64_t mediaUs = m_timeline.Next(timestamp) * 1000000 / m_clockRate;
    const int64_t transitUs = readyUs - mediaUs;

    if (!m_history.empty() && (transitUs > m_delayUs + kLeapUs || transitUs < m_baseUs - kLeapUs))
        m_history.clear();
    if (m_history.empty()) {
        m_history.push_back({readyUs, mediaUs, transitUs});
        m_baseUs = m_delayUs = transitUs;
        m_spreadUs = 0;
        return readyUs;
    }
    m_history.push_back({readyUs, mediaUs, transitUs});
    while (m_history.front().readyUs < readyUs - kWindowUs)
        m_history.pop_front();

    // The pictures a full window holds, at the pace the timestamps tell; of those, the slowest few may be late.
    // Counted against a full window, the first pictures of a stream (a decoder warming up) are late alone, and
    // do not hold the delay up for the whole window.
    int64_t periodUs = kWindowUs;
    for (size_t i = 1; i < m_history.size(); ++i) {
        const int64_t step = m_history[i].mediaUs - m_history[i - 1].mediaUs;
        if (step > 0)
            periodUs = std::min(periodUs, step);
    }
    std::vector<int64_t> transits;
    transits.reserve(m_history.size());
    for (const Sample& s : m_history)
        transits.push_back(s.transitUs);
    const size_t full = std::max(transits.size(), size_t(kWindowUs / periodUs));
    const size_t mayBeLate = full * (1000 - kOnTimePermille) / 1000;
    const size_t onTime = transits.size() > mayBeLate ? transits.size() - 1 - mayBeLate : 0;
    std::nth_element(transits.begin(), transits.begin() + long(onTime), transits.end());
    const int64_t slow = transits[onTime];
    m_baseUs = *std::min_element(transits.begin(), transits.begin() + long(onTime) + 1);
    m_spreadUs = slow - m_baseUs;

    const int64_t target = slow + kMarginUs;
    if (target > m_delayUs || m_delayUs - target > kJumpDownUs)
        m_delayUs = target;
    else
        m_delayUs -= std::min(kStepDownUs, m_delayUs - target);

    return std::max(mediaUs + m_delayUs, readyUs);
}

} // namespace lxlive
