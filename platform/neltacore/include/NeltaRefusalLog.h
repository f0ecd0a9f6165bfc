#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

// Keeps refusals from one address from filling the log: the first few lines of a run of refusals are
// written as they come, then one line a period with how many more there were. An address quiet for a
// whole period starts afresh. Thread-safe; times are milliseconds of the caller's clock
// (NeltaLogonThrottle::Now()).
class NeltaRefusalLog
{
public:
    explicit NeltaRefusalLog(int firstLines = 5, qint64 periodMs = 60000);

    // What to log for one more refusal from address: the line itself, a summary of the period just
    // ended, or nothing (an empty string).
    QString Note(const QByteArray& address, const QString& line, qint64 now);
    // Summaries of the periods that ended without a refusal after them, or of every refusal not written yet
    // (all: the server stops); forgets quiet addresses.
    QStringList Flush(qint64 now, bool all = false);

    qint64 PeriodMs() const { return m_periodMs; }

private:
    struct Entry {
        qint64 periodStart = 0;
        qint64 last = 0;
        int written = 0;
        qint64 held = 0;
    };
    QString Summary(const QByteArray& address, const Entry& entry, qint64 now) const;

    const int m_firstLines;
    const qint64 m_periodMs;
    std::mutex m_lock;
    QHash<QByteArray, Entry> m_entries;
};
