#pragma once

#include <QByteArray>
#include <QHash>

#include <mutex>

struct NeltaLogonPolicy {
    int freeFailures = 3;    // failures answered at once
    int firstDelayMs = 1000; // delay after the first failure beyond those, doubled for each next one
    int maxDelayMs = 60000;
    int forgetMs = 600000; // failures are forgotten after this long without one
    // Refusals from one address in the log (NeltaRefusalLog): the first ones, then one line a period.
    int logFirstRefusals = 5;
    int logPeriodMs = 60000;
};

// Slows down password guessing from one address: after a few failed log-ons each further one is
// refused unchecked until a growing delay has passed; an address quiet for a while starts afresh.
// Thread-safe; times are milliseconds of the caller's clock.
class NeltaLogonThrottle
{
public:
    using Policy = NeltaLogonPolicy;

    explicit NeltaLogonThrottle(const Policy& policy = Policy()) : m_policy(policy) {}

    // 0 when the address may try now, else the milliseconds it still has to wait.
    qint64 WaitMs(const QByteArray& address, qint64 now);
    void Failed(const QByteArray& address, qint64 now);
    void Succeeded(const QByteArray& address);
    void SetPolicy(const Policy& policy);

    // The clock the servers use (monotonic).
    static qint64 Now();

private:
    struct Entry {
        int failures = 0;
        qint64 last = 0;
    };
    void Forget(qint64 now);

    std::mutex m_lock;
    Policy m_policy;
    QHash<QByteArray, Entry> m_entries;
    qint64 m_lastForget = 0;
};
