#include "ServerWorker.h"

#include "LxSProtocol.h"
#include "ServerAccounts.h"
#include "ServerEngine.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lxs
{
namespace
{

// How often held log-ons are looked at; the throttle's waits are far longer.
constexpr int kHoldTickMs = 25;
// Below this many connections at the peak, what they used is not worth handing back.
constexpr int kTrimFromPeak = 32;
constexpr int kTrimDelayMs = 200;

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

qint64 Unsent(const QSslSocket* socket)
{
    return socket->bytesToWrite() + socket->encryptedBytesToWrite();
}

} // namespace

ServerWorker::ServerWorker(ServerEngine* engine) : m_engine(engine)
{
    m_holdTick.setInterval(kHoldTickMs);
    connect(&m_holdTick, &QTimer::timeout, this, &ServerWorker::ReleaseHeld);
    m_trim.setSingleShot(true);
    m_trim.setInterval(kTrimDelayMs);
    connect(&m_trim, &QTimer::timeout, this, [this] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        m_peak = m_connections.size();
    });
}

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
    m_engine->SetCounts(0, 0);
}

void ServerWorker::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QByteArray host = PeerHost(socket).toString().toUtf8();
    if (!MakeRoom(host)) {
        m_engine->LogRefusal(host, QStringLiteral("%1 refused: too many connections").arg(PeerText(socket)));
        socket->abort();
        delete socket;
        return;
    }
    const LxSConnectionLimits& limits = m_engine->Limits();
    socket->setSslConfiguration(m_engine->TlsConfiguration());
    socket->setReadBufferSize(kLxSMaxLine + 2);
    Connection conn;
    conn.address = PeerText(socket);
    conn.host = host;
    conn.order = ++m_nextOrder;
    m_connections.insert(socket, conn);
    m_pending.emplace(conn.order, socket);
    m_pendingOf[host].insert(conn.order);
    m_peak = std::max(m_peak, int(m_connections.size()));
    Counted();
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QSslSocket::bytesWritten, this, [this, socket] { OnWritten(socket); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] { OnWritten(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
    QTimer::singleShot(limits.handshakeTimeoutMs, socket, [this, socket] {
        if (!socket->isEncrypted())
            Drop(socket, "no handshake in time");
    });
    QTimer::singleShot(limits.logonTimeoutMs, socket, [this, socket] {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->session != 0)
            return;
        // A log-on the throttle holds is the server's delay: its answer decides.
        if (it->held)
            it->logonTimedOut = true;
        else
            Drop(socket, "no log-on in time");
    });
    socket->startServerEncryption();
}

bool ServerWorker::MakeRoom(const QByteArray& host)
{
    const LxSConnectionLimits& limits = m_engine->Limits();
    auto own = m_pendingOf.constFind(host);
    QSslSocket* victim = nullptr;
    const char* reason = nullptr;
    if (own != m_pendingOf.constEnd() && int(own->size()) >= limits.maxPendingPerAddress) {
        victim = m_pending.at(*own->begin());
        reason = "too many connections from its address";
    } else if (m_connections.size() >= limits.maxConnections) {
        // The busiest address gives up its oldest connection not logged on, so that a new one (the
        // operator's) always gets its turn however many a flood holds.
        const std::set<quint64>* busiest = nullptr;
        for (const std::set<quint64>& orders : qAsConst(m_pendingOf))
            if (!busiest || orders.size() > busiest->size())
                busiest = &orders;
        if (!busiest)
            return false;
        victim = m_pending.at(*busiest->begin());
        reason = "making room for a new connection";
    }
    if (victim)
        Drop(victim, reason);
    return true;
}

void ServerWorker::NotPending(const Connection& conn)
{
    if (m_pending.erase(conn.order) == 0)
        return;
    auto it = m_pendingOf.find(conn.host);
    if (it != m_pendingOf.end()) {
        it->erase(conn.order);
        if (it->empty())
            m_pendingOf.erase(it);
    }
}

void ServerWorker::Counted()
{
    m_engine->SetCounts(m_connections.size(), int(m_held.size()));
}

void ServerWorker::OnReadyRead(QSslSocket* socket)
{
    const int maxUnsent = m_engine->Limits().maxUnsentBytes;
    for (;;) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->held)
            return;
        if (Unsent(socket) > maxUnsent) {
            // Stop reading: the socket's read buffer fills to its bound and then the peer's sending stalls.
            it->paused = true;
            if (!it->draining) {
                it->draining = true;
                const quint64 drain = ++it->drains;
                QTimer::singleShot(m_engine->Limits().drainTimeoutMs, socket, [this, socket, drain] {
                    auto again = m_connections.constFind(socket);
                    if (again != m_connections.constEnd() && again->draining && again->drains == drain)
                        Drop(socket, "replies not read in time");
                });
            }
            return;
        }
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
        Handle(socket, *it, line);
    }
}

void ServerWorker::OnWritten(QSslSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const qint64 unsent = Unsent(socket);
    if (unsent == 0)
        it->draining = false;
    if (!it->paused || unsent > m_engine->Limits().maxUnsentBytes)
        return;
    it->paused = false;
    OnReadyRead(socket);
}

void ServerWorker::Handle(QSslSocket* socket, Connection& conn, const QByteArray& line)
{
    LxSRequest request;
    if (!LxSParseRequest(line, &request)) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("error")}, {QStringLiteral("error"), kLxSErrMalformed}});
        Drop(socket, "malformed message");
        return;
    }
    if (conn.session == 0 && ++conn.requests > m_engine->Limits().maxRequestsBeforeLogon) {
        Drop(socket, "too many requests before log-on");
        return;
    }
    const QString& op = request.op;
    if (op == QLatin1String("logon")) {
        Logon(socket, conn, request.account, request.password);
    } else if (op == QLatin1String("logoff")) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("logoff")}, {QStringLiteral("result"), 0}});
        socket->disconnectFromHost();
    } else if (op == QLatin1String("ping")) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("pong")}});
    } else {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("error")},
                       {QStringLiteral("result"), -3},
                       {QStringLiteral("error"), kLxSErrUnknown}});
    }
}

void ServerWorker::Logon(QSslSocket* socket, Connection& conn, const QString& account, const QString& password)
{
    if (conn.session != 0) {
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("logon")},
                       {QStringLiteral("result"), -2},
                       {QStringLiteral("error"), kLxSErrAlreadyLoggedOn}});
        return;
    }
    conn.account = account;
    const qint64 now = m_engine->Now();
    if (m_engine->AddressThrottle().WaitMs(conn.host, now) > 0 ||
        m_engine->AccountThrottle().WaitMs(account.toUtf8(), now) > 0) {
        // Held, not refused: a guesser sharing the operator's address or account only delays the operator.
        conn.held = true;
        conn.heldSince = now;
        conn.heldPassword = password;
        m_held.push_back(socket);
        Counted();
        if (!m_holdTick.isActive())
            m_holdTick.start();
        return;
    }
    Check(socket, conn, password, 0);
}

void ServerWorker::ReleaseHeld()
{
    // One at a time in arrival order: each failure lengthens the wait of those behind it, so many
    // connections guessing at once still get few checks; none waits longer than the longest delay.
    const qint64 now = m_engine->Now();
    const qint64 longest = m_engine->Policy().maxDelayMs;
    std::vector<QSslSocket*> released;
    for (auto it = m_held.begin(); it != m_held.end();) {
        QSslSocket* socket = *it;
        auto conn = m_connections.find(socket);
        if (conn == m_connections.end()) {
            it = m_held.erase(it);
            continue;
        }
        const qint64 waited = now - conn->heldSince;
        if (waited < longest && (m_engine->AddressThrottle().WaitMs(conn->host, now) > 0 ||
                                 m_engine->AccountThrottle().WaitMs(conn->account.toUtf8(), now) > 0)) {
            ++it;
            continue;
        }
        it = m_held.erase(it);
        conn->held = false;
        const QString password = std::exchange(conn->heldPassword, QString());
        released.push_back(socket);
        Check(socket, *conn, password, waited);
    }
    if (m_held.empty())
        m_holdTick.stop();
    Counted();
    // Lines that came in meanwhile.
    for (QSslSocket* socket : released)
        OnReadyRead(socket);
}

void ServerWorker::Check(QSslSocket* socket, Connection& conn, const QString& password, qint64 waitedMs)
{
    const qint64 now = m_engine->Now();
    const QString& account = conn.account;
    if (account.isEmpty() || !ServerAccounts::Instance().Verify(account, password.toUtf8())) {
        m_engine->AddressThrottle().Failed(conn.host, now);
        m_engine->AccountThrottle().Failed(account.toUtf8(), now);
        Reply(socket, {{QStringLiteral("op"), QStringLiteral("logon")},
                       {QStringLiteral("result"), -1},
                       {QStringLiteral("error"), kLxSErrRefused}});
        QString why = QStringLiteral("wrong account or password");
        if (waitedMs > 0)
            why += QStringLiteral(", checked after a wait of %1 ms").arg(waitedMs);
        m_engine->LogLogonRefusal(
            conn.host, Printable(account),
            QStringLiteral("log-on refused for account \"%1\" from %2: %3").arg(Printable(account), conn.address, why));
        if (conn.logonTimedOut)
            Drop(socket, "no log-on in time");
        return;
    }
    // The account's failures stay: a log-on by the operator must not hand guessers fresh tries.
    m_engine->AddressThrottle().Succeeded(conn.host);
    NotPending(conn);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    conn.session = m_engine->AddClient(conn.address.toStdString(), account.toStdString(), time.toStdString());
    Reply(socket, {{QStringLiteral("op"), QStringLiteral("logon")},
                   {QStringLiteral("result"), 0},
                   {QStringLiteral("session"), QString::number(conn.session)}});
    m_engine->LogLogon(conn.address, Printable(account));
    m_engine->Raise(kLxSEventUsers, nullptr);
}

void ServerWorker::Reply(QSslSocket* socket, const QJsonObject& reply)
{
    socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
}

void ServerWorker::Drop(QSslSocket* socket, const char* reason)
{
    auto it = m_connections.constFind(socket);
    if (it == m_connections.constEnd())
        return;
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
    NotPending(conn);
    if (conn.held)
        m_held.remove(socket);
    Counted();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (conn.session != 0 && m_engine->RemoveClient(conn.session)) {
        m_engine->Log(QStringLiteral("%1 logged off").arg(conn.address));
        m_engine->Raise(kLxSEventUsers, nullptr);
    }
    if (m_peak >= kTrimFromPeak && m_connections.size() * 2 <= m_peak && !m_trim.isActive())
        m_trim.start();
}

} // namespace lxs
