/*
 * Slows repeated failed logons per address. Failed counts failures and stamps the time. WaitMs
 * turns the failures beyond freeFailures into a doubling delay, counted from the last failure.
 * Succeeded drops the address. One mutex guards the table, and entries idle for forgetMs are
 * forgotten.
 */
#include "NeltaLogonThrottle.h"

#include "NeltaTableTrim.h"

#include <QElapsedTimer>

namespace
{
// Addresses kept at most; beyond this the oldest entries go first, so a flood of addresses cannot grow it.
constexpr int MaxEntries = 65536;
} // namespace

qint64 NeltaLogonThrottle::Now()
{
    // Started on first use, so every time is milliseconds since the first Now call, from a
    // monotonic clock.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

qint64 NeltaLogonThrottle::WaitMs(const QByteArray& address, qint64 now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_entries.constFind(address);
    if (it == m_entries.constEnd())
        return 0;
    // A stale entry is erased here, so after forgetMs its failures count as none.
    if (now - it->last >= m_policy.forgetMs) {
        m_entries.erase(it);
        return 0;
    }
    const int over = it->failures - m_policy.freeFailures;
    if (over <= 0)
        return 0;
    qint64 delay = m_policy.firstDelayMs;
    // Doubling stops once the cap is reached, so a huge count cannot overflow. Example: first
    // 1000, max 8000, 4 over gives 1000, 2000, 4000, 8000.
    for (int i = 1; i < over && delay < m_policy.maxDelayMs; ++i)
        delay *= 2;
    delay = qMin<qint64>(delay, m_policy.maxDelayMs);
    // The delay runs from the last failure. With last 10000, delay 8000 and now 13000, 5000 ms
    // remain.
    return qMax<qint64>(0, it->last + delay - now);
}

void NeltaLogonThrottle::Failed(const QByteArray& address, qint64 now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Pruning before inserting keeps the table bounded.
    Forget(now);
    Entry& e = m_entries[address];
    // An old streak restarts, so this failure counts as the first.
    if (e.failures > 0 && now - e.last >= m_policy.forgetMs)
        e.failures = 0;
    ++e.failures;
    e.last = now;
}

void NeltaLogonThrottle::Succeeded(const QByteArray& address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.remove(address);
}

void NeltaLogonThrottle::SetPolicy(const Policy& policy)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_policy = policy;
    // Counts gathered under the old policy are dropped.
    m_entries.clear();
}

void NeltaLogonThrottle::Forget(qint64 now)
{
    // Scans at most once per forgetMs, unless the table has reached MaxEntries.
    if (m_entries.size() < MaxEntries && now - m_lastForget < m_policy.forgetMs)
        return;
    m_lastForget = now;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->last >= m_policy.forgetMs)
            it = m_entries.erase(it);
        else
            ++it;
    }
    // Still full: everyone is recent, drop the oldest half.
    if (m_entries.size() >= MaxEntries)
        NeltaDropOldestHalf(m_entries, [](auto it) { return it->last; });
}
