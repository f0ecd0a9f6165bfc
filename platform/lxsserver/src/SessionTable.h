#pragma once

#include "LxSDTOClient.h"

#include <QByteArray>
#include <QHash>

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace lxs
{

class ServerWorker;

// The logged-on sessions, in log-on order, with each account's and each address's sessions ordered from the
// idlest, so that finding the one to end costs the same at ten thousand sessions as at ten. Not locked: the
// engine guards it.
class SessionTable
{
public:
    struct Session {
        LxSDTOClient client;
        QByteArray host;
        ServerWorker* loop = nullptr;
        qint64 active = 0;
    };

    // The session's number is its client's.
    void Add(const Session& session);
    bool Remove(quint64 session);
    // A request of the session at now: it is not idle.
    void Touch(quint64 session, qint64 now);
    // The idlest session of the account, or of the address, when they hold bound or more (a bound below one
    // counts as one); else null.
    const Session* IdlestOfAccount(const std::string& account, int bound) const;
    const Session* IdlestOfAddress(const QByteArray& host, int bound) const;
    // The idlest session of the account holding the most; null when there is none.
    const Session* IdlestOfBusiestAccount() const;
    // The loop is going away: its sessions keep no pointer to it.
    void ForgetLoop(const ServerWorker* loop);
    void Clients(std::list<LxSDTOClient>& out) const;
    size_t Size() const { return m_sessions.size(); }
    void Clear();

private:
    // Last activity and session number: the first is the idlest, the oldest of equally idle ones.
    using Idle = std::set<std::pair<qint64, quint64>>;
    static const Session* Idlest(const std::map<quint64, Session>& sessions, const Idle* idle, int bound);
    void Unindex(const Session& session);
    void Index(const Session& session);

    std::map<quint64, Session> m_sessions;
    std::map<std::string, Idle> m_byAccount;
    QHash<QByteArray, Idle> m_byAddress;
};

} // namespace lxs
