#pragma once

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
        // A log-on waiting for the throttle; nothing more is read meanwhile.
        bool held = false;
        qint64 heldSince = 0;
        QString heldPassword;
        bool logonTimedOut = false;
    };

    void OnReadyRead(QSslSocket* socket);
    void OnWritten(QSslSocket* socket);
    void OnDisconnected(QSslSocket* socket);
    void Handle(QSslSocket* socket, Connection& conn, const QByteArray& line);
    void Logon(QSslSocket* socket, Connection& conn, const QString& account, const QString& password);
    // Checks a log-on the throttle let through; waitedMs only for the log.
    void Check(QSslSocket* socket, Connection& conn, const QString& password, qint64 waitedMs);
    void ReleaseHeld();
    void Reply(QSslSocket* socket, const QJsonObject& reply);
    void Drop(QSslSocket* socket, const char* reason);
    // Makes room for a new connection from host; false when every connection is logged on.
    bool MakeRoom(const QByteArray& host);
    void NotPending(const Connection& conn);
    void Counted();

    ServerEngine* m_engine;
    QHash<QSslSocket*, Connection> m_connections;
    // Connections not logged on, by accept order, and per address.
    std::map<quint64, QSslSocket*> m_pending;
    QHash<QByteArray, std::set<quint64>> m_pendingOf;
    quint64 m_nextOrder = 0;
    // Held log-ons in arrival order, each checked once the throttle lets it through.
    std::list<QSslSocket*> m_held;
    QTimer m_holdTick;
    // The heap goes back to the system once a crowd of connections has gone.
    int m_peak = 0;
    QTimer m_trim;
};

} // namespace lxs
