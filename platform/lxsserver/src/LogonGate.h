#pragma once

#include "KnownAddresses.h"
#include "NeltaLogonThrottle.h"
#include "NeltaTokenBucket.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <mutex>
#include <vector>

namespace lxs
{

// Decides when a log-on's password is checked, for all the server's event loops at once: failures of a name
// slow further tries of it from their address; once the names together, or a network, have more failures than
// the free ones, they are checked at a steady rate; and addresses with fewer attempts behind them go first (an
// address an account logged on from lately before all others). Every name takes the same path and counts
// against the same buckets, whether the server has such an account or not, so that neither the answers nor
// their times tell which names exist.
// A log-on that cannot be checked within the answer time gets "try later", and so does one from a stranger
// while kMaxWaiting wait already. Thread-safe; times are milliseconds of the engine's clock.
class LogonGate
{
public:
    struct Attempt {
        QByteArray host;
        QByteArray network;
        QString account;
        bool known = false;
        // Failed log-ons before on the same connection: a fresh one from a shared address goes first.
        int tries = 0;
        qint64 arrived = 0;
    };
    enum State { Waiting, Granted, TryLater };

    LogonGate(const NeltaLogonPolicy& policy, int answerMs);

    // Queues an attempt for the loop owner; its id.
    quint64 Submit(const void* owner, const Attempt& attempt);
    // Grants what the rates allow now and gives up on what waited too long, then hands the owner the
    // decisions on its attempts (each once).
    std::vector<std::pair<quint64, State>> Decide(const void* owner, qint64 now);
    // A connection that went away while waiting.
    void Withdraw(quint64 id);
    void Failed(const Attempt& attempt, qint64 now);
    void Succeeded(const Attempt& attempt);
    int Queued() const;

    // Requests of a logged-on account: false when the account's share is used up for now.
    bool TakeRequest(const QString& account, qint64 now, double perSecond, double burst);

    // Shipped rates: the names together (from known addresses apart), and every network, are checked this often
    // at most.
    static constexpr double kAccountChecksPerSecond = 1.0;
    static constexpr double kAccountBurst = 3.0;
    static constexpr double kNetworkChecksPerSecond = 1.0;
    static constexpr double kNetworkBurst = 4.0;
    // Rounds of decisions, at most one in this many milliseconds for all loops together.
    static constexpr qint64 kRoundMs = 10;
    // Addresses and networks remembered for ranking and slowing; beyond it the older half goes.
    static constexpr int kMaxAddresses = 65536;
    // Log-ons waiting at once; beyond it a stranger's is answered "try later" at once.
    static constexpr int kMaxWaiting = 4096;

private:
    struct Score {
        qint64 attempts = 0;
        qint64 last = 0;
    };
    struct Failures {
        int count = 0;
        qint64 last = 0;
        // Granted checks not ended yet, and when the last was granted.
        int pending = 0;
        qint64 grantedAt = 0;
    };
    struct Entry {
        const void* owner = nullptr;
        Attempt attempt;
        State state = Waiting;
    };
    static QByteArray PairKey(const Attempt& attempt);
    void Note(QHash<QByteArray, Score>& table, const QByteArray& key, qint64 now);
    void Run(qint64 now);
    // Grants the attempt when its address, network and account allow it now.
    void Grant(Entry& entry, qint64 now);
    // More failures than the free ones, none of them forgotten yet.
    bool Suspect(const Failures* failures, qint64 now) const;
    static void AddFailure(Failures& failures, qint64 now, qint64 forgetMs);
    void Pending(Failures& failures, qint64 now) const;
    static void Settled(Failures* failures);

    mutable std::mutex m_lock;
    const int m_answerMs;
    const NeltaLogonPolicy m_policy;
    // Failures of a name from one address.
    NeltaLogonThrottle m_pairs;
    // Of all names; the rate from known addresses apart from the rest.
    NeltaTokenBucket m_names[2];
    Failures m_nameFailures;
    QHash<QByteArray, Failures> m_networkFailures;
    std::map<QString, NeltaTokenBucket> m_requests;
    QHash<QByteArray, NeltaTokenBucket> m_networks;
    QHash<QByteArray, Score> m_hostScores;
    QHash<QByteArray, Score> m_networkScores;
    std::map<quint64, Entry> m_entries;
    quint64 m_nextId = 0;
    // Attempts waiting as of the last round or since; monotonic time of the last round.
    int m_waiting = 0;
    qint64 m_lastRound = -1;
};

} // namespace lxs
