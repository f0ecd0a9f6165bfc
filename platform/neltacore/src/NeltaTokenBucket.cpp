#include "NeltaTokenBucket.h"

#include <algorithm>

namespace
{
// A token made of many small refills: their rounding must not leave it a hair short of whole.
constexpr double kWhole = 1.0 - 1e-9;
} // namespace

bool NeltaTokenBucket::Take(qint64 now, double perSecond, double burst, bool take)
{
    if (m_tokens < 0) {
        m_tokens = burst;
        m_last = now;
    }
    if (now > m_last) {
        m_tokens = std::min(burst, m_tokens + double(now - m_last) * perSecond / 1000.0);
        m_last = now;
    }
    if (m_tokens < kWhole)
        return false;
    if (take)
        m_tokens = std::max(0.0, m_tokens - 1.0);
    return true;
}
