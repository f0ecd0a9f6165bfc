#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace lxs
{

// Addresses from which an account logged on lately: the server serves them first and never drops their
// connections to make room. Kept across restarts in a small file of the server's data folder, replaced
// whole on every change, bounded to the most recent kMax. Thread-safe.
class KnownAddresses
{
public:
    // secondsNow: wall-clock seconds (the record spans restarts); empty: the system clock.
    explicit KnownAddresses(const QString& path, std::function<qint64()> secondsNow = {});

    bool Contains(const QByteArray& host) const;
    void LoggedOn(const QByteArray& host);
    QString Path() const { return m_path; }

    static constexpr qint64 kDays = 30;
    static constexpr int kMax = 256;
    // The file beside the server's identity file.
    static QString PathBeside(const QString& identityPath);

private:
    bool Save() const;

    const QString m_path;
    const std::function<qint64()> m_now;
    mutable std::mutex m_lock;
    QHash<QByteArray, qint64> m_hosts;
};

} // namespace lxs
