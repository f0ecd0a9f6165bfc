/*
 * Loads, keeps and rewrites the record of addresses that logged on lately, each mapped to its
 * first and last log-on in wall-clock seconds. The constructor reads the file once. LoggedOn
 * updates the map under m_lock and counts a change. Write takes a text snapshot of the whole map
 * under m_lock through TakeChange and has Save write it under m_saveLock alone, numbered by
 * change, so an older snapshot never replaces a newer file. The destructor flushes a change left
 * over.
 */
#include "KnownAddresses.h"

#include "LxSysFiles.h"
#include "NeltaDebug.h"
#include "NeltaLogonThrottle.h"
#include "OwnerOnlyFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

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
    QFile file;
    // A missing, unreadable or oversized file leaves the record empty.
    if (!LxSys::OpenOwnFile(file, m_path, QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    // Entries last seen more than kDays ago are dropped at load.
    const qint64 oldest = m_now() - kDays * kSecondsPerDay;
    // "address last-seen first-seen" a line, in seconds (older files have no first-seen); anything else is
    // skipped.
    while (!file.atEnd() && m_hosts.size() < kMax) {
        const QList<QByteArray> parts = file.readLine(256).trimmed().split(' ');
        bool ok = parts.size() == 2 || parts.size() == 3;
        Seen seen;
        // toLongLong clears ok on a bad number, which skips the line below.
        seen.last = ok ? parts[1].toLongLong(&ok) : 0;
        seen.first = seen.last;
        if (ok && parts.size() == 3)
            seen.first = std::min(seen.last, parts[2].toLongLong(&ok));
        if (ok && seen.last >= oldest && !QHostAddress(QString::fromLatin1(parts[0])).isNull())
            m_hosts.insert(parts[0], seen);
    }
}

bool KnownAddresses::Contains(const QByteArray& host) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_hosts.constFind(host);
    // The age is checked again here, since an entry can pass kDays while the server runs.
    return it != m_hosts.constEnd() && it->last >= m_now() - kDays * kSecondsPerDay;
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
        const qint64 oldest = now - kDays * kSecondsPerDay;
        auto it = m_hosts.find(host);
        // An address back after its record aged out counts as new: first-seen restarts, so Forget
        // ranks it as recent.
        if (it != m_hosts.end() && it->last < oldest)
            it->first = now;
        // A known address seen within kRewriteAfterSeconds changes nothing; e.g. last 1000, log-on
        // at 4000 leaves it, at 4600 sets last 4600 and counts a change.
        if (it == m_hosts.end() || now - it->last >= kRewriteAfterSeconds) {
            if (it == m_hosts.end()) {
                // Room is made before the insert, so the map stays below kMax plus one.
                Forget(oldest);
                it = m_hosts.insert(host, Seen{now, now});
            }
            it->last = now;
            ++m_changes;
        }
    }
    // Called even without a change; TakeChange then returns empty text and nothing is written.
    Write(false);
}

void KnownAddresses::Forget(qint64 oldest)
{
    for (auto it = m_hosts.begin(); it != m_hosts.end();)
        it = it->last < oldest ? m_hosts.erase(it) : std::next(it);
    while (m_hosts.size() >= kMax) {
        // Drops the largest first-seen; on a tie the first found in hash order goes.
        auto newest = m_hosts.begin();
        for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it)
            if (it->first > newest->first)
                newest = it;
        m_hosts.erase(newest);
    }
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
    // Nothing new, or a snapshot taken less than kSaveEveryMs ago on the monotonic clock while not
    // due, gives empty text; the change stays counted for a later Write or Flush. m_takenAt -1
    // means none taken yet.
    if (m_taken == m_changes || (!due && m_takenAt >= 0 && now - m_takenAt < kSaveEveryMs))
        return QByteArray();
    // The change number goes with the text so Save can tell snapshots apart.
    m_taken = m_changes;
    m_takenAt = now;
    QByteArray text;
    for (auto it = m_hosts.constBegin(); it != m_hosts.constEnd(); ++it)
        text += it.key() + ' ' + QByteArray::number(it->last) + ' ' + QByteArray::number(it->first) + '\n';
    return text;
}

bool KnownAddresses::Save(const QByteArray& text, quint64 change)
{
    std::lock_guard<std::mutex> lock(m_saveLock);
    // Loops reach Save in any order after leaving m_lock; a snapshot numbered no higher than the
    // one written is older than the file.
    if (change <= m_saved)
        return true;
    QString error;
    if (ReplaceOwnerOnly(m_path, text, &error)) {
        m_saved = change;
        return true;
    }
    NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s: %s", qUtf8Printable(m_path), qUtf8Printable(error));
    return false;
}

} // namespace lxs
