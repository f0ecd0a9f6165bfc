/*
 * Single-instance guard for the console. The constructor builds a socket path in a private folder
 * from the executable's file name and probes it for up to 500 ms; an answer means another instance
 * owns the name. Otherwise it listens there itself, with access limited to the user, clearing a
 * leftover socket file once if needed. Each incoming knock is counted, its input drained and
 * dropped, and it is closed on disconnect or after kKnockLifetimeMs, with at most kMaxOpenKnocks
 * open at once.
 */
#include "SingleApp.h"

#include "NeltaCore.h"
#include "PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace NeltaServerApp
{
namespace
{

QString SocketPath(const QString& fileName)
{
    // A bare name would be placed in the shared temporary folder, where another user could listen first.
    const QString dir = INFRA::PrivateFolder(QStringLiteral("NeltaServer"));
    // Empty when no private folder exists; the constructor then skips both the probe and the
    // server.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(fileName);
}

} // namespace

SingleApp::SingleApp(QObject* parent) : QObject(parent)
{
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    m_serverName = SocketPath(fileName);
    if (m_serverName.isEmpty()) {
        // Without a folder of the user's own the console runs unguarded rather than not at all.
        NELTA_LOG(NELTA_DBG_ERROR, "no private folder for the socket of %s", qUtf8Printable(fileName));
        return;
    }
    {
        // Scoped so the probe connection is closed before this instance tries to listen.
        QLocalSocket probe;
        probe.connectToServer(m_serverName, QIODevice::ReadWrite);
        // Blocks the constructor for up to 500 ms; any failure, including a stale socket file with
        // no listener, counts as no other instance.
        m_running = probe.waitForConnected(500);
    }
    if (m_running)
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApp::NewLocalConnection);
    // AddressInUse here means a leftover socket file with no listener, since the probe failed; the
    // file is removed and listen is tried once more.
    if (!m_server->listen(m_serverName) && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
}

SingleApp::~SingleApp() = default;

QString SingleApp::GetAppName() const
{
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that only starts with a dot whole; "NeltaServer.exe" gives
    // "NeltaServer", "a.b.c" gives "a.b".
    return dot > 0 ? fileName.left(dot) : fileName;
}

void SingleApp::NewLocalConnection()
{
    // Takes every pending connection in one slot call.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Beyond the limit a knock is aborted at once and never counted.
        if (m_openKnocks >= kMaxOpenKnocks) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openKnocks;
        // Whatever a knock sends is read in small bounded pieces and dropped; it never holds the loop.
        socket->setReadBufferSize(kMaxKnockBytes);
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            char sink[kMaxKnockBytes];
            while (socket->read(sink, sizeof sink) > 0) {
            }
        });
        // The count drops when the socket is destroyed, by whichever path deletes it, so it always
        // matches the live counted sockets.
        connect(socket, &QObject::destroyed, this, [this] { --m_openKnocks; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context object, so the callback is dropped if the socket was
        // already destroyed by a disconnect.
        QTimer::singleShot(kKnockLifetimeMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

bool IsSilentStart(const QStringList& arguments)
{
    // {"NeltaServer", "-s"} is true; {"NeltaServer", "-s", "x"} and {"NeltaServer"} are false.
    return arguments.size() == 2 &&
           (arguments.at(1) == QLatin1String("-s") || arguments.at(1) == QLatin1String("--silent"));
}

} // namespace NeltaServerApp
