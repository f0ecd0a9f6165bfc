#pragma once

#include "LogonGate.h"

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <list>
#include <map>
#include <set>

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

    // Ends a logged-on session of this loop to make room for another log-on (from any loop).
    void EndSession(quint64 session, const char* reason);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection {
        QString address;
        QByteArray host;
        QString account;
        quint64 session = 0;
        // Accept order; the oldest connection not logged on makes room first.
        quint64 order = 0;
        int requests = 0;
        // Unsent replies over the bound: nothing more is read until they are below it again, and they must
        // drain completely within the drain time from when they first went over it.
        bool paused = false;
        bool draining = false;
        quint64 drains = 0;
        // A log-on waiting for its check; nothing more is read meanwhile, and it is never dropped to make room.
        bool held = false;
        quint64 gateId = 0;
        LogonGate::Attempt attempt;
        QString heldPassword;
        bool logonTimedOut = false;
        // An address an account logged on from lately: never dropped to make room.
        bool known = false;
        // Its TLS handshake has not finished yet.
        bool half = true;
        // Failed log-ons on this connection.
        int failures = 0;
        // Requests once logged on, at a steady rate (monotonic milliseconds).
        double tokens = -1;
        qint64 tokensAt = 0;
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
    void Drop(QSslSocket* socket, const char* reason);
    // Makes room for a new connection from host; false when every connection is logged on.
    // overTotal: the new connection's slot went over the total.
    bool MakeRoom(const QByteArray& host, bool known, bool overTotal);
    // The connection not logged on of the orders given that may make room: none held, none known, the one
    // with the most failures, then the oldest.
    QSslSocket* Victim(const std::set<quint64>& orders) const;
    void NotPending(const Connection& conn);
    void Count(int connections, int held);

    ServerEngine* m_engine;
    QHash<QSslSocket*, Connection> m_connections;
    // Connections not logged on, by accept order, and per address.
    std::map<quint64, QSslSocket*> m_pending;
    QHash<QByteArray, std::set<quint64>> m_pendingOf;
    quint64 m_nextOrder = 0;
    // Held log-ons by their id at the gate.
    std::map<quint64, QSslSocket*> m_held;
    QTimer m_holdTick;
    int m_counted = 0;
    int m_countedHeld = 0;
    // The heap goes back to the system once a crowd of connections has gone.
    int m_peak = 0;
    QTimer m_trim;
};

} // namespace lxs
