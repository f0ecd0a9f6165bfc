/*
 * Thins out refusal log lines per address. Note passes an address's first firstLines lines, then
 * counts the rest and returns one summary once periodMs has passed, or an empty string. Flush
 * returns summaries for counts still held and drops idle entries. One mutex guards the table.
 */
#include "NeltaRefusalLog.h"

namespace
{
// Beyond this many addresses at once the rest share one entry, so the table cannot grow without bound.
constexpr int kMaxAddresses = 4096;
const QByteArray kOthers = QByteArrayLiteral("other addresses");
} // namespace

// Both are clamped to at least 1.
NeltaRefusalLog::NeltaRefusalLog(int firstLines, qint64 periodMs)
    : m_firstLines(qMax(1, firstLines)), m_periodMs(qMax<qint64>(1, periodMs))
{
}

QString NeltaRefusalLog::Summary(const QByteArray& address, const Entry& entry, qint64 now) const
{
    // Seconds are rounded up, so 1500 ms shows as 2 s.
    return QStringLiteral("%1 more refusals from %2 in the last %3 s not logged one by one")
        .arg(entry.held)
        .arg(QString::fromUtf8(address))
        .arg((now - entry.periodStart + 999) / 1000);
}

QString NeltaRefusalLog::Note(const QByteArray& address, const QString& line, qint64 now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Once kMaxAddresses keys exist, new addresses share the kOthers entry. Known addresses keep
    // their own.
    const QByteArray key = m_entries.size() < kMaxAddresses || m_entries.contains(address) ? address : kOthers;
    auto it = m_entries.find(key);
    // An entry idle longer than a period starts over, so its first lines pass again.
    if (it == m_entries.end() || now - it->last > m_periodMs) {
        Entry fresh;
        fresh.periodStart = now;
        it = m_entries.insert(key, fresh);
    }
    it->last = now;
    // Lines counted under the shared entry are never passed through, only summarised.
    if (it->written < m_firstLines && key == address) {
        ++it->written;
        return line;
    }
    ++it->held;
    if (now - it->periodStart < m_periodMs)
        return QString();
    const QString summary = Summary(key, *it, now);
    it->held = 0;
    it->periodStart = now;
    return summary;
}

QStringList NeltaRefusalLog::Flush(qint64 now, bool all)
{
    std::lock_guard<std::mutex> guard(m_lock);
    QStringList out;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // A summary is due once its period has run, or at once when all is set.
        if (it->held > 0 && (all || now - it->periodStart >= m_periodMs)) {
            out << Summary(it.key(), *it, now);
            it->held = 0;
            it->periodStart = now;
        }
        // An entry goes only with nothing held and idle beyond a period, or when all is set.
        if (it->held == 0 && (all || now - it->last > m_periodMs))
            it = m_entries.erase(it);
        else
            ++it;
    }
    return out;
}
