#pragma once

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

class QSslSocket;

namespace lxs
{

class ServerEngine;

// Lives on the server thread: accepts connections, runs the TLS handshake and the log-on protocol.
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
    };

    void OnReadyRead(QSslSocket* socket);
    void OnDisconnected(QSslSocket* socket);
    void Handle(QSslSocket* socket, const QByteArray& line);
    void Reply(QSslSocket* socket, const QJsonObject& reply);
    void Drop(QSslSocket* socket, const char* reason);

    ServerEngine* m_engine;
    QHash<QSslSocket*, Connection> m_connections;
};

} // namespace lxs
