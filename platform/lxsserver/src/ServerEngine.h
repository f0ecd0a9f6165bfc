#pragma once

#include "LogonHistory.h"
#include "LxSServer.h"
#include "NeltaDebug.h"
#include "NeltaLogonThrottle.h"
#include "NeltaRefusalLog.h"
#include "ServerCertificate.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LxSDTOClient.h"

namespace lxs
{

class ServerWorker;

// One management server: a TLS listener on its own thread. Events go to the attached sinks on that
// thread; a sink never runs after it was detached or the server was stopped.
class ServerEngine
{
public:
    using Sink = std::function<int(unsigned code, const QString* text)>;

    ServerEngine(quint16 port, const NeltaLogonPolicy& policy, const LxSConnectionLimits& limits);
    ~ServerEngine();
    ServerEngine(const ServerEngine&) = delete;
    ServerEngine& operator=(const ServerEngine&) = delete;

    // 0 when listening; negative when the identity cannot be had (-2) or the port cannot be bound (-3).
    int Start();
    int Stop();
    quint16 Port() const { return m_boundPort; }

    int Attach(const void* key, Sink sink);
    int Detach(const void* key);

    void OnlineClients(std::list<LxSDTOClient>& out) const;
    int ExportCertificate(const QString& path) const;
    // A new certificate when the one in use ends within marginDays: 1 renewed, 0 not due, -1 failed.
    int RenewCertificate(int marginDays);
    // What a new connection's handshake uses; follows a renewed certificate.
    QSslConfiguration TlsConfiguration() const;

    // Called by the worker on the server thread.
    void Raise(unsigned code, const QString* text);
    // Also written to the debug log at that level.
    void Log(const QString& text, int level = NELTA_DBG_INFO);
    // A refusal of a peer at host, logged as a warning unless its network's refusals are being summarised.
    void LogRefusal(const QByteArray& host, const QString& text);
    // A refused log-on also counts in the account's summary in the log-on history.
    void LogLogonRefusal(const QByteArray& host, const QString& account, const QString& text);
    void LogLogon(const QString& address, const QString& account);
    // Writes the summaries of refusals whose period ended.
    void FlushRefusals();
    qint64 RefusalPeriodMs() const { return m_refusals.PeriodMs(); }
    // Failed log-ons per address and per account.
    NeltaLogonThrottle& AddressThrottle() { return m_throttle; }
    NeltaLogonThrottle& AccountThrottle() { return m_accountThrottle; }
    const NeltaLogonPolicy& Policy() const { return m_policy; }
    const LxSConnectionLimits& Limits() const { return m_limits; }
    // Milliseconds of the clock the throttles and summaries use (SetClock).
    qint64 Now() const { return m_clock(); }
    // Connections open now, logged on or not, and log-ons the throttle holds; for tests.
    int Connections() const { return m_connections.load(); }
    int HeldLogons() const { return m_heldLogons.load(); }
    void SetCounts(int connections, int heldLogons)
    {
        m_connections = connections;
        m_heldLogons = heldLogons;
    }
    quint64 AddClient(const std::string& address, const std::string& account, const std::string& time);
    bool RemoveClient(quint64 session);

private:
    class Thread;

    quint16 m_port;
    quint16 m_boundPort = 0;
    bool m_running = false;
    mutable std::mutex m_tlsMutex;
    ServerIdentity m_identity;
    QSslConfiguration m_tls;
    const NeltaLogonPolicy m_policy;
    LxSConnectionLimits m_limits;
    const std::function<qint64()> m_clock;
    NeltaLogonThrottle m_throttle;
    NeltaLogonThrottle m_accountThrottle;
    NeltaRefusalLog m_refusals;
    // Touched on the server thread only.
    LogonHistory m_history;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_heldLogons{0};
    Thread* m_thread = nullptr;

    std::recursive_mutex m_sinkMutex;
    std::vector<std::pair<const void*, Sink>> m_sinks;
    std::atomic<bool> m_silenced{true};

    mutable std::mutex m_clientMutex;
    std::map<quint64, LxSDTOClient> m_clients;
    quint64 m_nextSession = 0;
};

// Library-wide settings of the engine.
void SetIdentityPath(const QString& path);
QString IdentityPath();
void SetLogonPolicy(const NeltaLogonPolicy& policy);
NeltaLogonPolicy LogonPolicy();
void SetConnectionLimits(const LxSConnectionLimits& limits);
LxSConnectionLimits ConnectionLimits();
// The clock of servers created afterwards (milliseconds, monotonic); empty: NeltaLogonThrottle::Now.
// Tests drive the throttle's waits with their own.
void SetClock(std::function<qint64()> clock);

} // namespace lxs
