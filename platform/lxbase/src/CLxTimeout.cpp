#include "CLxTimeout.h"

#include <chrono>

CLxTimeout::CLxTimeout(unsigned periodMs, Clock clock)
    : m_period(periodMs), m_clock(std::move(clock)), m_start(Current())
{
}

void CLxTimeout::Setup(unsigned periodMs)
{
    m_period = periodMs;
    m_start = Current();
}

void CLxTimeout::Update(uint64_t now)
{
    m_start = now ? now : Current();
}

bool CLxTimeout::Check(uint64_t now, bool restart)
{
    if (!now)
        now = Current();
    // a time before the start (a caller's stale clock reading) has not run out
    const bool out = now >= m_start && now - m_start >= m_period;
    if (out && restart)
        m_start = now;
    return out;
}

uint64_t CLxTimeout::Now()
{
    using namespace std::chrono;
    // offset by one so that a real reading is never the "now" placeholder 0
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) + 1;
}
