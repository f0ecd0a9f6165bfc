// nelta_device_sim: demo devices for the event server, on loopback by default.
//   nelta_device_sim --security <file> [--port 8432] [--host 127.0.0.1] [--devices 5] [--interval 3000]
//                    [--picture] [--account name] [--count n]
//   nelta_device_sim --make-security <file> [--account name]   (writes a random account file once)
#include "DeviceClient.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
// Set by the signal handler and read by every device thread; being atomic, the change is seen
// without a lock.
std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop = true;
}

// Builds a small JPEG whose background hue depends on the device (index * 47 mod 360: device 1 is
// hue 47, device 2 is 94). A white bar moves with seq (x = seq * 7 mod 140, so seq 21 gives x 7),
// so successive pictures differ and the 20-pixel bar stays inside the 160-pixel width.
QByteArray Snapshot(int device, quint32 seq)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((device * 47) % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(int(seq * 7 % 140), 40, 20, 40, Qt::white);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return jpeg;
}

void RunDevice(int index, QString host, quint16 port, QByteArray user, QByteArray secret, int interval, bool picture,
               int count)
{
    // Device types cycle by index, so five devices use each of the five types once and index 5
    // starts over.
    static const int types[] = {0, 1, 2, 50, 51};
    LxSE::RegisterMsg reg;
    reg.type = types[index % 5];
    // Names count from 1 with two-digit padding: index 0 becomes DemoDevice-01 and index 11
    // becomes DemoDevice-12.
    reg.name = QStringLiteral("DemoDevice-%1").arg(index + 1, 2, 10, QLatin1Char('0')).toUtf8();
    reg.user = user;
    reg.password = secret;
    DeviceClient client;
    quint32 seq = 0;
    // Each thread reconnects on its own. A failed connect is retried after 2 s and a refused
    // registration after 5 s, and a connection lost later is caught by IsConnected on the next
    // pass.
    while (!g_stop) {
        if (!client.IsConnected()) {
            if (!client.Connect(host, port, 3000)) {
                QThread::msleep(2000);
                continue;
            }
            const int result = client.Register(reg);
            std::printf("%s: register -> %d\n", reg.name.constData(), result);
            std::fflush(stdout);
            if (result != LxSE::ResultOk) {
                client.Close();
                QThread::msleep(5000);
                continue;
            }
        }
        LxSE::EventMsg event;
        // seq keeps counting across reconnects. From seq 1 the code cycles 2, 3, 4, 1 and the zone
        // cycles 2, 3, 1.
        event.seq = ++seq;
        event.code = int(seq % 4) + 1;
        event.time = QDateTime::currentMSecsSinceEpoch();
        event.text = QStringLiteral("motion in zone %1").arg(seq % 3 + 1).toUtf8();
        if (picture)
            event.picture = Snapshot(index, seq);
        client.Send(event);
        std::vector<std::pair<quint32, qint32>> acks;
        // Waits out the interval in 200 ms polls so a stop signal is seen within about 200 ms. A
        // failed Poll ends the wait early, and the next pass reconnects if the socket is down.
        for (int waited = 0; waited < interval && !g_stop; waited += 200)
            if (!client.Poll(200, &acks))
                break;
        // With count n the device stops right after sending its nth event, whether or not it was
        // acknowledged.
        if (count > 0 && int(seq) >= count)
            break;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo devices for the event server"));
    parser.addHelpOption();
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Server address."), QStringLiteral("host"),
                                     QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                     QStringLiteral("8432"));
    const QCommandLineOption devicesOpt(QStringLiteral("devices"), QStringLiteral("Number of devices."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption intervalOpt(QStringLiteral("interval"), QStringLiteral("Milliseconds between events."),
                                         QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption countOpt(QStringLiteral("count"), QStringLiteral("Events per device (0: no end)."),
                                      QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption pictureOpt(QStringLiteral("picture"), QStringLiteral("Send a snapshot with each event."));
    const QCommandLineOption securityOpt(QStringLiteral("security"), QStringLiteral("Security file with the account."),
                                         QStringLiteral("file"));
    const QCommandLineOption makeOpt(QStringLiteral("make-security"),
                                     QStringLiteral("Write a random security file unless it exists."),
                                     QStringLiteral("file"));
    const QCommandLineOption accountOpt(QStringLiteral("account"), QStringLiteral("Account name."),
                                        QStringLiteral("name"), QStringLiteral("demo-device"));
    parser.addOptions(
        {hostOpt, portOpt, devicesOpt, intervalOpt, countOpt, pictureOpt, securityOpt, makeOpt, accountOpt});
    parser.process(app);

    // This is a separate mode that sends no events. It returns 0 without writing when the file
    // already exists.
    if (parser.isSet(makeOpt)) {
        const QString path = parser.value(makeOpt);
        if (QFileInfo::exists(path))
            return 0;
        if (!WriteDemoSecurityFile(path, parser.value(accountOpt), nullptr)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(path));
        return 0;
    }
    QByteArray user, secret;
    // The account name is passed only when --account was given; otherwise its default is ignored
    // and the file's first account is used.
    if (!parser.isSet(securityOpt) ||
        !ReadDeviceAccount(parser.value(securityOpt), parser.isSet(accountOpt) ? parser.value(accountOpt) : QString(),
                           &user, &secret)) {
        std::fprintf(stderr, "give --security with a valid security file holding the account\n");
        return 2;
    }
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    const int devices = parser.value(devicesOpt).toInt();
    // The port must parse and lie in 1..65535, and devices must be 1..1000. A non-number for
    // --devices gives 0, which is rejected.
    if (!ok || port == 0 || port > 65535 || devices < 1 || devices > 1000) {
        std::fprintf(stderr, "bad --port or --devices\n");
        return 2;
    }
    // Handlers are installed before the threads start, so a signal stops every device after its
    // current wait step.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::vector<std::thread> threads;
    // Each thread gets its own copies of host, account and secret, and the interval is raised to
    // at least 100 ms.
    for (int i = 0; i < devices; ++i)
        threads.emplace_back(RunDevice, i, parser.value(hostOpt), quint16(port), user, secret,
                             qMax(100, parser.value(intervalOpt).toInt()), parser.isSet(pictureOpt),
                             parser.value(countOpt).toInt());
    // main stays alive until every device has stopped, by signal or after --count events.
    for (std::thread& t : threads)
        t.join();
    return 0;
}
