/*
 * Writes log-on lines at once and collects refusals per account under m_lock until Flush writes
 * one summary per account whose period has run, then erases it. Refused bounds what one period
 * keeps: past kMaxAccounts names, a new name shares the "(other accounts)" entry, and past the
 * host and network caps only a flag records that more were seen. Write appends a timestamped line
 * to the file at Path, rotating it into numbered copies once it reaches kFileBytes.
 */
#include "LogonHistory.h"

#include "LxSysFiles.h"
#include "NeltaDebug.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

namespace lxs
{
namespace
{

// Bounds of what one period keeps; names and addresses come from the network.
constexpr int kMaxAccounts = 32;
constexpr int kMaxHosts = 4096;
constexpr int kMaxNetworks = 1024;
const QString kOtherAccounts = QStringLiteral("(other accounts)");

} // namespace

QByteArray NetworkOf(const QByteArray& host)
{
    QHostAddress address(QString::fromLatin1(host));
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address() & 0xffffff00u;
        return QHostAddress(v4).toString().toLatin1() + "/24";
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR v6 = address.toIPv6Address();
        // Bytes 8 to 15 are the low 64 bits, zeroed for the /64.
        for (int i = 8; i < 16; ++i)
            v6[i] = 0;
        return QHostAddress(v6).toString().toLatin1() + "/64";
    }
    // A host that does not parse as an address is its own network.
    return host;
}

// A period below 1 ms becomes 1 ms.
LogonHistory::LogonHistory(qint64 periodMs) : m_periodMs(qMax<qint64>(1, periodMs)) {}

QString LogonHistory::Path()
{
    const QFileInfo log(QFile::decodeName(NeltaDBG_GetLogFile()));
    return log.dir().filePath(log.completeBaseName() + QStringLiteral("-logons.log"));
}

void LogonHistory::LoggedOn(const QString& address, const QString& account)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Write(QStringLiteral("%1 logged on as \"%2\"").arg(address, account));
}

void LogonHistory::Refused(const QString& account, const QByteArray& host, qint64 now)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An account already tracked keeps its own entry even when the table is full; with 32 tracked,
    // a 33rd name counts under kOtherAccounts.
    const QString key = m_accounts.size() < kMaxAccounts || m_accounts.contains(account) ? account : kOtherAccounts;
    auto it = m_accounts.find(key);
    if (it == m_accounts.end()) {
        it = m_accounts.insert(key, Account());
        // The period starts at the account's first refusal, not at a fixed clock tick.
        it->periodStart = now;
    }
    ++it->refusals;
    if (it->hosts.size() < kMaxHosts || it->hosts.contains(host))
        it->hosts.insert(host);
    else
        it->moreHosts = true;
    const QByteArray network = NetworkOf(host);
    if (it->networks.size() < kMaxNetworks || it->networks.contains(network))
        ++it->networks[network];
    else
        it->moreNetworks = true;
}

QString LogonHistory::Summary(const QString& account, const Account& entry, qint64 now) const
{
    QByteArray busiest;
    qint64 most = 0;
    for (auto it = entry.networks.constBegin(); it != entry.networks.constEnd(); ++it) {
        // Strict > keeps the first network found on a tie, in hash order; with no networks the
        // name is empty and the count 0.
        if (it.value() > most) {
            most = it.value();
            busiest = it.key();
        }
    }
    // "over N" when addresses or networks past the cap were not kept.
    const auto count = [](int n, bool more) { return more ? QStringLiteral("over %1").arg(n) : QString::number(n); };
    return QStringLiteral("log-ons refused for account \"%1\": %2 in the last %3 s from %4 addresses in %5 networks, "
                          "most from %6 (%7)")
        .arg(account)
        .arg(entry.refusals)
        .arg((now - entry.periodStart + 999) / 1000)
        .arg(count(entry.hosts.size(), entry.moreHosts), count(entry.networks.size(), entry.moreNetworks),
             QString::fromLatin1(busiest))
        .arg(most);
}

void LogonHistory::Flush(qint64 now, bool all)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto it = m_accounts.begin(); it != m_accounts.end();) {
        // all writes every account regardless of its period, for a stop.
        if (all || now - it->periodStart >= m_periodMs) {
            Write(Summary(it.key(), *it, now));
            it = m_accounts.erase(it);
        } else {
            ++it;
        }
    }
}

void LogonHistory::Write(const QString& text)
{
    const QString path = Path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file;
    bool open = LxSys::OpenOwnFile(file, path, QIODevice::WriteOnly | QIODevice::Append);
    if (open && file.size() >= kFileBytes) {
        file.close();
        // From the highest copy down, each step removes .(i+1) and renames .i onto it; with kFiles
        // 2 that moves .1 to .2, then the live file becomes .1.
        for (int i = kFiles - 1; i >= 1; --i) {
            QFile::remove(path + QLatin1Char('.') + QString::number(i + 1));
            QFile::rename(path + QLatin1Char('.') + QString::number(i),
                          path + QLatin1Char('.') + QString::number(i + 1));
        }
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
        // Reopened as a fresh empty file for this line.
        open = LxSys::OpenOwnFile(file, path, QIODevice::WriteOnly | QIODevice::Append);
    }
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + text.toUtf8() + '\n';
    // A failed open or a short write is logged to the debug log; the line is lost.
    if (!open || file.write(line) != line.size())
        NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
}

} // namespace lxs
