#pragma once

#include "LxStreamReason.h"

namespace lxcore
{

// When a live view tries its camera again: soon after a loss, then every 2 s or so however long the camera is gone,
// so that its picture is back within 5 s of the camera (the wait, the open, and up to a 2 s group of pictures until
// its key frame); each wait is stretched by a little jitter of its own so that the views of one panel do not all
// knock at once. A camera that refused the user name or password
// is not tried again by itself: cameras lock an account after a few such tries.
class ReconnectPolicy
{
public:
    static constexpr int kFirstWaitMs = 500;
    static constexpr int kLongestWaitMs = 2000;
    // The most the jitter adds to a wait, in percent of it.
    static constexpr int kJitterPercent = 20;
    // Never longer than this between two tries.
    static constexpr int kMostWaitMs = kLongestWaitMs + kLongestWaitMs * kJitterPercent / 100;

    // The wait before try `attempt` (1: the first after the loss or the failed open); jitter in [0, 1) picks where
    // in its band the wait lies.
    static int WaitMs(int attempt, double jitter);
    // Whether a stream that failed or ended for that reason is tried again by itself.
    static bool Retries(LxStreamReason why);
};

} // namespace lxcore
