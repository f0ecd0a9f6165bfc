/*
 * Queues log-on attempts from every loop in m_entries and decides, under one lock, when each may
 * have its password checked. Submit notes the attempt per address and network and tries it at once
 * when nothing waits ahead of it. Decide runs a round at most once per kRoundMs, ranking every
 * waiting attempt and granting what the throttles allow, then hands a loop its decided entries and
 * erases them. After the check the loop reports Failed or Succeeded, which settle the pending
 * count Grant raised and feed the failure counts that Suspect reads.
 */
#include "LogonGate.h"

#include "NeltaTableTrim.h"

#include <algorithm>
#include <tuple>

namespace lxs
{
namespace
{

// The time the table trim ranks an entry by.
qint64 TimeOf(const NeltaTokenBucket& bucket)
{
    return bucket.Last();
}
template <typename Entry> qint64 TimeOf(const Entry& entry)
{
    return entry.last;
}

// Makes room for a new key in a table that outside input grows.
template <typename Value> void Bound(QHash<QByteArray, Value>& table, const QByteArray& key)
{
    // Only a new key triggers the trim, so updating a present key never drops entries; at
    // kMaxAddresses the older half by TimeOf goes first.
    if (table.size() >= LogonGate::kMaxAddresses && !table.contains(key))
        NeltaDropOldestHalf(table, [](auto it) { return TimeOf(it.value()); });
}

} // namespace

LogonGate::LogonGate(const NeltaLogonPolicy& policy, int answerMs)
    : m_answerMs(answerMs), m_policy(policy), m_pairs(policy)
{
}

bool LogonGate::Suspect(const Failures* failures, qint64 now) const
{
    if (!failures)
        return false;
    // Granted checks count only within the answer time of the last grant, failures only within
    // forgetMs of the last one; e.g. freeFailures 3, two recent failures and two checks under way
    // give 4 > 3, suspect.
    const int pending = now - failures->grantedAt < m_answerMs ? failures->pending : 0;
    const int count = now - failures->last < m_policy.forgetMs ? failures->count : 0;
    return count + pending > m_policy.freeFailures;
}

void LogonGate::Pending(Failures& failures, qint64 now) const
{
    // Checks granted longer ago than the answer time are taken as ended, so one that never reports
    // cannot hold the count up.
    if (now - failures.grantedAt >= m_answerMs)
        failures.pending = 0;
    ++failures.pending;
    failures.grantedAt = now;
}

void LogonGate::Settled(Failures* failures)
{
    // Keeps the count from going below zero when a check is settled twice or was reset.
    if (failures && failures->pending > 0)
        --failures->pending;
}

void LogonGate::AddFailure(Failures& failures, qint64 now, qint64 forgetMs)
{
    // Failures older than forgetMs are dropped, so this one counts as the first.
    if (now - failures.last >= forgetMs)
        failures.count = 0;
    ++failures.count;
    failures.last = now;
}

QByteArray LogonGate::PairKey(const Attempt& attempt)
{
    // The newline joins account and address into one key for m_pairs.
    return attempt.account.toUtf8() + '\n' + attempt.host;
}

void LogonGate::Note(QHash<QByteArray, Score>& table, const QByteArray& key, qint64 now)
{
    Bound(table, key);
    Score& score = table[key];
    ++score.attempts;
    score.last = now;
}

quint64 LogonGate::Submit(const void* owner, const Attempt& attempt)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Every attempt is scored, including those answered "try later" below.
    Note(m_hostScores, attempt.host, attempt.arrived);
    Note(m_networkScores, attempt.network, attempt.arrived);
    const quint64 id = ++m_nextId;
    // Nothing ahead of it (a known address is ahead of all others): decided at once. Else at the next round.
    const bool first = attempt.known || m_waiting == 0;
    Entry& entry = m_entries.emplace(id, Entry{owner, attempt, Waiting}).first->second;
    if (first)
        Grant(entry, attempt.arrived);
    else if (m_waiting >= kMaxWaiting)
        entry.state = TryLater;
    if (entry.state == Waiting)
        ++m_waiting;
    return id;
}

void LogonGate::Run(qint64 now)
{
    struct Candidate {
        bool known;
        qint64 networkAttempts;
        qint64 hostAttempts;
        int tries;
        qint64 arrived;
        quint64 id;
        bool operator<(const Candidate& o) const
        {
            // known sorts first; then fewer attempts from the network and the address, fewer
            // tries, earlier arrival and lower id.
            if (known != o.known)
                return known;
            return std::tie(networkAttempts, hostAttempts, tries, arrived, id) <
                   std::tie(o.networkAttempts, o.hostAttempts, o.tries, o.arrived, o.id);
        }
    };
    std::vector<Candidate> waiting;
    // Recounted from scratch every round, as entries that timed out leave the count.
    m_waiting = 0;
    for (auto& [id, entry] : m_entries) {
        if (entry.state != Waiting)
            continue;
        if (now - entry.attempt.arrived >= m_answerMs) {
            entry.state = TryLater;
            continue;
        }
        const Attempt& a = entry.attempt;
        // value() of a missing key gives a zero Score, ranking an unseen network or address first.
        waiting.push_back({a.known, m_networkScores.value(a.network).attempts, m_hostScores.value(a.host).attempts,
                           a.tries, a.arrived, id});
    }
    // Best first: known addresses, then those with the fewest attempts behind their network and address.
    std::sort(waiting.begin(), waiting.end());
    m_waiting = int(waiting.size());
    for (const Candidate& c : waiting) {
        Entry& entry = m_entries.at(c.id);
        // Grants in rank order, so the better attempts take the tokens; those the throttles refuse
        // stay Waiting for the next round.
        Grant(entry, now);
        m_waiting -= entry.state != Waiting;
    }
}

void LogonGate::Grant(Entry& entry, qint64 now)
{
    const Attempt& a = entry.attempt;
    // The name's failures from this address come first: while it must wait, the attempt stays
    // Waiting.
    if (m_pairs.WaitMs(PairKey(a), now) > 0)
        return;
    // Only where guessing shows: a crowd of right log-ons of a quiet account goes through at once.
    auto failures = m_networkFailures.constFind(a.network);
    NeltaTokenBucket* net = nullptr;
    // The network bucket is consulted only while the network's failures are suspect; it is called
    // with false before the name check and with true only after it passes.
    if (Suspect(failures == m_networkFailures.constEnd() ? nullptr : &*failures, now)) {
        Bound(m_networks, a.network);
        net = &m_networks[a.network];
        if (!net->Take(now, kNetworkChecksPerSecond, kNetworkBurst, false))
            return;
    }
    // m_names[a.known]: 1 for known addresses, 0 for strangers, so strangers do not draw on the
    // known addresses' rate.
    if (Suspect(&m_nameFailures, now) && !m_names[a.known].Take(now, kAccountChecksPerSecond, kAccountBurst))
        return;
    if (net)
        net->Take(now, kNetworkChecksPerSecond, kNetworkBurst, true);
    entry.state = Granted;
    // Another loop may grant the next attempt before this check ends: until then it counts as a failure.
    Pending(m_nameFailures, now);
    Bound(m_networkFailures, a.network);
    // Network entries are made here by operator[], so Bound runs first.
    Pending(m_networkFailures[a.network], now);
}

std::vector<std::pair<quint64, LogonGate::State>> LogonGate::Decide(const void* owner, qint64 now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // One round for all loops at a time: each sorts every waiting attempt.
    const qint64 real = NeltaLogonThrottle::Now();
    // Rounds are spaced on NeltaLogonThrottle::Now whichever loop calls, while Run gets the
    // caller's now.
    if (m_lastRound < 0 || real - m_lastRound >= kRoundMs) {
        m_lastRound = real;
        Run(now);
    }
    std::vector<std::pair<quint64, State>> out;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Only this owner's decided entries are handed out and erased; Waiting ones stay.
        if (it->second.owner == owner && it->second.state != Waiting) {
            out.emplace_back(it->first, it->second.state);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void LogonGate::Withdraw(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // Keeps m_waiting in step with the entries still Waiting.
    if (it->second.state == Waiting)
        --m_waiting;
    m_entries.erase(it);
}

void LogonGate::Failed(const Attempt& attempt, qint64 now)
{
    m_pairs.Failed(PairKey(attempt), now);
    std::lock_guard<std::mutex> lock(m_lock);
    // The check ended: its pending count is settled before the failure is added, so it is not
    // counted twice.
    Settled(&m_nameFailures);
    AddFailure(m_nameFailures, now, m_policy.forgetMs);
    Bound(m_networkFailures, attempt.network);
    Failures& network = m_networkFailures[attempt.network];
    Settled(&network);
    AddFailure(network, now, m_policy.forgetMs);
}

void LogonGate::Succeeded(const Attempt& attempt)
{
    m_pairs.Succeeded(PairKey(attempt));
    std::lock_guard<std::mutex> lock(m_lock);
    // The address's attempts are forgotten on success, so its later log-ons rank as a fresh
    // address; failure counts stay.
    m_hostScores.remove(attempt.host);
    Settled(&m_nameFailures);
    auto network = m_networkFailures.find(attempt.network);
    // find rather than operator[], so a success never creates a network entry.
    Settled(network == m_networkFailures.end() ? nullptr : &*network);
}

int LogonGate::Queued() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_entries.size());
}

bool LogonGate::TakeRequest(const QString& account, qint64 now, double perSecond, double burst)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests[account].Take(now, perSecond, burst);
}

} // namespace lxs
