#pragma once

#include <cstdint>
#include <functional>

// Measures whether a period has passed since the last Update. Times are milliseconds of a
// monotonic clock (Now, or the clock given); 0 stands for "now".
class CLxTimeout
{
public:
    // Reads the current time in milliseconds; an empty clock means Now.
    using Clock = std::function<uint64_t()>;

    explicit CLxTimeout(unsigned periodMs = 0, Clock clock = Clock());

    void Setup(unsigned periodMs);
    unsigned GetPeriod() const { return m_period; }
    // Restarts the period from now (or from the given time).
    void Update(uint64_t now = 0);
    // True when the period has run out; with restart it then begins again from now.
    bool Check(uint64_t now = 0, bool restart = false);

    // Replaces the clock that "now" is read from (an empty one goes back to Now); lets a caller
    // drive the period by hand, as a test does instead of sleeping.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    uint64_t Current() const { return m_clock ? m_clock() : Now(); }

    static uint64_t Now();

private:
    unsigned m_period;
    Clock m_clock;
    uint64_t m_start;
};
