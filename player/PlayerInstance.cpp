#include "PlayerInstance.h"

#include "NeltaDebug.h"
#include "PrivateFolder.h"
#include "SingleApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A handover: the mark, the length of what follows (4 bytes, big-endian), then the paths as the file system names
// them, each ended by a NUL (no path holds one). The owner answers kReady; the start, still waiting, kGo; the owner,
// having taken them, kTaken.
constexpr char kMark[] = "NeltaPlayer names 1\n";
constexpr int kMarkBytes = sizeof kMark - 1;
constexpr char kReady[] = "ready\n";
constexpr char kGo[] = "go\n";
constexpr int kGoBytes = sizeof kGo - 1;
constexpr char kTaken[] = "taken\n";
constexpr int kAnswerBytes = 16;
// After its "go" a start waits this long for the owner's word; an owner that says nothing still holds the names
// and takes them when it runs again, so the start does not open them too.
constexpr int kTakenMs = 10000;

QByteArray Message(const QStringList& paths)
{
    QByteArray body;
    for (const QString& p : paths)
        body += QFile::encodeName(p) + '\0';
    QByteArray out(kMark, kMarkBytes);
    const quint32 n = quint32(body.size());
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
    return out + body;
}

// Whether the peer runs as this user (the folder's mode already keeps others out; this says so for sure).
bool PeerIsUser(const QLocalSocket* peer)
{
    struct ucred cred = {};
    socklen_t size = sizeof cred;
    return getsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           cred.uid == getuid();
}

// One line of an answer, written until the connection ends or ms have passed; "" when none came.
QByteArray ReadAnswer(QLocalSocket* socket, int ms, bool* closed)
{
    QElapsedTimer clock;
    clock.start();
    auto left = [&clock, ms] { return int(qMax<qint64>(0, ms - clock.elapsed())); };
    QByteArray answer;
    *closed = false;
    while (!answer.contains('\n') && answer.size() < kAnswerBytes) {
        const bool connected = socket->state() == QLocalSocket::ConnectedState;
        if (socket->bytesAvailable() > 0) {
            answer += socket->read(kAnswerBytes - answer.size());
        } else if (!connected) {
            *closed = true;
            break;
        } else if (left() == 0) {
            break;
        } else if (socket->bytesToWrite() > 0) {
            socket->waitForBytesWritten(left());
        } else {
            socket->waitForReadyRead(left());
        }
    }
    return answer;
}

} // namespace

PlayerInstance::PlayerInstance(QObject* parent) : QObject(parent)
{
    const QString folder = RuntimeFolder();
    if (!folder.isEmpty())
        m_socketPath = QStringLiteral("%1/NeltaPlayer-%2.socket").arg(folder).arg(getuid());
    // The lock beside the socket: a name in a shared folder could be made first by another user.
    m_lock = std::make_unique<SingleApp>(QStringLiteral("NeltaPlayer"), nullptr, folder);
}

PlayerInstance::~PlayerInstance()
{
    if (m_server)
        m_server->close();
}

QString PlayerInstance::RuntimeFolder()
{
    return INFRA::PrivateFolder(QStringLiteral("NeltaPlayer"));
}

bool PlayerInstance::IsOwner() const
{
    return !m_lock->IsRunning();
}

bool PlayerInstance::HandOver(const QStringList& paths, int answerMs)
{
    if (m_socketPath.isEmpty())
        return false;
    const QByteArray message = Message(paths);
    if (message.size() > kMaxMessageBytes + kMarkBytes + 4) {
        NELTA_LOG(NELTA_DBG_WARNING, "too many names to hand over (%d bytes)", int(message.size()));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(answerMs)) {
        NELTA_LOG(NELTA_DBG_WARNING, "the running player cannot be reached: %s", qUtf8Printable(socket.errorString()));
        return false;
    }
    socket.write(message);
    bool closed = false;
    const QByteArray ready = ReadAnswer(&socket, int(qMax<qint64>(0, answerMs - clock.elapsed())), &closed);
    if (ready != kReady) {
        // Closing our end tells the owner to drop the names: this start opens them itself.
        NELTA_LOG(NELTA_DBG_WARNING, "the running player did not answer within %d ms", answerMs);
        socket.abort();
        return false;
    }
    socket.write(kGo, kGoBytes);
    // From here the owner decides: it takes the names, or closes without taking them.
    const QByteArray taken = ReadAnswer(&socket, kTakenMs, &closed);
    if (taken != kTaken && closed) {
        NELTA_LOG(NELTA_DBG_WARNING, "the running player did not take the names");
        return false;
    }
    if (taken != kTaken)
        NELTA_LOG(NELTA_DBG_WARNING, "the running player holds the names but has not said so within %d ms", kTakenMs);
    else
        NELTA_LOG(NELTA_DBG_NOTICE, "%d names handed to the running player", int(paths.size()));
    return true;
}

bool PlayerInstance::Listen(std::function<void(const QStringList& paths)> take)
{
    if (m_socketPath.isEmpty())
        return false;
    m_take = std::move(take);
    // Without the lock nobody can say whether a socket there is alive: it is asked. With it, a socket there is
    // the leftover of an owner that died, and is taken over.
    if (!m_lock->IsHolding()) {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(kAnswerMs)) {
            NELTA_LOG(NELTA_DBG_WARNING, "another player listens at %s: this one does not",
                      qUtf8Printable(m_socketPath));
            return false;
        }
    }
    if (QFileInfo::exists(m_socketPath) && QLocalServer::removeServer(m_socketPath))
        NELTA_LOG(NELTA_DBG_NOTICE, "took over the socket a player left: %s", qUtf8Printable(m_socketPath));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxOpenPeers);
    connect(m_server, &QLocalServer::newConnection, this, &PlayerInstance::OnNewConnection);
    if (!m_server->listen(m_socketPath)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot listen at %s: %s", qUtf8Printable(m_socketPath),
                  qUtf8Printable(m_server->errorString()));
        return false;
    }
    return true;
}

void PlayerInstance::OnNewConnection()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (!PeerIsUser(peer) || (m_peers.size() >= kMaxOpenPeers && !DropLongestSilent())) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        Peer& state = m_peers[peer];
        state.arrival = ++m_arrivals;
        peer->setReadBufferSize(kMaxMessageBytes + kMarkBytes + 4);
        connect(peer, &QObject::destroyed, this, [this, peer] { m_peers.remove(peer); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadPeer(peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // A start hands its names over and says "go" at once; one that does not is not waited for. What came
        // before the deadline still counts, however late this loop gets to it.
        state.deadline = new QTimer(peer);
        state.deadline->setSingleShot(true);
        connect(state.deadline, &QTimer::timeout, this, [this, peer] {
            ReadPeer(peer);
            if (m_peers.contains(peer))
                DropPeer(peer);
        });
        state.deadline->start(kAnswerMs);
    }
}

bool PlayerInstance::DropLongestSilent()
{
    while (true) {
        QLocalSocket* oldest = nullptr;
        quint64 arrival = 0;
        for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
            if (!it->offered && (!oldest || it->arrival < arrival)) {
                oldest = it.key();
                arrival = it->arrival;
            }
        if (!oldest)
            return false;
        // What it sent and this loop has not read yet counts: a start that wrote its names is no silent peer.
        oldest->waitForReadyRead(0);
        ReadPeer(oldest);
        const auto it = m_peers.constFind(oldest);
        if (it != m_peers.cend() && !it->offered) {
            NELTA_LOG(NELTA_DBG_NOTICE, "dropped a peer that has not handed over, to make room");
            DropPeer(oldest);
            return true;
        }
        if (m_peers.size() < kMaxOpenPeers)
            return true;
    }
}

void PlayerInstance::DropPeer(QLocalSocket* peer)
{
    m_peers.remove(peer);
    disconnect(peer, nullptr, this, nullptr);
    peer->abort();
    peer->deleteLater();
}

void PlayerInstance::ReadPeer(QLocalSocket* peer)
{
    const auto it = m_peers.find(peer);
    if (it == m_peers.end())
        return;
    if (it->offered) {
        if (peer->bytesAvailable() < kGoBytes)
            return;
        if (peer->read(kGoBytes) != QByteArray(kGo, kGoBytes)) {
            NELTA_LOG(NELTA_DBG_WARNING, "refused a handover that was not confirmed");
            DropPeer(peer);
            return;
        }
        const QStringList paths = it->paths;
        it->deadline->stop();
        m_peers.erase(it);
        disconnect(peer, nullptr, this, nullptr);
        NELTA_LOG(NELTA_DBG_NOTICE, "a later start handed over %d names", int(paths.size()));
        peer->write(kTaken);
        peer->disconnectFromServer();
        if (m_take)
            m_take(paths);
        return;
    }
    if (peer->bytesAvailable() < kMarkBytes + 4)
        return;
    const QByteArray head = peer->peek(kMarkBytes + 4);
    const auto* n = reinterpret_cast<const uchar*>(head.constData() + kMarkBytes);
    const quint32 size = quint32(n[0]) << 24 | quint32(n[1]) << 16 | quint32(n[2]) << 8 | n[3];
    if (!head.startsWith(QByteArray(kMark, kMarkBytes)) || size > quint32(kMaxMessageBytes)) {
        NELTA_LOG(NELTA_DBG_WARNING, "refused a handover that is not one");
        DropPeer(peer);
        return;
    }
    if (peer->bytesAvailable() < kMarkBytes + 4 + qint64(size))
        return;
    peer->skip(kMarkBytes + 4);
    const QByteArray body = peer->read(size);
    for (const QByteArray& p : body.split('\0'))
        if (!p.isEmpty())
            it->paths << QFile::decodeName(p);
    it->offered = true;
    peer->write(kReady);
    peer->flush();
    // a "go" that came with the names (none does; a start waits for the answer) is read at once
    ReadPeer(peer);
}
