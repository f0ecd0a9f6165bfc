#include "LxSServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

// Client lines come straight from the network. Each input goes through the parser and then, as the
// lines of one client, to a running server on loopback, so the request handling (log-on, throttle,
// replies, drops) runs on it too. A ping after the input tells when the server has handled it.
namespace
{

const char kPassword[] = "s3cret";

struct Server {
    QTemporaryDir dir;
    void* handle = nullptr;
    quint16 port = 0;
    std::unique_ptr<QSslSocket> socket;

    Server()
    {
        LxSInitialize();
        LxSSetIdentityFile(QFile::encodeName(dir.filePath(QStringLiteral("identity.pem"))).constData());
        LxSSetDefaultPassword(kPassword);
        handle = LxSCreateServer(0);
        NeltaLogonPolicy policy;
        policy.freeFailures = 1000000;
        LxSSetLogonPolicy(handle, policy);
        // One connection takes every input in turn.
        LxSConnectionLimits limits;
        limits.maxRequestsBeforeLogon = 1 << 30;
        LxSSetConnectionLimits(handle, limits);
        if (LxSStartServer(handle) == 0)
            port = LxSServerPort(handle);
    }

    ~Server()
    {
        socket.reset();
        LxSReleaseServer(handle);
        LxSInvalidate();
    }

    QSslSocket* Connection()
    {
        if (socket && socket->state() == QAbstractSocket::ConnectedState && socket->isEncrypted())
            return socket.get();
        socket = std::make_unique<QSslSocket>();
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!socket->waitForEncrypted(5000))
            __builtin_trap();
        return socket.get();
    }

    // Sends the input and waits until the server answered the ping behind it or closed the connection.
    void Send(const QByteArray& input)
    {
        QSslSocket* s = Connection();
        s->write(input + "\n{\"op\":\"ping\"}\n");
        QByteArray seen;
        while (s->state() == QAbstractSocket::ConnectedState) {
            if (!s->waitForReadyRead(5000))
                break;
            seen += s->readAll();
            if (seen.endsWith("{\"op\":\"pong\"}\n"))
                return;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kLxSMaxLine) + 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    LxSRequest request;
    if (LxSParseRequest(input, &request) && request.op.isEmpty())
        __builtin_trap();
    static int argc = 1;
    static char name[] = "fuzz_lxsrequest_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Server server;
    if (server.port == 0)
        __builtin_trap();
    server.Send(input);
    return 0;
}
