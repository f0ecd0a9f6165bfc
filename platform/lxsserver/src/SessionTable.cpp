#include "SessionTable.h"

namespace lxs
{

void SessionTable::Add(const Session& session)
{
    if (!m_sessions.emplace(session.client.session, session).second)
        return;
    ++m_ofAccount[session.client.account];
    ++m_ofAddress[session.host];
}

bool SessionTable::Remove(quint64 session)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return false;
    const auto account = m_ofAccount.find(it->second.client.account);
    if (account != m_ofAccount.end() && --account->second <= 0)
        m_ofAccount.erase(account);
    const auto address = m_ofAddress.find(it->second.host);
    if (address != m_ofAddress.end() && --*address <= 0)
        m_ofAddress.erase(address);
    m_sessions.erase(it);
    return true;
}

int SessionTable::OfAccount(const std::string& account) const
{
    const auto it = m_ofAccount.find(account);
    return it == m_ofAccount.end() ? 0 : it->second;
}

int SessionTable::OfAddress(const QByteArray& host) const
{
    return m_ofAddress.value(host);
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
    m_ofAccount.clear();
    m_ofAddress.clear();
}

} // namespace lxs
