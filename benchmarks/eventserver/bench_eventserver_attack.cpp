// Memory attack on the event server: many loopback connections that never register, each sending the head
// of a 4 MiB frame and as much of its body as the server takes, then one byte every few seconds. Meanwhile a
// real device registers once a second. Prints the process's peak memory, how many attack connections the
// server still holds at the end, and the device's registration times.
// --head sets the frame length the attack claims (e.g. 200, a registration that never ends).
//   bench_eventserver_attack [--seconds 30] [--connections 300] [--trickle 4] [--head 4194304]
#include "DeviceClient.h"
#include "LxSEvent.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// Peak and current resident memory of this process in MiB.
void Memory(double* peak, double* now)
{
    QFile status(QStringLiteral("/proc/self/status"));
    *peak = *now = 0;
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            *peak = parts[1].toDouble() / 1024.0;
        else if (parts.size() >= 2 && parts[0] == "VmRSS:")
            *now = parts[1].toDouble() / 1024.0;
    }
}

int Connect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// False once the server has closed the connection.
bool Push(int fd, const char* data, size_t size)
{
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    char sink[256];
    const ssize_t r = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    return !(r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOpt("seconds", "How long the attack lasts.", "s", "30");
    const QCommandLineOption connectionsOpt("connections", "Attack connections.", "n", "300");
    const QCommandLineOption trickleOpt("trickle", "Seconds between the bytes each attack connection sends.", "s", "4");
    const QCommandLineOption headOpt("head", "Frame length the attack connections claim.", "bytes",
                                     QString::number(LxSE::MaxFrameLength));
    parser.addOptions({secondsOpt, connectionsOpt, trickleOpt, headOpt});
    parser.process(app);
    const int seconds = qBound(1, parser.value(secondsOpt).toInt(), 600);
    const int connections = qBound(1, parser.value(connectionsOpt).toInt(), 2000);
    const int trickleMs = qBound(1, parser.value(trickleOpt).toInt(), 60) * 1000;
    const quint32 head = qBound(2u, parser.value(headOpt).toUInt(), LxSE::MaxFrameLength);

    QTemporaryDir dir;
    qputenv("LXSEVENT_SECURITY_DIR", QFile::encodeName(dir.filePath("security")));
    LxSE::RegisterMsg device;
    device.name = "gate";
    device.user = "bench";
    const QString site = dir.filePath("site.xml");
    if (!WriteDemoSecurityFile(site, "bench", &device.password) || LxSEImportSecurityFile(site.toUtf8().constData())) {
        std::fprintf(stderr, "cannot set up the security file\n");
        return 1;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    if (!LxSEStart(port, 16, 1, 1000, dir.filePath("pic").toUtf8().constData(),
                   dir.filePath("dbs").toUtf8().constData())) {
        std::fprintf(stderr, "the event server did not start\n");
        return 1;
    }
    double peak = 0, now = 0;
    Memory(&peak, &now);
    std::printf("memory before the attack       %.0f MiB\n", now);

    // The head of a frame and a body that never completes it.
    QByteArray frame(4 + int(head) - 1, 'x');
    qToBigEndian<quint32>(head, frame.data());
    frame[4] = char(LxSE::CmdRegister);
    std::vector<int> fds;
    std::vector<size_t> sent;
    for (int i = 0; i < connections; ++i) {
        const int fd = Connect(port);
        if (fd >= 0) {
            fds.push_back(fd);
            sent.push_back(0);
        }
    }
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "attack connected at %s\n",
                     qPrintable(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    std::vector<qint64> registerMs;
    int refused = 0;
    qint64 nextTrickle = 0;
    qint64 nextDevice = 500;
    while (clock.elapsed() < seconds * 1000) {
        if (clock.elapsed() >= nextTrickle) {
            for (size_t i = 0; i < fds.size(); ++i) {
                if (fds[i] < 0)
                    continue;
                // First as much of the frame as the server takes, then one byte a turn.
                const size_t first = std::min<size_t>(256 * 1024, size_t(frame.size()) / 2);
                const size_t chunk = sent[i] < first ? first - sent[i] : 1;
                const size_t at = std::min(sent[i], size_t(frame.size()) - chunk);
                if (!Push(fds[i], frame.constData() + at, chunk)) {
                    ::close(fds[i]);
                    fds[i] = -1;
                    continue;
                }
                sent[i] += chunk;
            }
            nextTrickle = clock.elapsed() + trickleMs;
        }
        if (clock.elapsed() >= nextDevice) {
            DeviceClient client;
            QElapsedTimer took;
            took.start();
            const int result = client.Connect(QStringLiteral("127.0.0.1"), port) ? client.Register(device) : -1;
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::printf("  at %lld ms: registration %d in %lld ms\n", static_cast<long long>(clock.elapsed()),
                            result, static_cast<long long>(took.elapsed()));
            if (result == 0)
                registerMs.push_back(took.elapsed());
            else
                ++refused;
            client.Close();
            nextDevice = clock.elapsed() + 1000;
        }
        QThread::msleep(20);
    }
    const int open = int(std::count_if(fds.begin(), fds.end(), [](int fd) { return fd >= 0 && Push(fd, "x", 1); }));
    Memory(&peak, &now);
    std::sort(registerMs.begin(), registerMs.end());
    std::printf("attack connections             %d for %d s, one byte every %d s\n", int(fds.size()), seconds,
                trickleMs / 1000);
    std::printf("still held by the server       %d\n", open);
    std::printf("peak memory                    %.0f MiB (now %.0f MiB)\n", peak, now);
    if (!registerMs.empty())
        std::printf("device registrations           %d, median %lld ms, slowest %lld ms, refused %d\n",
                    int(registerMs.size()), static_cast<long long>(registerMs[registerMs.size() / 2]),
                    static_cast<long long>(registerMs.back()), refused);
    else
        std::printf("device registrations           none succeeded, refused %d\n", refused);
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    LxSEInvalidate();
    return 0;
}
