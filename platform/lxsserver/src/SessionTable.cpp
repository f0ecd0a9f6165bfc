#include "SessionTable.h"

#include <algorithm>

namespace lxs
{

const SessionTable::Session* SessionTable::Idlest(const std::map<quint64, Session>& sessions, const Idle* idle,
                                                  int bound)
{
    if (!idle || idle->empty() || int(idle->size()) < std::max(1, bound))
        return nullptr;
    return &sessions.at(idle->begin()->second);
}

void SessionTable::Index(const Session& session)
{
    const std::pair<qint64, quint64> key(session.active, session.client.session);
    m_byAccount[session.client.account].insert(key);
    m_byAddress[session.host].insert(key);
}

void SessionTable::Unindex(const Session& session)
{
    const std::pair<qint64, quint64> key(session.active, session.client.session);
    const auto account = m_byAccount.find(session.client.account);
    if (account != m_byAccount.end() && account->second.erase(key) && account->second.empty())
        m_byAccount.erase(account);
    const auto address = m_byAddress.find(session.host);
    if (address != m_byAddress.end() && address->erase(key) && address->empty())
        m_byAddress.erase(address);
}

void SessionTable::Add(const Session& session)
{
    const auto [it, added] = m_sessions.emplace(session.client.session, session);
    if (added)
        Index(it->second);
}

bool SessionTable::Remove(quint64 session)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return false;
    Unindex(it->second);
    m_sessions.erase(it);
    return true;
}

void SessionTable::Touch(quint64 session, qint64 now)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end() || it->second.active == now)
        return;
    Unindex(it->second);
    it->second.active = now;
    Index(it->second);
}

const SessionTable::Session* SessionTable::IdlestOfAccount(const std::string& account, int bound) const
{
    const auto it = m_byAccount.find(account);
    return Idlest(m_sessions, it == m_byAccount.end() ? nullptr : &it->second, bound);
}

const SessionTable::Session* SessionTable::IdlestOfAddress(const QByteArray& host, int bound) const
{
    const auto it = m_byAddress.constFind(host);
    return Idlest(m_sessions, it == m_byAddress.constEnd() ? nullptr : &*it, bound);
}

const SessionTable::Session* SessionTable::IdlestOfBusiestAccount() const
{
    // The first in name order of equally busy accounts.
    const auto most = std::max_element(m_byAccount.begin(), m_byAccount.end(),
                                       [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    return most == m_byAccount.end() ? nullptr : Idlest(m_sessions, &most->second, 1);
}

void SessionTable::ForgetLoop(const ServerWorker* loop)
{
    for (auto& entry : m_sessions)
        if (entry.second.loop == loop)
            entry.second.loop = nullptr;
}

void SessionTable::Clients(std::list<LxSDTOClient>& out) const
{
    // Over the entries the list has: a console reading thousands of clients again reuses their memory instead of
    // freeing and allocating every text while the server waits for the lock.
    auto it = out.begin();
    for (const auto& entry : m_sessions) {
        if (it == out.end()) {
            out.push_back(entry.second.client);
            continue;
        }
        *it = entry.second.client;
        ++it;
    }
    out.erase(it, out.end());
}

void SessionTable::Clear()
{
    m_sessions.clear();
    m_byAccount.clear();
    m_byAddress.clear();
}

} // namespace lxs
