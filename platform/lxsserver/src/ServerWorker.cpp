#include "ServerWorker.h"

#include "LxSProtocol.h"
#include "ServerAccounts.h"
#include "ServerEngine.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTimer>

namespace lxs
{
namespace
{

QHostAddress PeerHost(const QSslSocket* socket)
{
    QHostAddress host = socket->peerAddress();
    bool mapped = false;
    const quint32 v4 = host.toIPv4Address(&mapped);
    if (mapped)
        host = QHostAddress(v4);
    return host;
}

QString PeerText(const QSslSocket* socket)
{
    const QHostAddress host = PeerHost(socket);
    const QString port = QString::number(socket->peerPort());
    if (host.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(host.toString(), port);
    return host.toString() + QLatin1Char(':') + port;
}

// Account names come from the network: keep log lines one line long and short.
QString Printable(const QString& text)
{
    QString out;
    for (QChar c : text.left(64))
        out += c.isPrint() ? c : QChar(u'?');
    return out;
}

} // namespace

ServerWorker::ServerWorker(ServerEngine* engine) : m_engine(engine) {}

ServerWorker::~ServerWorker()
{
    close();
    const QList<QSslSocket*> sockets = m_connections.keys();
    for (QSslSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_connections.clear();
}

void ServerWorker::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(m_engine->TlsConfiguration());
    socket->setReadBufferSize(kLxSMaxLine + 2);
    m_connections.insert(socket, Connection{PeerText(socket), PeerHost(socket).toString().toUtf8(), QString(), 0});
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
    QTimer::singleShot(kLxSLogonTimeoutMs, socket, [this, socket] {
        auto it = m_connections.constFind(socket);
        if (it != m_connections.constEnd() && it->session == 0)
            Drop(socket, "no log-on in time");
    });
    socket->startServerEncryption();
}

void ServerWorker::OnReadyRead(QSslSocket* socket)
{
    while (m_connections.contains(socket)) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kLxSMaxLine)
                Drop(socket, "line too long");
            return;
        }
        const QByteArray line = socket->readLine(kLxSMaxLine + 2);
        if (line.size() > kLxSMaxLine + 1) {
            Drop(socket, "line too long");
            return;
        }
        Handle(socket, line);
    }
}

void ServerWorker::Handle(QSslSocket* socket, const QByteArray& line)
{
    Connection& conn = m_connections[socket];
    LxSRequest request;
    if (!LxSParseRequest(line, &request)) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("error")}, {QStringLiteral("error"), kLxSErrMalformed}});
        Drop(socket, "malformed message");
        return;
    }
    const QString& op = request.op;
    if (op == QLatin1String("logon")) {
        if (conn.session != 0) {
            Reply(socket, {{QStringLiteral("op"), op},
                           {QStringLiteral("result"), -2},
                           {QStringLiteral("error"), kLxSErrAlreadyLoggedOn}});
            return;
        }
        const QString& account = request.account;
        conn.account = account;
        NeltaLogonThrottle& throttle = m_engine->Throttle();
        const qint64 now = NeltaLogonThrottle::Now();
        const auto refuse = [&](const QString& why) {
            Reply(socket, {{QStringLiteral("op"), op},
                           {QStringLiteral("result"), -1},
                           {QStringLiteral("error"), kLxSErrRefused}});
            m_engine->LogRefusal(conn.host, QStringLiteral("log-on refused for account \"%1\" from %2: %3")
                                                .arg(Printable(account), conn.address, why));
        };
        // Not even checked while the address waits: guessing from there is slowed down.
        const qint64 wait = throttle.WaitMs(conn.host, now);
        if (wait > 0) {
            refuse(QStringLiteral("too many failed log-ons, waiting %1 ms").arg(wait));
            return;
        }
        if (account.isEmpty() || !ServerAccounts::Instance().Verify(account, request.password.toUtf8())) {
            throttle.Failed(conn.host, now);
            refuse(QStringLiteral("wrong account or password"));
            return;
        }
        throttle.Succeeded(conn.host);
        const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        conn.session = m_engine->AddClient(conn.address.toStdString(), account.toStdString(), time.toStdString());
        Reply(socket, {{QStringLiteral("op"), op},
                       {QStringLiteral("result"), 0},
                       {QStringLiteral("session"), QString::number(conn.session)}});
        m_engine->Log(QStringLiteral("%1 logged on as %2").arg(conn.address, Printable(account)));
        m_engine->Raise(kLxSEventUsers, nullptr);
    } else if (op == QLatin1String("logoff")) {
        Reply(socket, {{QStringLiteral("op"), op}, {QStringLiteral("result"), 0}});
        socket->disconnectFromHost();
    } else if (op == QLatin1String("ping")) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("pong")}});
    } else {
        Reply(socket,
              {{QStringLiteral("op"), op}, {QStringLiteral("result"), -3}, {QStringLiteral("error"), kLxSErrUnknown}});
    }
}

void ServerWorker::Reply(QSslSocket* socket, const QJsonObject& reply)
{
    socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
}

void ServerWorker::Drop(QSslSocket* socket, const char* reason)
{
    auto it = m_connections.constFind(socket);
    if (it != m_connections.constEnd())
        m_engine->LogRefusal(it->host, QStringLiteral("%1 (account \"%2\") dropped: %3")
                                           .arg(it->address, Printable(it->account), QLatin1String(reason)));
    // The refusal written just before still goes out; abort alone would throw it away.
    socket->flush();
    socket->abort();
    OnDisconnected(socket);
}

void ServerWorker::OnDisconnected(QSslSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const Connection conn = *it;
    m_connections.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    if (conn.session != 0 && m_engine->RemoveClient(conn.session)) {
        m_engine->Log(QStringLiteral("%1 logged off").arg(conn.address));
        m_engine->Raise(kLxSEventUsers, nullptr);
    }
}

} // namespace lxs
