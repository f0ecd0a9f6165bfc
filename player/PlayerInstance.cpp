#include "PlayerInstance.h"

#include "NeltaDebug.h"
#include "SingleApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A handover: the mark, the length of what follows (4 bytes, big-endian), then the paths as the file system names
// them, each ended by a NUL (no path holds one). The owner answers kTaken once it took them.
constexpr char kMark[] = "NeltaPlayer names 1\n";
constexpr int kMarkBytes = sizeof kMark - 1;
constexpr char kTaken[] = "taken\n";
constexpr int kAnswerBytes = 16;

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

} // namespace

PlayerInstance::PlayerInstance(QObject* parent) : QObject(parent)
{
    const QString folder = RuntimeFolder();
    if (!folder.isEmpty())
        m_socketPath = QStringLiteral("%1/NeltaPlayer-%2.socket").arg(folder).arg(getuid());
    m_lock = std::make_unique<SingleApp>(QStringLiteral("NeltaPlayer"));
}

PlayerInstance::~PlayerInstance()
{
    if (m_server)
        m_server->close();
}

QString PlayerInstance::RuntimeFolder()
{
    // The folder the session names; without one, the one Qt makes in the temporary folder for this user.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QByteArray path = QFile::encodeName(folder);
    struct stat st = {};
    // The user's own folder, which no one else may enter (made so when it is the user's).
    if (folder.isEmpty() || ::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)) {
        NELTA_LOG(NELTA_DBG_WARNING, "no private runtime folder (%s): this player hands nothing over",
                  qUtf8Printable(folder));
        return QString();
    }
    return folder;
}

bool PlayerInstance::IsOwner() const
{
    return !m_lock->IsRunning();
}

bool PlayerInstance::HandOver(const QStringList& paths, int answerMs)
{
    if (m_socketPath.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    auto left = [&clock, answerMs] { return int(qMax<qint64>(0, answerMs - clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(left())) {
        NELTA_LOG(NELTA_DBG_WARNING, "the running player cannot be reached: %s", qUtf8Printable(socket.errorString()));
        return false;
    }
    const QByteArray message = Message(paths);
    if (message.size() > kMaxMessageBytes + kMarkBytes + 4) {
        NELTA_LOG(NELTA_DBG_WARNING, "too many names to hand over (%d bytes)", int(message.size()));
        return false;
    }
    socket.write(message);
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < kAnswerBytes && left() > 0) {
        const bool connected = socket.state() == QLocalSocket::ConnectedState;
        if (connected && socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(left());
        else if (socket.bytesAvailable() > 0 || (connected && socket.waitForReadyRead(left())))
            answer += socket.read(kAnswerBytes);
        else
            break;
    }
    if (answer != kTaken) {
        NELTA_LOG(NELTA_DBG_WARNING, "the running player did not take the names within %d ms", answerMs);
        return false;
    }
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
        if (m_openPeers >= kMaxOpenPeers || !PeerIsUser(peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        ++m_openPeers;
        peer->setReadBufferSize(kMaxMessageBytes + kMarkBytes + 4);
        connect(peer, &QObject::destroyed, this, [this] { --m_openPeers; });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadPeer(peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // A start hands its names over at once; one that does not is not waited for.
        QTimer::singleShot(kAnswerMs, peer, [peer] {
            peer->abort();
            peer->deleteLater();
        });
    }
}

void PlayerInstance::ReadPeer(QLocalSocket* peer)
{
    if (peer->bytesAvailable() < kMarkBytes + 4)
        return;
    const QByteArray head = peer->peek(kMarkBytes + 4);
    const auto* n = reinterpret_cast<const uchar*>(head.constData() + kMarkBytes);
    const quint32 size = quint32(n[0]) << 24 | quint32(n[1]) << 16 | quint32(n[2]) << 8 | n[3];
    if (!head.startsWith(QByteArray(kMark, kMarkBytes)) || size > quint32(kMaxMessageBytes)) {
        NELTA_LOG(NELTA_DBG_WARNING, "refused a handover that is not one");
        peer->abort();
        peer->deleteLater();
        return;
    }
    if (peer->bytesAvailable() < kMarkBytes + 4 + qint64(size))
        return;
    peer->skip(kMarkBytes + 4);
    const QByteArray body = peer->read(size);
    QStringList paths;
    for (const QByteArray& p : body.split('\0'))
        if (!p.isEmpty())
            paths << QFile::decodeName(p);
    disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
    NELTA_LOG(NELTA_DBG_NOTICE, "a later start handed over %d names", int(paths.size()));
    peer->write(kTaken);
    peer->flush();
    peer->disconnectFromServer();
    if (m_take)
        m_take(paths);
}
