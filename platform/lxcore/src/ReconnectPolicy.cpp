/*
 * Gives the wait before each reconnect try, doubling from the first wait to the longest and adding
 * jitter, and tells which failure reasons are tried again.
 */
#include "ReconnectPolicy.h"

#include <algorithm>

namespace lxcore
{

int ReconnectPolicy::WaitMs(int attempt, double jitter)
{
    int ms = kFirstWaitMs;
    for (int n = 1; n < attempt && ms < kLongestWaitMs; ++n)
        ms *= 2;
    ms = std::min(ms, kLongestWaitMs);
    jitter = std::clamp(jitter, 0.0, 1.0);
    // For example, attempt 3 doubles 500 twice to 2000, and jitter 0.5 adds 200, giving 2200,
    // which is under the 2400 cap.
    return std::min(kMostWaitMs, ms + static_cast<int>(ms * kJitterPercent / 100 * jitter));
}

bool ReconnectPolicy::Retries(LxStreamReason why)
{
    return why != LxStreamReason::Credentials;
}

} // namespace lxcore
