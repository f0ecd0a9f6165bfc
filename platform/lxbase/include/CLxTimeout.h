#pragma once

#include <cstdint>

// Measures whether a period has passed since the last Update. Times are milliseconds of a
// monotonic clock (Now); 0 stands for "now".
class CLxTimeout
{
public:
    explicit CLxTimeout(unsigned periodMs = 0);

    void Setup(unsigned periodMs);
    unsigned GetPeriod() const { return m_period; }
    // Restarts the period from now (or from the given time).
    void Update(uint64_t now = 0);
    // True when the period has run out; with restart it then begins again from now.
    bool Check(uint64_t now = 0, bool restart = false);

    static uint64_t Now();

private:
    unsigned m_period;
    uint64_t m_start;
};
