#include "LxSServer.h"
#include "NeltaServer.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "ServerData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

// Holds N logged-on loopback clients on one engine (first argument, default 1000; each costs two descriptors,
// so N is capped by the process's descriptor limit) and reports the log-on times, with the median of the first
// and the last thousand; then refreshes the console's client table from those clients and reports how long the
// window is held up.
namespace
{

constexpr int kDefaultClients = 1000;
constexpr int kSlice = 1000;
// Descriptors kept free for the program itself (libraries, the identity file, the console's blocker).
constexpr rlim_t kSpareDescriptors = 64;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times each event the GUI thread handles from its own loop (not nested ones): the longest is how long the
// window was held up at once.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    qint64 longestNs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        longestNs = std::max(longestNs, clock.nsecsElapsed());
        --m_depth;
        return result;
    }

private:
    int m_depth = 0;
};

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The clients live in this process, unlike real ones: on GLib's loop each of their sockets would cost every
    // later client a walk over all of them when its notifier is taken off, and that would be charged to the server.
    qputenv("QT_NO_GLIB", "1");
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    TimedApplication app(argc, argv);
    int clientCount = kDefaultClients;
    if (argc > 1) {
        bool ok = false;
        clientCount = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || clientCount < 1) {
            std::fprintf(stderr, "usage: %s [client count]\n", argv[0]);
            return 2;
        }
    }
    // Every client holds a socket on each side of the loopback.
    const rlim_t fit = files.rlim_cur > kSpareDescriptors ? (files.rlim_cur - kSpareDescriptors) / 2 : 0;
    if (rlim_t(clientCount) > fit) {
        std::fprintf(stderr, "%d clients need more descriptors than the limit %llu allows; taking %llu\n", clientCount,
                     static_cast<unsigned long long>(files.rlim_cur), static_cast<unsigned long long>(fit));
        clientCount = int(fit);
    }
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    LxSSetIdentityFile(QFile::encodeName(dir.filePath(QStringLiteral("identity.pem"))).constData());
    LxSSetDefaultPassword("bench-password");

    void* server = LxSCreateServer(0);
    if (LxSStartServer(server) != 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const quint16 port = LxSServerPort(server);
    const QString certPath = dir.filePath(QStringLiteral("cert.xml"));
    LxSExportCertification(server, QFile::encodeName(certPath).constData());
    const QSslCertificate cert = LxSClient::ReadExportedCertificate(certPath);

    std::vector<std::unique_ptr<LxSClient>> clients;
    std::vector<double> logonMs;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < clientCount; ++i) {
        auto client = std::make_unique<LxSClient>();
        client->PinCertificate(cert);
        QElapsedTimer clock;
        clock.start();
        if (client->Connect(QStringLiteral("127.0.0.1"), port) != 0 ||
            client->Logon(QStringLiteral("admin"), QStringLiteral("bench-password")) != 0) {
            std::fprintf(stderr, "client %d: %s\n", i, qPrintable(client->LastError()));
            return 1;
        }
        logonMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        clients.push_back(std::move(client));
    }
    std::list<LxSDTOClient> online;
    LxSOnlineClients(server, online);
    std::printf("log-on of %d concurrent loopback clients (TLS handshake + log-on): median %.2f ms, p95 %.2f ms, "
                "max %.2f ms, all in %.0f ms; online now: %zu\n",
                clientCount, Median(logonMs), Percentile(logonMs, 0.95), Percentile(logonMs, 1.0),
                double(total.elapsed()), online.size());
    const size_t slice = std::min(logonMs.size(), size_t(kSlice));
    std::printf("log-on median of the first %zu: %.2f ms; of the last %zu: %.2f ms\n", slice,
                Median({logonMs.begin(), logonMs.begin() + long(slice)}), slice,
                Median({logonMs.end() - long(slice), logonMs.end()}));

    // The console's client table. Its own server start is kept off the network by a loopback listener on
    // the port it would use; the table then reads the engine above.
    QTcpServer blocker;
    blocker.listen(QHostAddress::LocalHost, ServerDataSet::Instance()->GetConfigData()->port);
    NeltaServer window;
    // Its own start runs after the first paint, fails on the blocked port, and must be over before the swap.
    QElapsedTimer wait;
    wait.start();
    while (!window.ServerStartRan() && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    ServerState& state = window.State();
    if (void* own = state.handle.exchange(server)) {
        LxSStopServer(own);
        LxSReleaseServer(own);
    }
    state.running = true;
    auto* maintain = static_cast<PgMaintain*>(window.Page(1));
    maintain->Refresh();
    QStandardItemModel* model = maintain->ClientModel();

    // One round: the server reports a change, and the event loop runs until the table shows the server's list.
    // Returns the time until then; app.longestNs holds the longest the window was held by one event.
    const auto follow = [&](int rows) {
        app.longestNs = 0;
        QElapsedTimer clock;
        clock.start();
        maintain->OnShowOnlineClients();
        while (!(maintain->ClientRowsCurrent() && model->rowCount() == rows) && clock.elapsed() < 60000)
            app.processEvents();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const double fillMs = follow(int(online.size()));
    std::printf("client table filled from %d online clients (%d rows) in %.1f ms; window held at most %.2f ms\n",
                int(online.size()), model->rowCount(), fillMs, double(app.longestNs) / 1e6);

    std::vector<double> heldMs;
    for (int round = 0; round < 20; ++round) {
        follow(model->rowCount());
        heldMs.push_back(double(app.longestNs) / 1e6);
    }
    std::printf("client table refresh with nothing changed, %d rows: window held median %.2f ms, max %.2f ms\n",
                model->rowCount(), Median(heldMs), Percentile(heldMs, 1.0));

    // A burst: every ninth client drops, and as many log on anew.
    int dropped = 0;
    for (size_t i = 0; i < clients.size(); i += 9, ++dropped)
        clients[i]->Abort();
    for (size_t i = 0; i < clients.size(); i += 9) {
        clients[i] = std::make_unique<LxSClient>();
        clients[i]->PinCertificate(cert);
        if (clients[i]->Connect(QStringLiteral("127.0.0.1"), port) != 0 ||
            clients[i]->Logon(QStringLiteral("admin"), QStringLiteral("bench-password")) != 0) {
            std::fprintf(stderr, "client %zu: %s\n", i, qPrintable(clients[i]->LastError()));
            return 1;
        }
    }
    // The drops reach the server on its own thread: wait until it has seen them all.
    wait.restart();
    do {
        LxSOnlineClients(server, online);
    } while (online.size() != clients.size() && wait.elapsed() < 10000);
    const double burstMs = follow(int(online.size()));
    std::printf("client table after %d drops and %d log-ons: %d rows in %.1f ms; window held at most %.2f ms\n",
                dropped, dropped, model->rowCount(), burstMs, double(app.longestNs) / 1e6);

    state.handle = nullptr;
    state.running = false;
    clients.clear();
    LxSStopServer(server);
    LxSReleaseServer(server);
    return 0;
}
