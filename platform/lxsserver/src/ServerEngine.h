#pragma once

#include "ConnectionTable.h"
#include "KnownAddresses.h"
#include "LogonGate.h"
#include "LogonHistory.h"
#include "LxSServer.h"
#include "NeltaDebug.h"
#include "NeltaLogonThrottle.h"
#include "NeltaRefusalLog.h"
#include "ServerCertificate.h"
#include "SessionTable.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LxSDTOClient.h"

namespace lxs
{

class ServerWorker;

// One management server: a TLS listener shared by a few event loops on threads of their own, each owning
// the connections it accepted, so that no one thread runs every handshake. Events go to the attached sinks
// on those threads; a sink never runs after it was detached or the server was stopped. Its log-on policy,
// limits and clock are its own, set while it is stopped.
class ServerEngine
{
public:
    using Sink = std::function<int(unsigned code, const QString* text)>;

    // The shipped policy (LxSDefaultLogonPolicy) and limits.
    explicit ServerEngine(quint16 port);
    ~ServerEngine();
    ServerEngine(const ServerEngine&) = delete;
    ServerEngine& operator=(const ServerEngine&) = delete;

    // 0 when listening; negative when the identity cannot be had (-2) or the port cannot be bound (-3).
    int Start();
    int Stop();
    quint16 Port() const { return m_boundPort; }
    // Apply from the next start; -1 while the server runs.
    int SetPolicy(const NeltaLogonPolicy& policy);
    int SetLimits(const LxSConnectionLimits& limits);
    // Milliseconds, monotonic; empty: NeltaLogonThrottle::Now. Tests drive the throttle's waits with their own.
    int SetClock(std::function<qint64()> clock);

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
    qint64 RefusalPeriodMs() const { return m_refusals->PeriodMs(); }
    LogonGate& Gate() { return *m_gate; }
    KnownAddresses& Known() { return *m_known; }
    const NeltaLogonPolicy& Policy() const { return m_policy; }
    const LxSConnectionLimits& Limits() const { return m_limits; }
    // Milliseconds of the clock the gate and summaries use (SetClock).
    qint64 Now() const { return m_clock(); }

    // A new connection from host, before its handshake: false when it is refused at once because too many
    // handshakes are unfinished and its address or network holds several of them. Known addresses pass.
    bool StartHandshake(const QByteArray& host, bool known);
    void HandshakeEnded(const QByteArray& host);
    int HalfHandshakes() const;

    // Connections open now, logged on or not, log-ons waiting at the gate, and passwords checked; for tests.
    int Connections() const { return m_table.Size(); }
    int HeldLogons() const { return m_heldLogons.load(); }
    qint64 Checked() const { return m_checked.load(); }
    void AddHeld(int heldLogons) { m_heldLogons += heldLogons; }
    void CountCheck() { ++m_checked; }
    // A log-on answered this long after it was read; the slowest and how many took longer than kLxSAnswerMs.
    void NoteAnswer(qint64 ms);
    qint64 SlowestAnswerMs() const { return m_slowestAnswer.load(); }
    qint64 LateAnswers() const { return m_lateAnswers.load(); }
    // Every connection of every loop.
    ConnectionTable& Table() { return m_table; }
    // Hands the heap's free memory back to the system, one loop at a time: the trim walks every thread's heap and
    // holds each while it does. False when another loop is at it.
    bool TrimHeap();

    // A new session; 0 when the account, or the address, holds its bound of sessions already: the newcomer is
    // refused, no session makes room.
    quint64 AddClient(const QByteArray& host, const std::string& address, const std::string& account,
                      const std::string& time);
    bool RemoveClient(quint64 session);

private:
    class Thread;

    quint16 m_port;
    quint16 m_boundPort = 0;
    bool m_running = false;
    std::vector<Thread*> m_threads;
    mutable std::mutex m_tlsMutex;
    ServerIdentity m_identity;
    QSslConfiguration m_tls;
    NeltaLogonPolicy m_policy;
    // As set; m_limits is what the running server uses (its total filled in from the descriptor limit).
    LxSConnectionLimits m_wanted;
    LxSConnectionLimits m_limits;
    std::function<qint64()> m_clock;
    // Made anew for each policy; they keep what they learnt across a stop and a start.
    std::unique_ptr<LogonGate> m_gate;
    std::unique_ptr<KnownAddresses> m_known;
    std::unique_ptr<NeltaRefusalLog> m_refusals;
    std::unique_ptr<LogonHistory> m_history;
    ConnectionTable m_table;
    std::atomic<int> m_heldLogons{0};
    std::atomic<qint64> m_checked{0};
    std::atomic<qint64> m_slowestAnswer{0};
    std::atomic<qint64> m_lateAnswers{0};
    std::mutex m_trimMutex;

    // Unfinished handshakes, in all and per address and network.
    mutable std::mutex m_halfMutex;
    int m_half = 0;
    QHash<QByteArray, int> m_halfOf;
    QHash<QByteArray, int> m_halfOfNetwork;
    quint64 m_draw = 0;

    std::recursive_mutex m_sinkMutex;
    std::vector<std::pair<const void*, Sink>> m_sinks;
    std::atomic<bool> m_silenced{true};

    mutable std::mutex m_clientMutex;
    SessionTable m_clients;
    quint64 m_nextSession = 0;
};

// Where the identity of servers started afterwards is kept.
void SetIdentityPath(const QString& path);
QString IdentityPath();

} // namespace lxs
