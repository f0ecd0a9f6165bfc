#pragma once

#include <chrono>
#include <cstdint>

namespace lxlive
{

// Microseconds on the steady clock: the one time base of pacing, seeking and the live input.
inline int64_t SteadyUs(std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now())
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The longest single wait of a loop that watches a stop flag, so that the flag is seen soon.
constexpr int64_t kStopSliceUs = 50000;

} // namespace lxlive
