#pragma once

#include <QByteArray>
#include <QHash>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace lxs
{

class ServerWorker;

// Every connection the server's event loops hold, so that the total, the connections not logged on and those
// per address stay within their bounds across all loops. A newcomer over either bound is refused; one from a known
// address instead takes the place of the worst connection not logged on: a stranger's before a known address's,
// then the one with the most failed log-ons, then the oldest, on whatever loop it is. A logged-on session never
// makes room. Thread-safe.
class ConnectionTable
{
public:
    // Called under the table's lock for a connection of another loop that has to give its place up: that loop
    // is alive meanwhile (a loop going away calls ForgetLoop first).
    using Evict = std::function<void(ServerWorker* loop, quint64 id)>;
    explicit ConnectionTable(Evict evict) : m_evict(std::move(evict)) {}

    struct Admission {
        // The new connection's number; 0 when it is refused.
        quint64 id = 0;
        // A connection of the admitting loop that gave its place up, to be closed by it; 0 when none.
        quint64 dropHere = 0;
        // Why it was refused.
        const char* refusal = nullptr;
    };
    Admission Admit(ServerWorker* loop, const QByteArray& host, bool known, int maxConnections, int maxPending,
                    int maxPendingPerAddress);
    // A failed log-on on the connection: it ranks worse.
    void Failed(quint64 id);
    enum class Logon { Done, Evicted, Refused };
    // Logs the connection on when it still holds its place, as one step against every other loop's admissions:
    // addSession makes the session (false: refused, the connection stays as it was). A connection evicted before
    // gets Evicted and no session; once logged on it stays counted and never makes room.
    Logon LogOn(quint64 id, const std::function<bool()>& addSession);
    // The connection closed; false when it had given its place up already.
    bool Remove(quint64 id);
    void ForgetLoop(const ServerWorker* loop);
    int Size() const;
    int Pending() const;

private:
    // From the worst: strangers first, then more failures, then older.
    using Rank = std::tuple<bool, int, quint64>;
    struct Entry {
        ServerWorker* loop = nullptr;
        QByteArray host;
        bool known = false;
        int failures = 0;
        bool pending = true;
    };
    static Rank RankOf(quint64 id, const Entry& entry) { return Rank(entry.known, -entry.failures, id); }
    void Index(quint64 id, const Entry& entry);
    void Unindex(quint64 id, const Entry& entry);

    mutable std::mutex m_lock;
    const Evict m_evict;
    std::map<quint64, Entry> m_entries;
    std::set<Rank> m_worst;
    QHash<QByteArray, std::set<Rank>> m_pendingOf;
    quint64 m_nextId = 0;
};

} // namespace lxs
