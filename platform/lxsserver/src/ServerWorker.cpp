#include "ServerWorker.h"

#include "LxSProtocol.h"
#include "ServerAccounts.h"
#include "ServerEngine.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QSslSocket>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lxs
{
namespace
{

// How often held log-ons are looked at; the gate's steps are far longer.
constexpr int kHoldTickMs = 25;
// Every this many looks, whether their clients are still there.
constexpr int kClosedCheckTicks = 8;
constexpr int kAcceptRetryMs = 100;
// Connections taken from the listening socket per turn of the loop: a storm of them leaves the loop its turns
// for the connections it holds.
constexpr int kAcceptBatch = 16;
// A logged-on connection out of requests is read again after this while.
constexpr int kRequestPauseMs = 50;
// Requests a second of a connection that the account's share never holds back.
constexpr double kLightRequestsPerSecond = 4;
// Below this many connections at the peak, what they used is not worth handing back.
constexpr int kTrimFromPeak = 32;
constexpr int kTrimDelayMs = 200;
constexpr char kEvictedReason[] = "making room for a connection from a known address";

QHostAddress Unmapped(QHostAddress host)
{
    bool mapped = false;
    const quint32 v4 = host.toIPv4Address(&mapped);
    if (mapped)
        host = QHostAddress(v4);
    return host;
}

QHostAddress PeerHost(const QSslSocket* socket)
{
    return Unmapped(socket->peerAddress());
}

// The peer of an accepted descriptor, read before anything else is spent on it.
QByteArray DescriptorHost(qintptr descriptor)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof(peer);
    if (getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return QByteArray();
    return Unmapped(QHostAddress(reinterpret_cast<const sockaddr*>(&peer))).toString().toUtf8();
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
        // Another loop trimming hands back what this one freed too; this one tries again after it.
        if (!m_engine->TrimHeap()) {
            m_trim.start();
            return;
        }
        m_peak = m_connections.size();
    });
}

ServerWorker::~ServerWorker()
{
    // From here no other loop hands this one a connection to close.
    m_engine->Table().ForgetLoop(this);
    delete m_accept;
    close();
    for (const auto& held : m_held)
        m_engine->Gate().Withdraw(held.first);
    m_held.clear();
    const QList<QSslSocket*> sockets = m_connections.keys();
    for (QSslSocket* socket : sockets) {
        const Connection& conn = m_connections[socket];
        if (conn.half)
            m_engine->HandshakeEnded(conn.host);
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_connections.clear();
    m_byId.clear();
    CountHeld();
}

void ServerWorker::StartAccepting()
{
    // Qt's own accepting takes every waiting connection in one go.
    pauseAccepting();
    m_accept = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &ServerWorker::AcceptBatch);
}

void ServerWorker::AcceptBatch()
{
    const int listener = int(socketDescriptor());
    for (int i = 0; i < kAcceptBatch; ++i) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            incomingConnection(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        // Out of descriptors or memory: accept again once some have been given back.
        m_engine->LogRefusal(QByteArray(),
                             QStringLiteral("accepting paused: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        m_accept->setEnabled(false);
        QTimer::singleShot(kAcceptRetryMs, this, [this] { m_accept->setEnabled(true); });
        return;
    }
}

void ServerWorker::incomingConnection(qintptr descriptor)
{
    // A peer that closed while its connection waited to be taken (a flood fills the listening queue) is gone:
    // it holds no place and nothing is spent on it.
    pollfd closed{int(descriptor), POLLRDHUP, 0};
    if (::poll(&closed, 1, 0) > 0 && (closed.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        ::close(int(descriptor));
        return;
    }
    const QByteArray host = DescriptorHost(descriptor);
    const bool known = m_engine->Known().Contains(host);
    // Refused before any cryptography: a flood of unfinished handshakes costs the server next to nothing.
    if (host.isEmpty() || !m_engine->StartHandshake(host, known)) {
        ::close(int(descriptor));
        m_engine->LogRefusal(host, QStringLiteral("%1 refused before its handshake: too many unfinished handshakes")
                                       .arg(QString::fromUtf8(host)));
        return;
    }
    // Counted, or refused, before anything is spent on it.
    const LxSConnectionLimits& limits = m_engine->Limits();
    const ConnectionTable::Admission admission = m_engine->Table().Admit(
        this, host, known, limits.maxConnections, limits.maxPending, limits.maxPendingPerAddress);
    if (!admission.id) {
        ::close(int(descriptor));
        m_engine->HandshakeEnded(host);
        m_engine->LogRefusal(
            host, QStringLiteral("%1 refused: %2").arg(QString::fromUtf8(host), QLatin1String(admission.refusal)));
        return;
    }
    if (admission.dropHere)
        DropEvicted(admission.dropHere);
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        // Qt leaves a descriptor it could not take open (a peer that reset before we read its address).
        ::close(int(descriptor));
        m_engine->Table().Remove(admission.id);
        m_engine->HandshakeEnded(host);
        delete socket;
        return;
    }
    socket->setSslConfiguration(m_engine->TlsConfiguration());
    socket->setReadBufferSize(kLxSMaxLine + 2);
    Connection conn;
    conn.address = PeerText(socket);
    conn.host = host;
    conn.known = known;
    conn.id = admission.id;
    m_connections.insert(socket, conn);
    m_byId.insert(conn.id, socket);
    m_peak = std::max(m_peak, int(m_connections.size()));
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QSslSocket::bytesWritten, this, [this, socket] { OnWritten(socket); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] { OnWritten(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        auto it = m_connections.find(socket);
        if (it != m_connections.end() && it->half) {
            it->half = false;
            m_engine->HandshakeEnded(it->host);
        }
    });
    // The loop's timers run on the monotonic clock, after each bounded batch of ready sockets.
    QTimer::singleShot(limits.handshakeTimeoutMs, socket, [this, socket] {
        if (!socket->isEncrypted())
            Drop(socket, "no handshake in time");
    });
    QTimer::singleShot(limits.logonTimeoutMs, socket, [this, socket] {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->session != 0)
            return;
        // A held log-on gets its answer first.
        if (it->held)
            it->logonTimedOut = true;
        else
            Drop(socket, "no log-on in time");
    });
    socket->startServerEncryption();
}

void ServerWorker::Evict(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_evictedLock);
    m_evicted.push_back(id);
    // One call drops all that came meanwhile; it carries nothing, so that every id crosses under our own lock.
    if (m_evicted.size() == 1)
        QMetaObject::invokeMethod(this, "OnEvicted", Qt::QueuedConnection);
}

void ServerWorker::OnEvicted()
{
    std::vector<quint64> ids;
    {
        std::lock_guard<std::mutex> lock(m_evictedLock);
        ids.swap(m_evicted);
    }
    for (quint64 id : ids)
        DropEvicted(id);
}

void ServerWorker::DropEvicted(quint64 id)
{
    QSslSocket* socket = m_byId.value(id);
    auto it = m_connections.find(socket);
    if (!socket || it == m_connections.end())
        return;
    // A log-on waiting at the gate still gets its answer.
    if (it->held)
        ReplyLogon(socket, LxSClient::TryLater, kLxSErrTryLater);
    Drop(socket, kEvictedReason);
}

void ServerWorker::CountHeld()
{
    m_engine->AddHeld(int(m_held.size()) - m_countedHeld);
    m_countedHeld = int(m_held.size());
}

bool ServerWorker::TakeRequest(QSslSocket* socket, Connection& conn)
{
    const LxSConnectionLimits& limits = m_engine->Limits();
    const qint64 now = NeltaLogonThrottle::Now();
    const double perSecond = limits.requestsPerSecond;
    const bool withinOwn = conn.rate.Take(now, perSecond, 2 * perSecond, false);
    // A connection asking little (an operator's console keeping its session) is served whatever the account's other
    // sessions ask; the account's share holds back the busy ones.
    const bool light = withinOwn && conn.light.Take(now, kLightRequestsPerSecond, 2 * kLightRequestsPerSecond, false);
    if (withinOwn && (m_engine->Gate().TakeRequest(conn.account, now, limits.accountRequestsPerSecond,
                                                   2.0 * limits.accountRequestsPerSecond) ||
                      light)) {
        conn.rate.Take(now, perSecond, 2 * perSecond);
        conn.light.Take(now, kLightRequestsPerSecond, 2 * kLightRequestsPerSecond);
        return true;
    }
    // Nothing more is read meanwhile: the peer's sending stalls once the socket's buffer is full. One that
    // keeps sending faster than its own rate for as long as replies may take to drain is closed as a non-reader
    // is; waiting for the account's share never closes a session.
    if (!withinOwn && conn.rateSince == 0) {
        conn.rateSince = now;
    } else if (!withinOwn && now - conn.rateSince > limits.drainTimeoutMs) {
        Drop(socket, "requests faster than allowed for too long");
        return false;
    }
    if (!conn.rateWaiting) {
        conn.rateWaiting = true;
        QTimer::singleShot(kRequestPauseMs, socket, [this, socket] {
            auto it = m_connections.find(socket);
            if (it == m_connections.end())
                return;
            it->rateWaiting = false;
            OnReadyRead(socket);
        });
    }
    return false;
}

void ServerWorker::OnReadyRead(QSslSocket* socket)
{
    const int maxUnsent = m_engine->Limits().maxUnsentBytes;
    for (;;) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->held || it->rateWaiting)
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
            it->rateSince = 0;
            if (socket->bytesAvailable() > kLxSMaxLine)
                Drop(socket, "line too long");
            return;
        }
        if (it->session != 0 && !TakeRequest(socket, *it))
            return;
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
    LogonGate::Attempt& attempt = conn.attempt;
    attempt.host = conn.host;
    attempt.network = NetworkOf(conn.host);
    attempt.account = account;
    attempt.known = conn.known;
    attempt.tries = conn.failures;
    attempt.arrived = m_engine->Now();
    // Every log-on waits its turn at the gate, which answers at once when nothing stands in the way.
    conn.held = true;
    conn.heldPassword = password;
    conn.gateId = m_engine->Gate().Submit(this, attempt);
    m_held.emplace(conn.gateId, socket);
    CountHeld();
    if (!m_holdTick.isActive())
        m_holdTick.start();
    ReleaseHeld();
}

void ServerWorker::ReleaseHeld()
{
    if (++m_holdTicks % kClosedCheckTicks == 0)
        DropClosedHeld();
    const auto decisions = m_engine->Gate().Decide(this, m_engine->Now());
    std::vector<QSslSocket*> released;
    for (const auto& [id, state] : decisions) {
        auto held = m_held.find(id);
        if (held == m_held.end())
            continue;
        QSslSocket* socket = held->second;
        m_held.erase(held);
        auto conn = m_connections.find(socket);
        if (conn == m_connections.end())
            continue;
        conn->held = false;
        conn->gateId = 0;
        released.push_back(socket);
        Answer(socket, *conn, state);
    }
    if (m_held.empty())
        m_holdTick.stop();
    CountHeld();
    // Lines that came in meanwhile.
    for (QSslSocket* socket : released)
        OnReadyRead(socket);
}

void ServerWorker::Answer(QSslSocket* socket, Connection& conn, LogonGate::State state)
{
    const QString password = std::exchange(conn.heldPassword, QString());
    const qint64 waited = m_engine->Now() - conn.attempt.arrived;
    m_engine->NoteAnswer(waited);
    if (state == LogonGate::Granted) {
        Check(socket, conn, password, waited);
        return;
    }
    ReplyLogon(socket, LxSClient::TryLater, kLxSErrTryLater);
    m_engine->LogLogonRefusal(conn.host, Printable(conn.account),
                              QStringLiteral("log-on for account \"%1\" from %2 answered \"try later\" after %3 ms")
                                  .arg(Printable(conn.account), conn.address)
                                  .arg(waited));
    if (conn.logonTimedOut)
        Drop(socket, "no log-on in time");
}

void ServerWorker::Check(QSslSocket* socket, Connection& conn, const QString& password, qint64 waitedMs)
{
    const qint64 now = m_engine->Now();
    const QString& account = conn.account;
    m_engine->CountCheck();
    if (!ServerAccounts::Instance().Verify(account, password.toUtf8())) {
        m_engine->Gate().Failed(conn.attempt, now);
        m_engine->Table().Failed(conn.id);
        ++conn.failures;
        ReplyLogon(socket, LxSClient::Refused, kLxSErrRefused);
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
    m_engine->Gate().Succeeded(conn.attempt);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Another loop may have given this connection's place to a known address meanwhile: then it never logs on.
    const ConnectionTable::Logon logon = m_engine->Table().LogOn(conn.id, [&] {
        conn.session =
            m_engine->AddClient(conn.host, conn.address.toStdString(), account.toStdString(), time.toStdString());
        return conn.session != 0;
    });
    if (logon == ConnectionTable::Logon::Evicted) {
        ReplyLogon(socket, LxSClient::TryLater, kLxSErrTryLater);
        Drop(socket, kEvictedReason);
        return;
    }
    if (logon == ConnectionTable::Logon::Refused) {
        // The sessions there are stay: the newcomer may try again once one has ended.
        ReplyLogon(socket, LxSClient::TooManySessions, kLxSErrTooManySessions);
        m_engine->LogLogonRefusal(conn.host, Printable(account),
                                  QStringLiteral("log-on for account \"%1\" from %2 refused: too many sessions of the "
                                                 "account or from the address")
                                      .arg(Printable(account), conn.address));
        if (conn.logonTimedOut)
            Drop(socket, "no log-on in time");
        return;
    }
    m_engine->Known().LoggedOn(conn.host);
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

void ServerWorker::ReplyLogon(QSslSocket* socket, int result, const char* error)
{
    Reply(socket, {{QStringLiteral("op"), QStringLiteral("logon")},
                   {QStringLiteral("result"), result},
                   {QStringLiteral("error"), QLatin1String(error)}});
}

void ServerWorker::DropClosedHeld()
{
    std::vector<pollfd> watched;
    std::vector<QSslSocket*> sockets;
    for (const auto& held : m_held) {
        const qintptr fd = held.second->socketDescriptor();
        if (fd < 0)
            continue;
        watched.push_back({int(fd), POLLRDHUP, 0});
        sockets.push_back(held.second);
    }
    if (watched.empty() || ::poll(watched.data(), nfds_t(watched.size()), 0) <= 0)
        return;
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].revents & (POLLRDHUP | POLLHUP | POLLERR))
            Drop(sockets[i], "closed by its client while its log-on waited");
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
    m_byId.remove(conn.id);
    m_engine->Table().Remove(conn.id);
    if (conn.held) {
        m_held.erase(conn.gateId);
        m_engine->Gate().Withdraw(conn.gateId);
    }
    if (conn.half)
        m_engine->HandshakeEnded(conn.host);
    CountHeld();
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
