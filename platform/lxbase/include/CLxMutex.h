#pragma once

#include <mutex>

constexpr unsigned LX_INFINITE = 0xffffffffu;

// A recursive lock with a time-out.
class CLxMutex
{
public:
    CLxMutex() = default;
    CLxMutex(const CLxMutex&) = delete;
    CLxMutex& operator=(const CLxMutex&) = delete;

    // 0 when entered, -1 when ms passed first (LX_INFINITE waits for ever).
    int Enter(unsigned ms = LX_INFINITE);
    void Leave();

private:
    std::recursive_timed_mutex m_mutex;
};
