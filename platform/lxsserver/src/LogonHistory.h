#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>

namespace lxs
{

// The network an address belongs to for summaries: its /24 (IPv4) or /64 (IPv6), as "127.0.3.0/24".
QByteArray NetworkOf(const QByteArray& host);

// A small file of its own beside the debug log for log-ons and, once a period, one summary line per
// account of the log-ons refused for it (how many, from how many addresses and networks, the busiest
// network). Refusals from however many addresses add a line per account and period, so they cannot push
// the record of earlier log-ons out the way they rotate the debug log. Thread-safe.
class LogonHistory
{
public:
    explicit LogonHistory(qint64 periodMs);

    void LoggedOn(const QString& address, const QString& account);
    void Refused(const QString& account, const QByteArray& host, qint64 now);
    // Writes the summaries of the periods that ended, or of all (at a stop).
    void Flush(qint64 now, bool all = false);

    // <debug log folder>/<debug log name>-logons.log
    static QString Path();
    static constexpr qint64 kFileBytes = 1024 * 1024;
    static constexpr int kFiles = 2;

private:
    struct Account {
        qint64 periodStart = 0;
        qint64 refusals = 0;
        QSet<QByteArray> hosts;
        QHash<QByteArray, qint64> networks;
        bool moreHosts = false;
        bool moreNetworks = false;
    };
    void Write(const QString& text);
    QString Summary(const QString& account, const Account& entry, qint64 now) const;

    const qint64 m_periodMs;
    std::recursive_mutex m_lock;
    QHash<QString, Account> m_accounts;
};

} // namespace lxs
