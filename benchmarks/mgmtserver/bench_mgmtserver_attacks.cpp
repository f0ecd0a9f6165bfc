#include "LxSServer.h"
#include "LxsAttackProcess.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

// The management server as it ships, on loopback, under the floods of the aims table. Each flood comes from a
// process of its own (this program started again with --attack), so that what is measured here is the server's:
// its resident memory and descriptors before, at the peak, and 10 s after the flood's last connection closed (the
// attacker's exit); how long until it holds no connection; the operator's session from its usual address
// (127.0.0.1), opened before the flood and pinged every 0.3 s; the operator's fresh log-ons every 2 s from that
// address and from one no account used (::1), with the time to the log-on's answer; the attacker's own log-ons'
// slowest answer. Then wrong passwords for the account and for made-up names, each try from a network of its own,
// and the log-on speed with no flood.
// Arguments: [seconds of guessing, default 180] [word: only the rows whose name holds it].
// The machine is shared: give the load average with the figures.
namespace
{

constexpr int kFloodSeconds = 30;
constexpr int kPingMs = 300;
constexpr int kProbeMs = 2000;
constexpr int kAfterCloseMs = 10000;

qint64 ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString Load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QString();
}

qint64 Median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

qint64 Slowest(const std::vector<qint64>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

struct Flood {
    const char* name;
    Attack attack;
    int scale;
    int seconds;
    // Sessions of the account the operator allows in NeltaServer.ini; 0: as shipped.
    int sessionsPerAccount;
    // Processes sharing the attack's peers, so that the sender is not what is slow.
    int processes;
};

struct Probe {
    std::vector<qint64> answerMs;
    int ok = 0, tryLater = 0, tooMany = 0, failed = 0;
    void Add(LxSClient& client, const QString& from, quint16 port)
    {
        client.TrustAnyCertificate(true);
        client.SetLocalAddress(from);
        if (client.Connect(from, port) != LxSClient::Ok) {
            ++failed;
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const int rc = client.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kLxsAttackPassword));
        answerMs.push_back(clock.elapsed());
        ok += rc == LxSClient::Ok;
        tryLater += rc == LxSClient::TryLater;
        tooMany += rc == LxSClient::TooManySessions;
        failed += rc != LxSClient::Ok && rc != LxSClient::TryLater && rc != LxSClient::TooManySessions;
    }
    QString Text() const
    {
        return QStringLiteral("%1 in, %2 \"try later\", %3 \"too many sessions\", %4 failed; answer median %5 ms, "
                              "slowest %6 ms")
            .arg(ok)
            .arg(tryLater)
            .arg(tooMany)
            .arg(failed)
            .arg(Median(answerMs))
            .arg(Slowest(answerMs));
    }
};

void Row(const QString& program, const Flood& flood)
{
    void* server = LxSCreateServer(0);
    if (flood.sessionsPerAccount > 0) {
        LxSConnectionLimits limits;
        limits.maxSessionsPerAccount = flood.sessionsPerAccount;
        LxSSetConnectionLimits(server, limits);
    }
    if (LxSStartServer(server) != 0) {
        std::printf("| %s | the server did not start | |\n", flood.name);
        return;
    }
    auto* engine = static_cast<lxs::ServerEngine*>(server);
    const quint16 port = LxSServerPort(server);
    LxSClient session;
    Probe warmUp;
    warmUp.Add(session, QStringLiteral("127.0.0.1"), port);
    Wait(500);
    const qint64 startKiB = ResidentKiB();
    const int startDescriptors = Descriptors();
    const qint64 checkedBefore = engine->Checked();
    const QString loadBefore = Load();

    std::vector<std::unique_ptr<QProcess>> attackers;
    for (int slice = 0; slice < flood.processes; ++slice) {
        attackers.push_back(std::make_unique<QProcess>());
        attackers.back()->start(
            program, LxsAttackArguments(flood.attack, port, flood.scale, flood.seconds, slice, flood.processes));
        if (!attackers.back()->waitForStarted(10000)) {
            std::printf("| %s | the attacker did not start | |\n", flood.name);
            LxSReleaseServer(server);
            return;
        }
    }
    const auto running = [&attackers] {
        return std::any_of(attackers.begin(), attackers.end(),
                           [](const auto& process) { return process->state() != QProcess::NotRunning; });
    };
    Probe known, fresh;
    int pings = 0, pingsFailed = 0;
    qint64 sessionEndedMs = -1, peakKiB = startKiB;
    int peakConnections = 0, peakHalf = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 nextProbe = kProbeMs;
    while (running()) {
        if (sessionEndedMs < 0) {
            ++pings;
            if (session.Ping(kLxSLogonWaitMs) != LxSClient::Ok) {
                ++pingsFailed;
                sessionEndedMs = clock.elapsed();
            }
        }
        if (clock.elapsed() >= nextProbe) {
            nextProbe += kProbeMs;
            LxSClient a, b;
            known.Add(a, QStringLiteral("127.0.0.1"), port);
            fresh.Add(b, QStringLiteral("::1"), port);
        }
        peakKiB = std::max(peakKiB, ResidentKiB());
        peakConnections = std::max(peakConnections, engine->Connections());
        peakHalf = std::max(peakHalf, engine->HalfHandshakes());
        Wait(kPingMs);
    }
    QElapsedTimer sinceClose;
    sinceClose.start();
    // What the attackers sent and saw: made, answered, slowest answer, answers later than the promise.
    qint64 made = 0, answered = 0, slowestSeen = 0, late = 0;
    for (const auto& process : attackers) {
        // The last line; "in place" comes before it.
        const QStringList seen = QString::fromLocal8Bit(process->readAllStandardOutput())
                                     .trimmed()
                                     .split(QLatin1Char('\n'))
                                     .last()
                                     .split(QLatin1Char(' '));
        if (seen.size() < 4)
            continue;
        made += seen[0].toLongLong();
        answered += seen[1].toLongLong();
        slowestSeen = std::max(slowestSeen, seen[2].toLongLong());
        late += seen[3].toLongLong();
    }
    const QString attackerSaw =
        QStringLiteral("%1 processes: %2 made, %3 log-ons answered, slowest seen %4 ms, %5 later than %6 ms; the "
                       "server answered its log-ons at most %7 ms after reading them, %8 later")
            .arg(flood.processes)
            .arg(made)
            .arg(answered)
            .arg(slowestSeen)
            .arg(late)
            .arg(kLxSAnswerMs)
            .arg(engine->SlowestAnswerMs())
            .arg(engine->LateAnswers());
    const QString loadDuring = Load();
    const qint64 checked = engine->Checked() - checkedBefore - qint64(known.answerMs.size() + fresh.answerMs.size());
    qint64 emptyMs = -1;
    while (sinceClose.elapsed() < kAfterCloseMs) {
        // The operator's session is the one connection left.
        if (emptyMs < 0 && engine->Connections() <= (sessionEndedMs < 0 ? 1 : 0))
            emptyMs = sinceClose.elapsed();
        Wait(50);
    }
    const qint64 afterKiB = ResidentKiB();
    const int afterDescriptors = Descriptors();
    const int afterHalf = engine->HalfHandshakes();
    const bool operatorKnown = engine->Known().Contains("127.0.0.1");
    std::printf("| %s | session from 127.0.0.1: %s; 127.0.0.1 still known: %s; new log-ons from 127.0.0.1: %s; "
                "from ::1: %s | attacker (%d s): %s | %lld passwords of the attack checked; peak %d connections, %d "
                "unfinished handshakes (%d 10 s after the last close); connections gone %lld ms after the last close | "
                "resident %lld MiB at start, "
                "peak +%lld MiB, +%lld MiB 10 s after the last close; descriptors %d at start, %d 10 s after | "
                "load %s before, %s at the end |\n",
                flood.name,
                qPrintable(sessionEndedMs < 0 ? QStringLiteral("kept, %1 pings answered").arg(pings)
                                              : QStringLiteral("ENDED after %1 ms").arg(sessionEndedMs)),
                operatorKnown ? "yes" : "NO", qPrintable(known.Text()), qPrintable(fresh.Text()), flood.seconds,
                qPrintable(attackerSaw), checked, peakConnections, peakHalf, afterHalf, emptyMs, startKiB / 1024,
                (peakKiB - startKiB) / 1024, (afterKiB - startKiB) / 1024, startDescriptors, afterDescriptors,
                qPrintable(loadBefore), qPrintable(loadDuring));
    std::fflush(stdout);
    Q_UNUSED(pingsFailed);
    session.Abort();
    LxSReleaseServer(server);
}

// Wrong passwords for the account and for made-up names (the same one, and a new one each try), taken in turn,
// each try from a network of its own: the time to the answer.
void WrongPasswords(int tries)
{
    void* server = LxSCreateServer(0);
    if (LxSStartServer(server) != 0)
        return;
    const quint16 port = LxSServerPort(server);
    std::vector<qint64> ms[3];
    const char* names[3] = {"the account", "one made-up name", "a new made-up name each try"};
    int network = 0;
    for (int i = 0; i < tries; ++i) {
        for (int kind = 0; kind < 3; ++kind) {
            LxSClient client;
            client.TrustAnyCertificate(true);
            client.SetLocalAddress(QStringLiteral("127.%1.%2.1").arg(100 + network / 250).arg(network % 250));
            ++network;
            if (client.Connect(QStringLiteral("127.0.0.1"), port) != LxSClient::Ok)
                continue;
            const QString name = kind == 0   ? QStringLiteral(LXS_DEFAULT_ACCOUNT)
                                 : kind == 1 ? QStringLiteral("no-such-user")
                                             : QStringLiteral("no-such-user-%1").arg(i);
            QElapsedTimer clock;
            clock.start();
            client.Logon(name, QStringLiteral("wrong-%1").arg(i));
            ms[kind].push_back(clock.elapsed());
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<qint64> sorted = ms[kind];
        std::sort(sorted.begin(), sorted.end());
        std::printf("wrong password for %s, %zu tries each from its own /24, in turn with the others: median %lld ms, "
                    "p10 %lld ms, slowest %lld ms\n",
                    names[kind], sorted.size(), Median(sorted), sorted.empty() ? 0 : sorted[sorted.size() / 10],
                    Slowest(sorted));
    }
    std::printf("load %s\n", qPrintable(Load()));
    LxSReleaseServer(server);
}

} // namespace

int main(int argc, char** argv)
{
    if (LxsIsAttack(argc, argv))
        return LxsRunAttack(argc, argv);
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int guessSeconds = argc > 1 ? std::max(10, atoi(argv[1])) : 180;
    LxsRaiseDescriptorLimit();
    QTemporaryDir dir;
    NeltaDBG_SetLogFile(QFile::encodeName(dir.filePath(QStringLiteral("server.log"))).constData());
    LxSInitialize();
    LxSSetIdentityFile(QFile::encodeName(dir.filePath(QStringLiteral("identity.pem"))).constData());
    LxSSetDefaultPassword(kLxsAttackPassword);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString program = QCoreApplication::applicationFilePath();
    const Flood floods[] = {
        {"10 000 half handshakes from 10 000 addresses, 1 000 in flight", Attack::HalfHandshakes, 10000, kFloodSeconds,
         0, 4},
        {"10 000 half handshakes from one /24, 1 000 in flight", Attack::HalfHandshakesOneNetwork, 10000, kFloodSeconds,
         0, 4},
        {"10 000 half handshakes from ::1 (one IPv6 /64), 1 000 in flight", Attack::HalfHandshakesIPv6, 10000,
         kFloodSeconds, 0, 4},
        {"100 000 half handshakes from 100 000 addresses, 1 000 in flight", Attack::HalfHandshakes, 100000,
         2 * kFloodSeconds, 0, 4},
        {"connect, handshake and close churn", Attack::Churn, 0, kFloodSeconds, 0, 1},
        {"20 000 connections closed at once, from 20 000 addresses", Attack::ConnectCloseManyAddresses, 20000,
         kFloodSeconds, 0, 4},
        {"2 500 idle TLS connections", Attack::FullHandshakes, 5000, kFloodSeconds, 0, 4},
        {"2 500 addresses guessing admin", Attack::GuessManyAddresses, 5000, guessSeconds, 0, 4},
        {"2 500 addresses trying made-up names", Attack::MadeUpNames, 5000, 2 * kFloodSeconds, 0, 4},
        {"a guesser on the operator's own address", Attack::SharedAddress, 0, kFloodSeconds, 0, 1},
        {"300 sessions with the password from 38 addresses", Attack::SessionsFromManyAddresses, 900, kFloodSeconds, 0,
         4},
        // A hundred sessions of the one account: the operator allows that many in NeltaServer.ini.
        {"100 busy logged-on connections", Attack::BusyRequests, 3000, 20, 128, 4},
    };
    std::printf("| flood | operator | attacker | server | memory and descriptors (this process: the server) | load |\n"
                "|---|---|---|---|---|---|\n");
    for (const Flood& flood : floods)
        if (only.isEmpty() || QString::fromLatin1(flood.name).contains(only))
            Row(program, flood);
    if (only.isEmpty() || QStringLiteral("wrong passwords").contains(only))
        WrongPasswords(60);
    LxSInvalidate();
    return 0;
}
