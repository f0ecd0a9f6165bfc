/*
 * Keeps one map of every connection by number and two indexes of those not logged on, ordered by
 * Rank: one across all loops and one per address. Admit, Failed, LogOn, Remove and ForgetLoop each
 * take m_lock. They call Unindex before changing an entry's ranked fields or erasing it, and Index
 * after, so the indexes stay in step with the map. Eviction takes the first element of an index,
 * which is the worst by Rank.
 */
#include "ConnectionTable.h"

#include <algorithm>

namespace lxs
{

void ConnectionTable::Index(quint64 id, const Entry& entry)
{
    if (!entry.pending)
        return;
    m_worst.insert(RankOf(id, entry));
    // operator[] makes the address's set on its first pending connection; Unindex erases it once
    // empty, so every key here holds at least one rank.
    m_pendingOf[entry.host].insert(RankOf(id, entry));
}

void ConnectionTable::Unindex(quint64 id, const Entry& entry)
{
    if (!entry.pending)
        return;
    // The rank is rebuilt from the entry's current fields, so it matches what Index inserted only
    // while failures and pending are unchanged: callers unindex first.
    m_worst.erase(RankOf(id, entry));
    auto of = m_pendingOf.find(entry.host);
    if (of != m_pendingOf.end() && of->erase(RankOf(id, entry)) && of->empty())
        m_pendingOf.erase(of);
}

ConnectionTable::Admission ConnectionTable::Admit(ServerWorker* loop, const QByteArray& host, bool known,
                                                  int maxConnections, int maxPending, int maxPendingPerAddress)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Admission out;
    const std::set<Rank>* from = nullptr;
    const auto own = m_pendingOf.constFind(host);
    // std::max(1, …) turns a zero or negative limit into 1. The per-address bound is checked
    // first: with a limit of 3 and 3 pending from the host, the victim comes from that host's own
    // set even when the totals have room.
    if (own != m_pendingOf.constEnd() && int(own->size()) >= std::max(1, maxPendingPerAddress)) {
        out.refusal = "too many connections from its address";
        // A guesser sharing a known address gives up its own connections.
        from = &*own;
    } else if (int(m_entries.size()) >= std::max(1, maxConnections) || int(m_worst.size()) >= std::max(1, maxPending)) {
        out.refusal = "too many connections";
        // When every connection is logged on, m_worst is empty and there is no victim, so even a
        // known address is refused.
        from = m_worst.empty() ? nullptr : &m_worst;
    }
    // A stranger over a bound is refused; a known newcomer only when nothing can make room.
    if (out.refusal && (!known || !from))
        return out;
    if (from) {
        // begin() is the worst: false (stranger) sorts before true, then -failures ascending (most
        // failures first), then the lower, older id; e.g. (false,-2,7) before (false,-1,3) before
        // (true,-5,1).
        const quint64 victim = std::get<2>(*from->begin());
        const auto it = m_entries.find(victim);
        Unindex(victim, it->second);
        ServerWorker* victimLoop = it->second.loop;
        m_entries.erase(it);
        // The admitting loop closes its own victim from dropHere; another loop's victim goes to
        // m_evict while the lock is still held.
        if (victimLoop == loop)
            out.dropHere = victim;
        else
            m_evict(victimLoop, victim);
    }
    // A known newcomer that made room is admitted, so the refusal set above is cleared.
    out.refusal = nullptr;
    // Pre-increment starts numbers at 1, keeping 0 free for "refused" and "none".
    out.id = ++m_nextId;
    Entry& entry = m_entries[out.id];
    entry.loop = loop;
    entry.host = host;
    entry.known = known;
    Index(out.id, entry);
    return out;
}

void ConnectionTable::Failed(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    Unindex(id, it->second);
    ++it->second.failures;
    Index(id, it->second);
}

ConnectionTable::Logon ConnectionTable::LogOn(quint64 id, const std::function<bool()>& addSession)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return Logon::Evicted;
    // addSession runs under m_lock, so no Admit on another loop can evict this connection between
    // the lookup and the session being made.
    if (!addSession())
        return Logon::Refused;
    Unindex(id, it->second);
    // Cleared after Unindex, so the entry stays in m_entries and Size but leaves both indexes for
    // good.
    it->second.pending = false;
    return Logon::Done;
}

bool ConnectionTable::Remove(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return false;
    Unindex(id, it->second);
    m_entries.erase(it);
    return true;
}

void ConnectionTable::ForgetLoop(const ServerWorker* loop)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.loop != loop) {
            ++it;
            continue;
        }
        Unindex(it->first, it->second);
        // Entries of a loop going away are dropped without m_evict.
        it = m_entries.erase(it);
    }
}

int ConnectionTable::Size() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_entries.size());
}

int ConnectionTable::Pending() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Every pending entry sits in m_worst exactly once, so its size is the pending count.
    return int(m_worst.size());
}

} // namespace lxs
