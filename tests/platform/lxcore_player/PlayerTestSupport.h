/*
 * Collects, under one mutex, everything a player engine reports through its stream callback, so
 * that tests on the Qt thread can read it while engine threads are still adding to it. OnSignal is
 * the receiver handed to the engine: it appends each signal's code, sender and calling thread to
 * parallel lists, and for four codes it casts the parameter and keeps selected details. The
 * accessors return copies of those lists taken under the lock. The free helpers build a local
 * recording URI, turn epoch milliseconds into a CLxTime and give fixed clip start times.
 */
#pragma once

#include "CLxFileDesc.h"
#include "CLxObject.h"
#include "CLxPlayFileEvent.h"
#include "CLxStreamLogin.h"
#include "CLxTime.h"

#include <QDateTime>
#include <QThread>

#include <mutex>
#include <string>
#include <vector>

// Records what the engine reports to a stream receiver, from whichever thread it calls.
class EventLog : public CLxObject
{
public:
    // Every call appends to m_codes, m_senders and m_offGui, so these three stay the same length
    // and index i in each describes the same signal; the other lists grow only for their own code,
    // so their order matches the order those codes arrived in.
    int OnSignal(void* sender, unsigned code, void* param1, void*)
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_codes.push_back(code);
        m_senders.push_back(sender);
        m_offGui.push_back(QThread::currentThread() != m_gui);
        // A null param1 records only the code; a null fileDesc or reason is kept as an empty
        // string rather than skipped, so Files() and Failures() keep one entry per signal.
        if (code == 2116 && param1) {
            auto* e = static_cast<CLxPlayFileEvent*>(param1);
            m_files.push_back(e->fileDesc ? e->fileDesc->GetURI() : "");
        }
        if (code == 2120 && param1) {
            auto* e = static_cast<CLxPlayFileEvent*>(param1);
            m_failures.push_back({e->fileDesc ? e->fileDesc->GetURI() : "", e->reason ? e->reason : ""});
            m_causes.push_back(e->cause);
        }
        if (code == 4101 && param1) {
            auto* login = static_cast<CLxStreamLogin*>(param1);
            m_logins.push_back(login->GetLoginError());
            m_loginUrls.push_back(login->GetUrl().GetText());
            m_loginReasons.push_back(login->reason);
        }
        if (code == 4102 && param1) {
            auto* lost = static_cast<CLxStreamLogin*>(param1);
            m_losses.push_back({lost->retry, lost->retryDelayMs, lost->reason});
        }
        return 0;
    }
    // Scans every recorded code under the lock; a code never seen gives 0.
    int Count(unsigned code) const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        int n = 0;
        for (unsigned c : m_codes)
            n += c == code;
        return n;
    }
    int Total() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return static_cast<int>(m_codes.size());
    }
    // With no signals recorded this returns true, so callers first wait for at least one signal.
    bool AllOffGui() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        for (bool b : m_offGui)
            if (!b)
                return false;
        return true;
    }
    // Returns a copy, not a reference, because an engine thread may append to the list once the
    // lock is released.
    std::vector<std::string> Files() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_files;
    }
    std::vector<int> Logins() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_logins;
    }
    std::vector<std::string> LoginUrls() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_loginUrls;
    }
    // Why each open failed (None for a good one), in the order of Logins().
    std::vector<LxStreamReason> LoginReasons() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_loginReasons;
    }
    // A stream away: the try it waits for, that wait, and why.
    struct Loss {
        int retry;
        int delayMs;
        LxStreamReason reason;
    };
    std::vector<Loss> Losses() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_losses;
    }
    // Files reported unplayable: their URI and the reason given.
    std::vector<std::pair<std::string, std::string>> Failures() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_failures;
    }
    // The cause (LXFAIL_*) of each failure, in the same order.
    std::vector<int> Causes() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_causes;
    }
    std::vector<void*> Senders() const
    {
        std::lock_guard<std::mutex> lk(m_lock);
        return m_senders;
    }

private:
    mutable std::mutex m_lock;
    // Set when the log is constructed, so "off the GUI" means off the thread that created this
    // object.
    QThread* m_gui = QThread::currentThread();
    std::vector<unsigned> m_codes;
    std::vector<void*> m_senders;
    std::vector<bool> m_offGui;
    std::vector<std::string> m_files;
    std::vector<int> m_logins;
    std::vector<std::string> m_loginUrls;
    std::vector<LxStreamReason> m_loginReasons;
    std::vector<Loss> m_losses;
    std::vector<std::pair<std::string, std::string>> m_failures;
    std::vector<int> m_causes;
};

// The path goes in through toLocal8Bit and is not escaped, so a path holding '&' or '=' lands in
// the URI as it is.
inline std::string LocalRecordingUri(const QString& path, const char* format)
{
    return std::string("filer://local/type=rec&format=") + format + "&filename=" + path.toLocal8Bit().toStdString();
}

inline CLxTime TimeOf(int64_t epochMs)
{
    CLxTime t;
    t.FromEpochMS(epochMs);
    return t;
}

// A fixed local wall-clock start for generated clips.
inline int64_t ClipStartMs(int hour)
{
    // The start is built in local time, so its epoch value depends on the machine's time zone;
    // tests compare only against this same function, so they agree anywhere.
    return QDateTime(QDate(2024, 5, 1), QTime(hour, 0, 0)).toMSecsSinceEpoch();
}
