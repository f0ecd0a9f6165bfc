#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace lxs
{

// Addresses from which an account logged on lately: the server serves them first and lets them in when every
// connection is taken. Kept across restarts in a small owner-only file of the server's data folder, replaced
// whole after a change at most once every kSaveEveryMs (a change within that time is written by the next
// log-on after it, by Flush or at the end). Bounded to kMax: once full, an address seen for the first time
// takes the place of the one seen first most recently, so that the addresses an operator has long used stay
// however many others log on. Thread-safe.
class KnownAddresses
{
public:
    // secondsNow: wall-clock seconds (the record spans restarts); empty: the system clock.
    explicit KnownAddresses(const QString& path, std::function<qint64()> secondsNow = {});
    ~KnownAddresses();
    KnownAddresses(const KnownAddresses&) = delete;
    KnownAddresses& operator=(const KnownAddresses&) = delete;

    bool Contains(const QByteArray& host) const;
    void LoggedOn(const QByteArray& host);
    // Writes a change not written yet.
    void Flush();
    QString Path() const { return m_path; }

    static constexpr qint64 kDays = 30;
    static constexpr int kMax = 256;
    // More clients than kMax come from addresses in turn, each a change: one write a log-on would hold its loop
    // for a flush to disk every time.
    static constexpr qint64 kSaveEveryMs = 1000;
    // The file beside the server's identity file.
    static QString PathBeside(const QString& identityPath);

private:
    // Writes a change not written yet when one is due (always when due is true).
    void Write(bool due);
    // Under m_lock: makes room for a new address, dropping those not seen since oldest and then, when still
    // full, the one seen first most recently.
    void Forget(qint64 oldest);
    // Under m_lock: the file's text when a change is due to be written, else empty.
    QByteArray TakeChange(bool due);
    // Writes text of that change unless a later one was written already; outside m_lock, so that no other loop
    // waits for the disk.
    bool Save(const QByteArray& text, quint64 change);

    const QString m_path;
    const std::function<qint64()> m_now;
    mutable std::mutex m_lock;
    struct Seen {
        qint64 first = 0;
        qint64 last = 0;
    };
    QHash<QByteArray, Seen> m_hosts;
    // Changes made and taken for writing; monotonic milliseconds of the last take.
    quint64 m_changes = 0;
    quint64 m_taken = 0;
    qint64 m_takenAt = -1;
    std::mutex m_saveLock;
    quint64 m_saved = 0;
};

} // namespace lxs
