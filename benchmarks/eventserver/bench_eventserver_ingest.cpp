// Event intake: 100 loopback devices send 5 000 events a second with 50 KB pictures for a while; prints the
// stored events per second, the largest and 99th-percentile time from sending an event to its acknowledgement
// (which the server sends once the row is committed), and checks that nothing was lost and the row cap held.
//   bench_eventserver_ingest [--seconds 10] [--devices 100] [--rate 5000] [--picture 51200] [--cap 20000]
#include "DeviceClient.h"
#include "LxSEvent.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{

struct Totals {
    std::mutex lock;
    std::vector<qint64> latenciesUs;
    qint64 sent = 0;
    qint64 stored = 0;
    qint64 busy = 0;
    qint64 failed = 0;
};

// An event frame as its head and the picture every event shares, sent together without copying the picture.
struct Pending {
    QByteArray head;
    QByteArray picture;
    int size() const { return head.size() + picture.size(); }
};

// The head of an event frame whose picture follows it: the picture length ends the frame's fixed part.
QByteArray EventHead(LxSE::EventMsg event, int pictureSize)
{
    event.picture.clear();
    QByteArray head = LxSE::EncodeEvent(event);
    qToBigEndian<quint32>(quint32(head.size() - 4 + pictureSize), head.data());
    qToBigEndian<quint32>(quint32(pictureSize), head.data() + head.size() - 4);
    return head;
}

// One raw, non-blocking connection; the benchmark's own side must stay light so it measures the server.
struct RawDevice {
    int fd = -1;
    // Whole frames waiting to go out, and how much of the first one went already; a growing backlog is
    // never copied or moved as a whole.
    std::deque<Pending> outbox;
    int sentBytes = 0;
    LxSE::FrameReader reader;
    std::unordered_map<quint32, qint64> pending;
    quint32 seq = 0;
};

bool SendAll(int fd, const QByteArray& bytes)
{
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool Connect(RawDevice& d, quint16 port, const QByteArray& name, const QByteArray& secret)
{
    d.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (d.fd < 0 || ::connect(d.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    LxSE::RegisterMsg reg;
    reg.name = name;
    reg.user = "bench";
    reg.password = secret;
    if (!SendAll(d.fd, LxSE::EncodeRegister(reg)))
        return false;
    uint8_t command = 0;
    QByteArray body;
    while (d.reader.Next(&command, &body) != LxSE::FrameReader::Frame) {
        char* room = nullptr;
        const ssize_t n = ::read(d.fd, room, size_t(d.reader.Room(4096, &room)));
        d.reader.Commit(int(qMax<ssize_t>(n, 0)));
        if (n <= 0)
            return false;
    }
    int32_t result = -1;
    if (command != LxSE::CmdRegisterReply || !LxSE::DecodeRegisterReply(body, &result) || result != 0)
        return false;
    return ::fcntl(d.fd, F_SETFL, ::fcntl(d.fd, F_GETFL) | O_NONBLOCK) == 0;
}

void RunDevices(int first, int count, quint16 port, QByteArray secret, double ratePerThread, int seconds,
                int pictureSize, Totals* totals, std::atomic<int>* ready, int threads)
{
    std::vector<RawDevice> devices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!Connect(devices[size_t(i)], port, QByteArray("bench-") + QByteArray::number(first + i), secret)) {
            std::fprintf(stderr, "device %d could not register\n", first + i);
            ++*ready;
            return;
        }
    }
    ++*ready;
    while (ready->load() < threads)
        std::this_thread::yield();

    QByteArray picture(pictureSize, 'p');
    if (pictureSize >= 2) {
        picture[0] = char(0xff);
        picture[1] = char(0xd8);
    }
    std::vector<qint64> latencies;
    qint64 sent = 0, stored = 0, busy = 0, failed = 0, answered = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 sendUntil = qint64(seconds) * 1000;
    size_t next = 0;
    std::vector<pollfd> fds(devices.size());
    for (;;) {
        const qint64 now = clock.elapsed();
        if (now < sendUntil) {
            const qint64 due = qint64(double(now) * ratePerThread / 1000.0) - sent;
            for (qint64 n = 0; n < due; ++n) {
                RawDevice& d = devices[next++ % devices.size()];
                LxSE::EventMsg event;
                event.seq = ++d.seq;
                event.code = 1;
                event.text = "bench";
                d.pending[event.seq] = clock.nsecsElapsed() / 1000;
                d.outbox.push_back({EventHead(event, picture.size()), picture});
                ++sent;
            }
        } else if (answered == sent || now > sendUntil + 60000) {
            break;
        }
        for (size_t i = 0; i < devices.size(); ++i) {
            fds[i].fd = devices[i].fd;
            fds[i].events = short(POLLIN | (devices[i].outbox.empty() ? 0 : POLLOUT));
            fds[i].revents = 0;
        }
        ::poll(fds.data(), nfds_t(fds.size()), 1);
        const qint64 at = clock.nsecsElapsed() / 1000;
        for (size_t i = 0; i < devices.size(); ++i) {
            RawDevice& d = devices[i];
            while ((fds[i].revents & POLLOUT) && !d.outbox.empty()) {
                const Pending& frame = d.outbox.front();
                iovec parts[2];
                int count = 0;
                const int headSize = frame.head.size();
                if (d.sentBytes < headSize)
                    parts[count++] = {const_cast<char*>(frame.head.constData()) + d.sentBytes,
                                      size_t(headSize - d.sentBytes)};
                const int pictureDone = qMax(0, d.sentBytes - headSize);
                if (pictureDone < frame.picture.size())
                    parts[count++] = {const_cast<char*>(frame.picture.constData()) + pictureDone,
                                      size_t(frame.picture.size() - pictureDone)};
                msghdr message{};
                message.msg_iov = parts;
                message.msg_iovlen = size_t(count);
                const ssize_t n = ::sendmsg(d.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0)
                    break;
                d.sentBytes += int(n);
                if (d.sentBytes < frame.size())
                    break;
                d.outbox.pop_front();
                d.sentBytes = 0;
            }
            if (!(fds[i].revents & POLLIN))
                continue;
            char* room = nullptr;
            const ssize_t n = ::read(d.fd, room, size_t(d.reader.Room(65536, &room)));
            d.reader.Commit(int(qMax<ssize_t>(n, 0)));
            uint8_t command = 0;
            QByteArray body;
            while (d.reader.Next(&command, &body) == LxSE::FrameReader::Frame) {
                uint32_t seq = 0;
                int32_t result = 0;
                if (command != LxSE::CmdEventAck || !LxSE::DecodeEventAck(body, &seq, &result))
                    continue;
                const auto it = d.pending.find(seq);
                if (it == d.pending.end())
                    continue;
                ++answered;
                if (result == 0) {
                    ++stored;
                    latencies.push_back(at - it->second);
                } else if (result == LxSE::ResultBusy) {
                    ++busy;
                } else {
                    ++failed;
                }
                d.pending.erase(it);
            }
        }
    }
    for (RawDevice& d : devices)
        ::close(d.fd);
    std::lock_guard<std::mutex> guard(totals->lock);
    totals->sent += sent;
    totals->stored += stored;
    totals->busy += busy;
    totals->failed += failed + (sent - answered);
    totals->latenciesUs.insert(totals->latenciesUs.end(), latencies.begin(), latencies.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOpt("seconds", "Sending time.", "s", "10");
    const QCommandLineOption devicesOpt("devices", "Devices.", "n", "100");
    const QCommandLineOption rateOpt("rate", "Events per second, all devices together.", "n", "5000");
    const QCommandLineOption pictureOpt("picture", "Picture bytes per event.", "bytes", "51200");
    const QCommandLineOption capOpt("cap", "MaxEventRows.", "rows", "20000");
    parser.addOptions({secondsOpt, devicesOpt, rateOpt, pictureOpt, capOpt});
    parser.process(app);
    const int seconds = qMax(1, parser.value(secondsOpt).toInt());
    const int devices = qBound(1, parser.value(devicesOpt).toInt(), 1000);
    const int rate = qMax(1, parser.value(rateOpt).toInt());
    const int pictureSize = qBound(0, parser.value(pictureOpt).toInt(), int(LxSE::MaxPictureLength));
    const quint32 cap = parser.value(capOpt).toUInt();

    QTemporaryDir dir;
    qputenv("LXSEVENT_SECURITY_DIR", QFile::encodeName(dir.filePath("security")));
    QByteArray secret;
    const QString securityFile = dir.filePath("site.xml");
    if (!WriteDemoSecurityFile(securityFile, "bench", &secret) ||
        LxSEImportSecurityFile(securityFile.toUtf8().constData()) != 0) {
        std::fprintf(stderr, "cannot set up the security file\n");
        return 1;
    }
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QString pic = dir.filePath("pic");
    const QString dbs = dir.filePath("dbs");
    if (!LxSEStart(port, quint16(qMin(devices, 65535)), 7, cap, pic.toUtf8().constData(), dbs.toUtf8().constData())) {
        std::fprintf(stderr, "the event server did not start\n");
        return 1;
    }

    const int threads = qMin(4, devices);
    Totals totals;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    int first = 0;
    QElapsedTimer wall;
    wall.start();
    for (int t = 0; t < threads; ++t) {
        const int count = devices / threads + (t < devices % threads ? 1 : 0);
        workers.emplace_back(RunDevices, first, count, port, secret, double(rate) / threads, seconds, pictureSize,
                             &totals, &ready, threads);
        first += count;
    }
    for (std::thread& w : workers)
        w.join();
    const double elapsed = wall.elapsed() / 1000.0;
    LxSEStop(port);

    std::vector<qint64>& lat = totals.latenciesUs;
    std::sort(lat.begin(), lat.end());
    const double maxMs = lat.empty() ? 0 : lat.back() / 1000.0;
    const double p99Ms = lat.empty() ? 0 : lat[size_t(double(lat.size() - 1) * 0.99)] / 1000.0;
    const QString db = QDir(dbs).filePath("TamsuEvents.db");
    const qint64 rows = EventDbScalar(db, "SELECT COUNT(*) FROM events");
    const qint64 maxId = EventDbScalar(db, "SELECT MAX(id) FROM events");
    qint64 pictures = 0;
    for (const QString& day : QDir(pic).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        pictures += QDir(QDir(pic).filePath(day)).entryList(QDir::Files).size();

    std::printf("devices %d, target %d events/s, picture %d bytes, %d s of sending, cap %u rows\n", devices, rate,
                pictureSize, seconds, cap);
    std::printf("sent %lld, stored %lld, busy %lld, lost or failed %lld\n", totals.sent, totals.stored, totals.busy,
                totals.failed);
    std::printf("stored events per second: %.0f (over %.1f s including the final acknowledgements)\n",
                totals.stored / elapsed, elapsed);
    std::printf("insert latency (send to committed acknowledgement): max %.1f ms, p99 %.1f ms\n", maxMs, p99Ms);
    std::printf("database rows %lld (cap %u), highest id %lld, picture files %lld\n", rows, cap, maxId, pictures);
    const bool noLoss = totals.stored == totals.sent && maxId == totals.sent;
    // One picture file per row kept, and none at all when the events carried no picture.
    const bool capHeld = rows == qMin<qint64>(totals.sent, cap) && pictures == (pictureSize > 0 ? rows : 0);
    std::printf("no loss: %s, cap held: %s\n", noLoss ? "yes" : "NO", capHeld ? "yes" : "NO");
    return noLoss && capHeld ? 0 : 2;
}
