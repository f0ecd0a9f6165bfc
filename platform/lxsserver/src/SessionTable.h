#pragma once

#include "LxSDTOClient.h"

#include <QByteArray>
#include <QHash>

#include <list>
#include <map>
#include <string>

namespace lxs
{

// The logged-on sessions, in log-on order, with how many each account and each address holds. Not locked: the
// engine guards it.
class SessionTable
{
public:
    struct Session {
        LxSDTOClient client;
        QByteArray host;
    };

    // The session's number is its client's.
    void Add(const Session& session);
    bool Remove(quint64 session);
    int OfAccount(const std::string& account) const;
    int OfAddress(const QByteArray& host) const;
    void Clients(std::list<LxSDTOClient>& out) const;
    size_t Size() const { return m_sessions.size(); }
    void Clear();

private:
    std::map<quint64, Session> m_sessions;
    std::map<std::string, int> m_ofAccount;
    QHash<QByteArray, int> m_ofAddress;
};

} // namespace lxs
