#pragma once

#include "LogonGate.h"
#include "NeltaTokenBucket.h"

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <list>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class QSocketNotifier;
class QSslSocket;

namespace lxs
{

class ServerEngine;

// Lives on the server thread: accepts connections, runs the TLS handshake and the log-on protocol, and
// keeps every connection within the engine's limits (LxSConnectionLimits).
class ServerWorker : public QTcpServer
{
    Q_OBJECT
public:
    explicit ServerWorker(ServerEngine* engine);
    ~ServerWorker() override;

    // Once listening: takes connections a batch per turn of the loop.
    void StartAccepting();

    // From another loop, under the table's lock: a connection of this loop, not logged on, whose place a connection
    // from a known address took; this loop closes it on its next turn.
    void Evict(quint64 id);
    // The same for a connection of this loop, on this loop.
    void DropEvicted(quint64 id);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void AcceptBatch();
    Q_INVOKABLE void OnEvicted();

    struct Connection {
        QString address;
        QByteArray host;
        QString account;
        quint64 session = 0;
        // Its number in the engine's table of connections.
        quint64 id = 0;
        int requests = 0;
        // Unsent replies over the bound: nothing more is read until they are below it again, and they must
        // drain completely within the drain time from when they first went over it.
        bool paused = false;
        bool draining = false;
        quint64 drains = 0;
        // A log-on waiting for its check; nothing more is read meanwhile.
        bool held = false;
        quint64 gateId = 0;
        LogonGate::Attempt attempt;
        QString heldPassword;
        bool logonTimedOut = false;
        // An address an account logged on from lately.
        bool known = false;
        // Its TLS handshake has not finished yet.
        bool half = true;
        // Failed log-ons on this connection.
        int failures = 0;
        // Requests once logged on, at a steady rate (monotonic milliseconds), and those of a light user.
        NeltaTokenBucket rate;
        NeltaTokenBucket light;
        bool rateWaiting = false;
        // Since when it has had more requests waiting than its rate allows; too long closes it.
        qint64 rateSince = 0;
    };

    void OnReadyRead(QSslSocket* socket);
    void OnWritten(QSslSocket* socket);
    void OnDisconnected(QSslSocket* socket);
    void Handle(QSslSocket* socket, Connection& conn, const QByteArray& line);
    void Logon(QSslSocket* socket, Connection& conn, const QString& account, const QString& password);
    // Checks a log-on the throttle let through; waitedMs only for the log.
    void Check(QSslSocket* socket, Connection& conn, const QString& password, qint64 waitedMs);
    // Checks, or answers "try later" to, the held log-ons the gate decided on.
    void ReleaseHeld();
    void Answer(QSslSocket* socket, Connection& conn, LogonGate::State state);
    // False when a logged-on connection has to wait for its next request.
    bool TakeRequest(QSslSocket* socket, Connection& conn);
    void Reply(QSslSocket* socket, const QJsonObject& reply);
    void ReplyLogon(QSslSocket* socket, int result, const char* error);
    void Drop(QSslSocket* socket, const char* reason);
    // Held log-ons whose client went away: a held connection is not read, so its close would wait for the answer.
    void DropClosedHeld();
    void CountHeld();

    ServerEngine* m_engine;
    QSocketNotifier* m_accept = nullptr;
    QHash<QSslSocket*, Connection> m_connections;
    QHash<quint64, QSslSocket*> m_byId;
    // Held log-ons by their id at the gate.
    std::map<quint64, QSslSocket*> m_held;
    QTimer m_holdTick;
    int m_holdTicks = 0;
    int m_countedHeld = 0;
    // The heap goes back to the system once a crowd of connections has gone.
    int m_peak = 0;
    QTimer m_trim;
    // Connections other loops evicted, not closed yet.
    std::mutex m_evictedLock;
    std::vector<quint64> m_evicted;
};

} // namespace lxs
