#include "KnownAddresses.h"

#include "NeltaDebug.h"
#include "NeltaLogonThrottle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace lxs
{
namespace
{

constexpr qint64 kSecondsPerDay = 86400;
// A log-on from an address already known rewrites the file at most this often.
constexpr qint64 kRewriteAfterSeconds = 3600;
constexpr qint64 kMaxFileBytes = 64 * 1024;

} // namespace

QString KnownAddresses::PathBeside(const QString& identityPath)
{
    return QFileInfo(identityPath).dir().filePath(QStringLiteral("logon-addresses.txt"));
}

KnownAddresses::KnownAddresses(const QString& path, std::function<qint64()> secondsNow)
    : m_path(path), m_now(secondsNow ? std::move(secondsNow) : [] { return QDateTime::currentSecsSinceEpoch(); })
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    const qint64 oldest = m_now() - kDays * kSecondsPerDay;
    // One "address seconds" pair a line; anything else is skipped.
    while (!file.atEnd() && m_hosts.size() < kMax) {
        const QList<QByteArray> parts = file.readLine(256).trimmed().split(' ');
        bool ok = false;
        const qint64 when = parts.size() == 2 ? parts[1].toLongLong(&ok) : 0;
        if (ok && when >= oldest && !QHostAddress(QString::fromLatin1(parts[0])).isNull())
            m_hosts.insert(parts[0], when);
    }
}

bool KnownAddresses::Contains(const QByteArray& host) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_hosts.constFind(host);
    return it != m_hosts.constEnd() && *it >= m_now() - kDays * kSecondsPerDay;
}

KnownAddresses::~KnownAddresses()
{
    Flush();
}

void KnownAddresses::LoggedOn(const QByteArray& host)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const qint64 now = m_now();
        const auto it = m_hosts.constFind(host);
        if (it == m_hosts.constEnd() || now - *it >= kRewriteAfterSeconds) {
            m_hosts.insert(host, now);
            if (m_hosts.size() > kMax) {
                std::vector<std::pair<qint64, QByteArray>> byAge;
                for (auto h = m_hosts.constBegin(); h != m_hosts.constEnd(); ++h)
                    byAge.emplace_back(h.value(), h.key());
                std::sort(byAge.begin(), byAge.end());
                for (size_t i = 0; i + kMax < byAge.size(); ++i)
                    m_hosts.remove(byAge[i].second);
            }
            ++m_changes;
        }
    }
    Write(false);
}

void KnownAddresses::Flush()
{
    Write(true);
}

void KnownAddresses::Write(bool due)
{
    QByteArray text;
    quint64 change = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        text = TakeChange(due);
        change = m_taken;
    }
    if (!text.isEmpty())
        Save(text, change);
}

QByteArray KnownAddresses::TakeChange(bool due)
{
    const qint64 now = NeltaLogonThrottle::Now();
    if (m_taken == m_changes || (!due && m_takenAt >= 0 && now - m_takenAt < kSaveEveryMs))
        return QByteArray();
    m_taken = m_changes;
    m_takenAt = now;
    QByteArray text;
    for (auto it = m_hosts.constBegin(); it != m_hosts.constEnd(); ++it)
        text += it.key() + ' ' + QByteArray::number(it.value()) + '\n';
    return text;
}

bool KnownAddresses::Save(const QByteArray& text, quint64 change)
{
    std::lock_guard<std::mutex> lock(m_saveLock);
    if (change <= m_saved)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(text) == text.size() && file.commit()) {
            m_saved = change;
            return true;
        }
    }
    NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s: %s", qUtf8Printable(m_path), qUtf8Printable(file.errorString()));
    return false;
}

} // namespace lxs
