#pragma once

#include <atomic>
#include <mutex>
#include <thread>

constexpr unsigned LX_INFINITE = 0xffffffffu;

// A recursive lock with a time-out.
class CLxMutex
{
public:
    CLxMutex() = default;
    CLxMutex(const CLxMutex&) = delete;
    CLxMutex& operator=(const CLxMutex&) = delete;

    // 0 when entered, -1 when ms passed first (LX_INFINITE waits for ever). The holder may enter again.
    int Enter(unsigned ms = LX_INFINITE);
    // Ignored on a thread that does not hold the lock.
    void Leave();

private:
    std::timed_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    unsigned m_depth = 0;
};
