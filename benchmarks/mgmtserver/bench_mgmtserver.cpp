#include "LxSServer.h"
#include "NeltaServer.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "ServerData.h"
#include "ServerLimits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

// Holds N logged-on loopback clients on one engine (first argument, default 1000; each costs two descriptors,
// so N is capped by the process's descriptor limit) and reports the log-on times, with the median of the first
// and the last thousand; then refreshes the console's client table from those clients and reports how long the
// window is held up. The clients come one after another from as many loopback addresses (over several /24
// networks) as the shipped bound of sessions per address needs, so that all of them stay online; the run fails
// when fewer are online or shown.
namespace
{

constexpr int kDefaultClients = 1000;
constexpr int kSlice = 1000;
// Descriptors kept free for the program itself (libraries, the identity file, the console's blocker).
constexpr rlim_t kSpareDescriptors = 64;
// Client addresses per /24 network: 127.20.0.1 to 127.20.0.100, then 127.20.1.1 and so on.
constexpr int kAddressesPerNetwork = 100;

QString ClientAddress(int index)
{
    return QStringLiteral("127.20.%1.%2").arg(index / kAddressesPerNetwork).arg(index % kAddressesPerNetwork + 1);
}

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

    // The server has one account, and its shipped bound of 64 sessions would end all but 64 of the clients. As an
    // operator with that many clients of the account does, the bound is raised in NeltaServer.ini to the clients'
    // count; every other limit, the sessions per address among them, stays as shipped.
    QSettings ini(dir.filePath(QStringLiteral("NeltaServer.ini")), QSettings::IniFormat);
    ini.setValue(QLatin1String(kSessionsPerAccountKey),
                 std::max(clientCount, LxSConnectionLimits().maxSessionsPerAccount));
    const LxSConnectionLimits limits = LoadServerLimits(ini);
    const int addresses = (clientCount + limits.maxSessionsPerAddress - 1) / limits.maxSessionsPerAddress;
    std::printf("%d clients from %d loopback addresses in %d /24 networks (%d sessions per address, %d per account)\n",
                clientCount, addresses, (addresses + kAddressesPerNetwork - 1) / kAddressesPerNetwork,
                limits.maxSessionsPerAddress, limits.maxSessionsPerAccount);

    void* server = LxSCreateServer(0);
    LxSSetConnectionLimits(server, limits);
    if (LxSStartServer(server) != 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const quint16 port = LxSServerPort(server);
    const QString certPath = dir.filePath(QStringLiteral("cert.xml"));
    LxSExportCertification(server, QFile::encodeName(certPath).constData());
    const QSslCertificate cert = LxSClient::ReadExportedCertificate(certPath);

    // One log-on at a time, each from the next address in turn, as clients on many machines would come.
    const auto logOn = [&](int index, double* ms) {
        auto client = std::make_unique<LxSClient>();
        client->PinCertificate(cert);
        client->SetLocalAddress(ClientAddress(index % addresses));
        QElapsedTimer clock;
        clock.start();
        if (client->Connect(QStringLiteral("127.0.0.1"), port) != 0 ||
            client->Logon(QStringLiteral("admin"), QStringLiteral("bench-password")) != 0) {
            std::fprintf(stderr, "client %d from %s: %s\n", index, qPrintable(ClientAddress(index % addresses)),
                         qPrintable(client->LastError()));
            client.reset();
        }
        *ms = double(clock.nsecsElapsed()) / 1e6;
        return client;
    };
    // The server's list once it holds the count (a drop reaches it on its own thread).
    std::list<LxSDTOClient> online;
    const auto onlineNow = [&](size_t count) {
        QElapsedTimer wait;
        wait.start();
        // A pause between copies of the list, so that the server's loops get its lock to remove the sessions.
        for (LxSOnlineClients(server, online); online.size() != count && wait.elapsed() < 10000;
             LxSOnlineClients(server, online))
            QThread::msleep(10);
        return online.size();
    };

    std::vector<std::unique_ptr<LxSClient>> clients;
    std::vector<double> logonMs;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < clientCount; ++i) {
        double ms = 0;
        clients.push_back(logOn(i, &ms));
        if (!clients.back())
            return 1;
        logonMs.push_back(ms);
    }
    const double allMs = double(total.elapsed());
    onlineNow(size_t(clientCount));
    std::printf("log-on of %d concurrent loopback clients (TLS handshake + log-on): median %.2f ms, p95 %.2f ms, "
                "max %.2f ms, all in %.0f ms; online now: %zu\n",
                clientCount, Median(logonMs), Percentile(logonMs, 0.95), Percentile(logonMs, 1.0), allMs,
                online.size());
    const size_t slice = std::min(logonMs.size(), size_t(kSlice));
    const double firstMs = Median({logonMs.begin(), logonMs.begin() + long(slice)});
    const double lastMs = Median({logonMs.end() - long(slice), logonMs.end()});
    std::printf("log-on median of the first %zu: %.2f ms; of the last %zu: %.2f ms (last / first %.2f)\n", slice,
                firstMs, slice, lastMs, firstMs > 0 ? lastMs / firstMs : 0.0);
    if (online.size() != size_t(clientCount)) {
        std::fprintf(stderr, "FAIL: %zu online of the %d clients logged on\n", online.size(), clientCount);
        return 1;
    }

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
    // Every client online must be a row of the table.
    const auto shown = [&](const char* when) {
        if (model->rowCount() == clientCount && online.size() == size_t(clientCount))
            return true;
        std::fprintf(stderr, "FAIL %s: %zu online, %d rows, for %d clients\n", when, online.size(), model->rowCount(),
                     clientCount);
        return false;
    };
    const double fillMs = follow(int(online.size()));
    std::printf("client table filled from %d online clients (%d rows) in %.1f ms; window held at most %.2f ms\n",
                int(online.size()), model->rowCount(), fillMs, double(app.longestNs) / 1e6);
    if (!shown("after the fill"))
        return 1;

    std::vector<double> heldMs;
    for (int round = 0; round < 20; ++round) {
        follow(model->rowCount());
        heldMs.push_back(double(app.longestNs) / 1e6);
    }
    std::printf("client table refresh with nothing changed, %d rows: window held median %.2f ms, max %.2f ms\n",
                model->rowCount(), Median(heldMs), Percentile(heldMs, 1.0));

    // A burst: every ninth client drops, and as many log on anew from the same addresses once the server has seen
    // the drops.
    int dropped = 0;
    for (size_t i = 0; i < clients.size(); i += 9, ++dropped)
        clients[i]->Abort();
    if (onlineNow(clients.size() - size_t(dropped)) != clients.size() - size_t(dropped)) {
        std::fprintf(stderr, "FAIL: %zu online after %d drops of %zu clients\n", online.size(), dropped,
                     clients.size());
        return 1;
    }
    std::vector<double> againMs;
    for (size_t i = 0; i < clients.size(); i += 9) {
        double ms = 0;
        clients[i] = logOn(int(i), &ms);
        if (!clients[i])
            return 1;
        againMs.push_back(ms);
    }
    onlineNow(clients.size());
    const double burstMs = follow(int(online.size()));
    std::printf("client table after %d drops and %d log-ons (median %.2f ms): %d rows in %.1f ms; window held at most "
                "%.2f ms\n",
                dropped, dropped, Median(againMs), model->rowCount(), burstMs, double(app.longestNs) / 1e6);
    if (!shown("after the burst"))
        return 1;

    state.handle = nullptr;
    state.running = false;
    clients.clear();
    LxSStopServer(server);
    LxSReleaseServer(server);
    return 0;
}
