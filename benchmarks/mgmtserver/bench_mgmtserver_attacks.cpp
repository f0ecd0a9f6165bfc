#include "LxSServer.h"
#include "LxsAttacker.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <fstream>
#include <sys/resource.h>

// The management server as it ships, on loopback, under the attacks of the aims table: 10 000 half handshakes
// (1 000 in flight), 2 500 addresses guessing the default account, 100 busy logged-on connections. For each:
// the operator's log-on (LxSClient) from an address an account logged on from before (127.0.0.1) and from a
// new one (::1), the passwords checked, the server's connections and unfinished handshakes, the process's
// resident memory and descriptors, and how long descriptors take to come back after the attack.
// Arguments: [seconds of guessing, default 180] [word: only the attacks whose name holds it].
namespace
{

qint64 ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096 / (1024 * 1024);
}

int Descriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

void Wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Row(const char* name, Attack attack, int scale, int seconds)
{
    void* server = LxSCreateServer(0);
    if (LxSStartServer(server) != 0) {
        std::printf("%s: the server did not start\n", name);
        return;
    }
    auto* engine = static_cast<lxs::ServerEngine*>(server);
    const quint16 port = LxSServerPort(server);
    qint64 ms = 0;
    OperatorLogon(QStringLiteral("127.0.0.1"), port, &ms);
    const qint64 checkedBefore = engine->Checked();
    const int descriptorsBefore = Descriptors();
    QThread thread;
    thread.start();
    auto* attacker = new Attacker(attack, port, scale);
    attacker->moveToThread(&thread);
    QMetaObject::invokeMethod(attacker, [attacker] { attacker->Begin(); });

    std::vector<qint64> known, fresh;
    int failures = 0;
    qint64 peakMiB = 0;
    int peakHalf = 0;
    QElapsedTimer clock;
    clock.start();
    Wait(2000);
    while (clock.elapsed() < qint64(seconds) * 1000) {
        qint64 a = 0, b = 0;
        failures += OperatorLogon(QStringLiteral("127.0.0.1"), port, &a) != 0;
        failures += OperatorLogon(QStringLiteral("::1"), port, &b) != 0;
        known.push_back(a);
        fresh.push_back(b);
        peakMiB = std::max(peakMiB, ResidentMiB());
        peakHalf = std::max(peakHalf, engine->HalfHandshakes());
        Wait(2000);
    }
    // The operator's own log-ons are checked too: what is left are the attack's.
    const qint64 checked = engine->Checked() - checkedBefore - qint64(known.size() + fresh.size());
    const int connections = engine->Connections();
    QMetaObject::invokeMethod(
        attacker, [attacker] { attacker->End(); }, Qt::BlockingQueuedConnection);
    QElapsedTimer back;
    back.start();
    while (engine->Connections() > 0 && back.elapsed() < 60000)
        Wait(50);
    const qint64 backMs = back.elapsed();
    const qint64 longestHalf = attacker->LongestHalfMs();
    const int opened = attacker->HalfOpened();
    thread.quit();
    thread.wait();
    delete attacker;
    std::sort(known.begin(), known.end());
    std::sort(fresh.begin(), fresh.end());
    std::printf(
        "| %s | known address: median %lld ms, slowest %lld ms; new address: median %lld ms, slowest %lld ms; "
        "%d of %zu log-ons failed | %lld of the attack's passwords checked in %d s; %d connections at the end; peak %d "
        "unfinished handshakes; half handshakes opened %d, longest open %lld ms; process resident peak "
        "%lld MiB (clients and server); descriptors %d before, back to the server's none %lld ms after the "
        "attack |\n",
        name, known.empty() ? 0 : known[known.size() / 2], known.empty() ? 0 : known.back(),
        fresh.empty() ? 0 : fresh[fresh.size() / 2], fresh.empty() ? 0 : fresh.back(), failures, known.size() * 2,
        checked, seconds, connections, peakHalf, opened, longestHalf, peakMiB, descriptorsBefore, backMs);
    std::fflush(stdout);
    LxSReleaseServer(server);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int guessSeconds = argc > 1 ? std::max(10, atoi(argv[1])) : 180;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    QTemporaryDir dir;
    NeltaDBG_SetLogFile(QFile::encodeName(dir.filePath(QStringLiteral("server.log"))).constData());
    LxSInitialize();
    LxSSetIdentityFile(QFile::encodeName(dir.filePath(QStringLiteral("identity.pem"))).constData());
    LxSSetDefaultPassword(kLxsAttackPassword);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::printf("| attack | operator's log-on | server |\n|---|---|---|\n");
    const auto row = [&](const char* name, Attack attack, int scale, int seconds) {
        if (only.isEmpty() || QString::fromLatin1(name).contains(only))
            Row(name, attack, scale, seconds);
    };
    row("10 000 half handshakes, 1 000 in flight", Attack::HalfHandshakes, 10000, 30);
    row("2 500 addresses guessing admin", Attack::GuessManyAddresses, 5000, guessSeconds);
    // A hundred sessions of the one account: the operator allows that many in NeltaServer.ini.
    LxSConnectionLimits limits;
    limits.maxSessionsPerAccount = 128;
    LxSSetConnectionLimits(limits);
    row("100 busy logged-on connections", Attack::BusyRequests, 3000, 20);
    LxSInvalidate();
    return 0;
}
