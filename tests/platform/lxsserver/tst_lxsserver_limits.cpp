#include "LxSServer.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NELTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NELTA_ASAN 1
#endif
#endif
#ifdef NELTA_ASAN
// The sanitizer runtime's own count; not every compiler ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

const char kPassword[] = "s3cret-Pass";
// What the test's own clients wait for an answer: the server's promises are its own, a loaded machine's are longer.
constexpr int kWaitMs = 60000;

// Heap the program holds now. The sanitizer keeps freed blocks in quarantine and hands nothing back,
// so there the count of live bytes stands in for it.
qint64 HeapBytes()
{
#ifdef NELTA_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

QString Mib(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB");
}

// A TLS client in a process of its own whose output goes to a process that never reads it: once that
// pipe is full the client reads nothing more from the server, the way a client that does not read behaves.
// Its buffers are not the server's, so the server's memory is what this process measures.
class NonReadingClient
{
public:
    ~NonReadingClient()
    {
        m_client.kill();
        m_sink.kill();
        m_client.waitForFinished(10000);
        m_sink.waitForFinished(10000);
    }
    bool Start(quint16 port)
    {
        m_client.setStandardOutputProcess(&m_sink);
        m_client.setProcessChannelMode(QProcess::SeparateChannels);
        m_client.setStandardErrorFile(QProcess::nullDevice());
        m_sink.setStandardOutputFile(QProcess::nullDevice());
        m_sink.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        m_client.start(QStringLiteral("openssl"),
                       {QStringLiteral("s_client"), QStringLiteral("-quiet"), QStringLiteral("-connect"),
                        QStringLiteral("127.0.0.1:%1").arg(port)});
        return m_sink.waitForStarted(10000) && m_client.waitForStarted(10000);
    }
    void Send(const QByteArray& bytes) { m_client.write(bytes); }
    // Sends pings as fast as they are taken; returns the bytes taken before nothing more was for stallMs
    // (or maxBytes were).
    qint64 PumpPings(int stallMs, qint64 maxBytes)
    {
        const QByteArray chunk = QByteArray("{\"op\":\"ping\"}\n").repeated(512);
        QElapsedTimer progress;
        progress.start();
        qint64 sent = 0;
        while (m_client.state() == QProcess::Running && progress.elapsed() < stallMs && sent < maxBytes) {
            if (m_client.bytesToWrite() < 64 * 1024) {
                m_client.write(chunk);
                sent += chunk.size();
                progress.restart();
            }
            m_client.waitForBytesWritten(20);
        }
        return sent - m_client.bytesToWrite();
    }

private:
    QProcess m_client;
    QProcess m_sink;
};

// A clock for the server that holds the loop threads reading it, one at a time as armed, until they are let go.
class ClockLatch
{
public:
    // The next loop thread other than except to read the clock waits there.
    void Arm(std::thread::id except = std::thread::id())
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_armed = true;
        m_except = except;
    }
    qint64 Now()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        if (m_armed && self != m_main && self != m_except && !m_held.count(self)) {
            m_armed = false;
            m_held.insert(self);
            m_order.push_back(self);
            m_changed.wait(lock, [this, self] { return !m_held.count(self); });
        }
        return NeltaLogonThrottle::Now();
    }
    int Holding() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return int(m_held.size());
    }
    // The n-th thread held since the start.
    std::thread::id Held(int n) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_order.at(size_t(n));
    }
    void Release(std::thread::id thread)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held.erase(thread);
        m_changed.notify_all();
    }
    void ReleaseAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_armed = false;
        m_held.clear();
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    const std::thread::id m_main = std::this_thread::get_id();
    bool m_armed = false;
    std::thread::id m_except;
    std::set<std::thread::id> m_held;
    std::vector<std::thread::id> m_order;
};

} // namespace

// The management server against clients that take more than their share: ones that send and never read,
// floods of idle, half-finished and short-lived connections. Memory stays within a bound of what the
// server used idle in the same run, and comes back after.
class TestLxSServerLimits : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // What a client sends to open its handshake; replayed, it leaves the server half way through one.
    QByteArray m_clientHello;
    void* m_server = nullptr;
    quint16 m_port = 0;
    std::shared_ptr<ClockLatch> m_latch;

    lxs::ServerEngine* Engine() const { return static_cast<lxs::ServerEngine*>(m_server); }
    int OnlineCount() const
    {
        std::list<LxSDTOClient> online;
        LxSOnlineClients(m_server, online);
        return int(online.size());
    }

    void StartServer(const LxSConnectionLimits& limits)
    {
        m_server = LxSCreateServer(0);
        QCOMPARE(LxSSetConnectionLimits(m_server, limits), 0);
        QCOMPARE(LxSStartServer(m_server), 0);
        m_port = LxSServerPort(m_server);
    }

    // The project's client logging on with the right password from a loopback address: its result.
    int LogOnFrom(LxSClient& client, const QString& from)
    {
        client.TrustAnyCertificate(true);
        client.SetLocalAddress(from);
        const int rc = client.Connect(QStringLiteral("127.0.0.1"), m_port, kWaitMs);
        return rc == LxSClient::Ok
                   ? client.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword), kWaitMs)
                   : rc;
    }

    // A log-on and a ping by a fresh client while the server is busy with others.
    void OthersStillServed(const QString& from = QString())
    {
        LxsTestPeer peer;
        QVERIFY(peer.Open(m_port, from, 30000));
        peer.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
        QTRY_VERIFY_WITH_TIMEOUT(peer.HasReply(), 30000);
        QCOMPARE(peer.TakeResult(), 0);
        peer.Send("{\"op\":\"ping\"}\n");
        QTRY_VERIFY_WITH_TIMEOUT(peer.HasReply(), 30000);
    }

    // The shipped limits but for the loops, the total and the time-outs, on a clock that can hold a loop: the operator
    // logs on from 127.0.0.1, then a second log-on of the operator's holds the loop that reads it.
    void StartHoldingALoop(int loops, int maxConnections, LxSClient& operatorClient, LxsTestPeer& second)
    {
        LxSConnectionLimits limits;
        limits.loops = loops;
        limits.maxConnections = maxConnections;
        // Places are what these cases are about: no time-out ends a connection while a loop is held or the machine is
        // slow.
        limits.handshakeTimeoutMs = 600000;
        limits.logonTimeoutMs = 600000;
        m_server = LxSCreateServer(0);
        m_latch = std::make_shared<ClockLatch>();
        QCOMPARE(Engine()->SetClock([latch = m_latch] { return latch->Now(); }), 0);
        QCOMPARE(LxSSetConnectionLimits(m_server, limits), 0);
        QCOMPARE(LxSStartServer(m_server), 0);
        m_port = LxSServerPort(m_server);
        QCOMPARE(LogOnFrom(operatorClient, QStringLiteral("127.0.0.1")), 0);
        m_latch->Arm();
        QVERIFY(second.Open(m_port, QStringLiteral("127.0.0.1"), 60000));
        second.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_latch->Holding(), 1, 60000);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        NeltaDBG_SetLogFile(QFile::encodeName(m_dir.filePath(QStringLiteral("server.log"))).constData());
        LxSInitialize();
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
        QTcpServer catcher;
        QVERIFY(catcher.listen(QHostAddress::LocalHost, 0));
        QSslSocket hello;
        hello.setPeerVerifyMode(QSslSocket::VerifyNone);
        hello.connectToHostEncrypted(QStringLiteral("127.0.0.1"), catcher.serverPort());
        QTRY_VERIFY(catcher.hasPendingConnections());
        QTcpSocket* caught = catcher.nextPendingConnection();
        QTRY_VERIFY(caught->bytesAvailable() > 0);
        QTest::qWait(100);
        m_clientHello = caught->readAll();
        QCOMPARE(m_clientHello.at(0), char(0x16));
        // The handshakes of the first connections set up what every later one shares.
        StartServer(LxSConnectionLimits());
        OthersStillServed();
        LxSReleaseServer(m_server);
        m_server = nullptr;
    }

    void cleanup()
    {
        // A case that failed half way leaves no loop held for the stop to wait on.
        if (m_latch)
            m_latch->ReleaseAll();
        LxSReleaseServer(m_server);
        m_server = nullptr;
    }

    void cleanupTestCase()
    {
        LxSInvalidate();
        NeltaDBG_SetLogFile(nullptr);
    }

    // A client that sends as fast as it can and reads nothing: the server stops reading from it once its
    // replies pile up, keeps answering others, and closes it when the replies do not drain in time.
    // Before log-on it is closed after a handful of requests anyway.
    void nonReadingClient_data()
    {
        QTest::addColumn<bool>("loggedOn");
        QTest::newRow("before log-on") << false;
        QTest::newRow("after log-on") << true;
    }
    void nonReadingClient()
    {
        QFETCH(bool, loggedOn);
        LxSConnectionLimits limits;
        limits.drainTimeoutMs = 3000;
        StartServer(limits);
        const qint64 idle = HeapBytes();
        NonReadingClient hog;
        if (!hog.Start(m_port))
            QSKIP("no openssl program at hand");
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 1, 30000);
        if (loggedOn) {
            hog.Send("{\"op\":\"logon\",\"account\":\"admin\",\"password\":\"" + QByteArray(kPassword) + "\"}\n");
            QTRY_COMPARE_WITH_TIMEOUT(OnlineCount(), 1, 30000);
        }
        // Once the server stops reading, what was sent stays in the system's buffers and the client stalls.
        const qint64 sent = hog.PumpPings(2000, 128 * 1024 * 1024);
        const qint64 grown = HeapBytes() - idle;
        qInfo("%s: %s taken before the server stopped reading; its heap grew by %s", QTest::currentDataTag(),
              qPrintable(Mib(sent)), qPrintable(Mib(grown)));
        QVERIFY2(grown < 2 * 1024 * 1024, qPrintable(Mib(grown)));
        if (loggedOn)
            OthersStillServed();
        // Its replies never drain: closed once the system's buffers are full too (slow under the sanitizers).
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 0, 200000);
        QCOMPARE(OnlineCount(), 0);
    }

    // Idle connections, handshakes left half way and connections closed at once, from many addresses and
    // more than the server takes: the newcomers beyond its limit are refused, the operator's known address
    // still gets in and logs on in the middle of it, the server never holds more than its limit, drops them
    // all when their handshake time is up and gives back what they held; a second flood does not take more
    // than the first.
    void floodComesBack()
    {
#ifdef NELTA_ASAN
        constexpr int kIdle = 150, kHalf = 150, kChurn = 300;
#else
        constexpr int kIdle = 600, kHalf = 600, kChurn = 2000;
#endif
        LxSConnectionLimits limits;
        limits.maxConnections = kIdle;
        // Long enough to hold the flood while it is made, on a slow machine too.
        limits.handshakeTimeoutMs = 120000;
        // A full server is what this case measures: refusals at accept (tested on their own) would keep the
        // flood from filling it.
        limits.earlyRefusalFrom = 4 * kIdle;
        StartServer(limits);
        OthersStillServed();
        QTRY_COMPARE(Engine()->Connections(), 0);
        const qint64 idleHeap = HeapBytes();
        const qint64 idle = LxsResidentBytes();
        const auto from = [](int net, int i) {
            return QStringLiteral("127.%1.%2.%3").arg(net).arg(i / 200).arg(i % 200 + 1);
        };
        std::vector<std::unique_ptr<QTcpSocket>> held;
        // Connects without waiting: the server meets them as fast as they come.
        const auto open = [&](int count, int net, const QByteArray& first) {
            const size_t begin = held.size();
            for (int i = 0; i < count; ++i) {
                held.push_back(std::make_unique<QTcpSocket>());
                QTcpSocket& socket = *held.back();
                socket.setReadBufferSize(1024);
                socket.bind(QHostAddress(from(net, i)));
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                if (!first.isEmpty())
                    socket.write(first);
            }
            QTRY_VERIFY_WITH_TIMEOUT(
                std::all_of(held.begin() + long(begin), held.end(),
                            [](const auto& socket) { return socket->state() != QAbstractSocket::ConnectingState; }),
                60000);
        };
        int most = 0;
        const auto count = [&] {
            most = std::max(most, Engine()->Connections());
            return Engine()->Connections();
        };
        qint64 peak[2] = {0, 0};
        for (int flood = 0; flood < 2; ++flood) {
            open(kIdle, 1, QByteArray());
            QTRY_COMPARE_WITH_TIMEOUT(count(), kIdle, 60000);
            open(kHalf, 2, m_clientHello);
            // Full all along: the newcomers were refused.
            QTRY_COMPARE_WITH_TIMEOUT(count(), kIdle, 60000);
            OthersStillServed(QStringLiteral("127.0.0.1"));
            for (int round = 0; round < kChurn / 100; ++round) {
                const size_t begin = held.size();
                open(100, 3 + round, round % 2 ? m_clientHello.left(m_clientHello.size() / 2) : QByteArray());
                held.resize(begin);
                count();
            }
            peak[flood] = LxsResidentBytes();
            OthersStillServed(QStringLiteral("127.0.0.1"));
            held.clear();
            QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 0, 60000);
            // What the connections held is handed back.
            QTRY_VERIFY2_WITH_TIMEOUT(HeapBytes() - idleHeap < 4 * 1024 * 1024, qPrintable(Mib(HeapBytes() - idleHeap)),
                                      30000);
            qInfo("flood %d: resident idle %s, during it %s, after it %s; heap in use idle %s, after %s", flood + 1,
                  qPrintable(Mib(idle)), qPrintable(Mib(peak[flood])), qPrintable(Mib(LxsResidentBytes())),
                  qPrintable(Mib(idleHeap)), qPrintable(Mib(HeapBytes())));
        }
        QVERIFY2(most <= kIdle, qPrintable(QString::number(most)));
#ifndef NELTA_ASAN
        // The sanitizer never hands memory back; without it the second flood reuses what the first left.
        QVERIFY2(peak[1] - idle < (peak[0] - idle) * 5 / 4 + 4 * 1024 * 1024,
                 qPrintable(Mib(peak[0]) + QLatin1Char(' ') + Mib(peak[1])));
#endif
    }

    // At the bound of sessions per account (clients from many addresses) or per address (from the operator's
    // own), with the shipped limits and several loops: the operator's session stays while others log on with
    // the same password; they are refused beyond the bound instead, and get in once a session has ended.
    void sessionsNeverMakeRoom_data()
    {
        QTest::addColumn<bool>("sameAddress");
        QTest::newRow("per account") << false;
        QTest::newRow("per address") << true;
    }
    void sessionsNeverMakeRoom()
    {
        QFETCH(bool, sameAddress);
        const LxSConnectionLimits shipped;
        LxSConnectionLimits limits;
        limits.loops = 4;
        StartServer(limits);
        LxSClient operatorClient;
        QCOMPARE(LogOnFrom(operatorClient, QStringLiteral("127.0.0.1")), 0);
        const int bound = sameAddress ? shipped.maxSessionsPerAddress : shipped.maxSessionsPerAccount;
        std::vector<std::unique_ptr<LxSClient>> others;
        int in = 0, refused = 0;
        for (int i = 0; i < bound + 8; ++i) {
            others.push_back(std::make_unique<LxSClient>());
            // Fewer than the bound per address when the account's bound is the one reached.
            const int rc = LogOnFrom(*others.back(), sameAddress ? QStringLiteral("127.0.0.1")
                                                                 : QStringLiteral("127.16.%1.1").arg(i / 8));
            QVERIFY2(rc == LxSClient::Ok || rc == LxSClient::TooManySessions, qPrintable(QString::number(rc)));
            (rc == LxSClient::Ok ? in : refused) += 1;
            if (i % 8 == 0)
                QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
        }
        QCOMPARE(in, bound - 1);
        QCOMPARE(refused, 9);
        QCOMPARE(OnlineCount(), bound);
        QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
        // A refused newcomer stays connected and gets in once a session ended.
        LxSClient& last = *others.back();
        QVERIFY(last.IsConnected());
        others.front()->Abort();
        QTRY_COMPARE(OnlineCount(), bound - 1);
        QCOMPARE(last.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword), kWaitMs), 0);
        QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
    }

    // Every other connection held by guessers, across loops: a stranger that knows the password is refused at
    // once, the operator's session stays, and the operator's address still gets a new connection in, taking the
    // place of a guesser's.
    void guessersFillTheServer()
    {
        constexpr int kTotal = 24;
        LxSConnectionLimits limits;
        limits.loops = 4;
        limits.maxConnections = kTotal;
        // Places are what this case is about: the guessers stay as long as opening them all takes on a slow machine.
        limits.handshakeTimeoutMs = 600000;
        limits.logonTimeoutMs = 600000;
        StartServer(limits);
        LxSClient operatorClient;
        QCOMPARE(LogOnFrom(operatorClient, QStringLiteral("127.0.0.1")), 0);
        std::vector<LxsTestPeer> guessers(kTotal - 1);
        for (size_t i = 0; i < guessers.size(); ++i) {
            QVERIFY(guessers[i].Open(m_port, QStringLiteral("127.30.%1.1").arg(i), kWaitMs));
            guessers[i].Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess-%1").arg(i));
        }
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), kTotal, 60000);
        LxSClient stranger;
        stranger.TrustAnyCertificate(true);
        stranger.SetLocalAddress(QStringLiteral("127.31.0.1"));
        QCOMPARE(stranger.Connect(QStringLiteral("127.0.0.1"), m_port, kWaitMs), int(LxSClient::NetworkError));
        QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
        LxSClient again;
        QCOMPARE(LogOnFrom(again, QStringLiteral("127.0.0.1")), 0);
        QCOMPARE(OnlineCount(), 2);
        QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
        QVERIFY(Engine()->Connections() <= kTotal);
        QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(guessers.begin(), guessers.end(),
                                                    [](const LxsTestPeer& peer) { return peer.Connected(); })),
                                  kTotal - 2, 60000);
    }

    // An evicted connection never logs on: one loop reads a stranger's log-on with the right password and is held
    // there, while the other gives the stranger's place to a connection from the operator's address. The stranger
    // gets "try later" (or no answer) and is closed; no session of it is made, nor dropped after.
    void evictedNeverLogsOn()
    {
        LxSClient operatorClient;
        LxsTestPeer second;
        // One loop held as it reads a second log-on of the operator's...
        StartHoldingALoop(2, 3, operatorClient, second);
        if (QTest::currentTestFailed())
            return;
        const std::thread::id first = m_latch->Held(0);
        // ...so that the stranger's connection goes to the other loop, held in turn as it reads the log-on.
        LxsTestPeer stranger;
        QVERIFY(stranger.Open(m_port, QStringLiteral("127.41.0.1"), 60000));
        m_latch->Arm(first);
        stranger.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_latch->Holding(), 2, 60000);
        m_latch->Release(first);
        QTRY_VERIFY_WITH_TIMEOUT(second.HasReply(), 60000);
        QCOMPARE(second.TakeResult(), 0);
        // The server is full: the operator's address takes the stranger's place, on the loop that runs.
        LxsTestPeer newcomer;
        QVERIFY(newcomer.Open(m_port, QStringLiteral("127.0.0.1"), 60000));
        m_latch->ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!stranger.Connected(), 60000);
        if (stranger.HasReply())
            QCOMPARE(stranger.TakeResult(), int(LxSClient::TryLater));
        QCOMPARE(OnlineCount(), 2);
        QVERIFY(newcomer.Encrypted());
        QCOMPARE(operatorClient.Ping(kWaitMs), int(LxSClient::Ok));
    }

    // Connections whose peers closed while they waited to be taken, as after a flood, hold no place: a stranger that
    // comes after them gets in. They used to fill the server for a turn of its loop and have the stranger refused.
    void closedWhileWaitingTakeNoPlace()
    {
        LxSClient operatorClient;
        LxsTestPeer second;
        // The one loop held as it reads a log-on: what connects meanwhile waits in the listening queue.
        StartHoldingALoop(1, 4, operatorClient, second);
        if (QTest::currentTestFailed())
            return;
        std::vector<std::unique_ptr<QTcpSocket>> gone;
        for (int i = 0; i < 10; ++i) {
            gone.push_back(std::make_unique<QTcpSocket>());
            gone.back()->bind(QHostAddress(QStringLiteral("127.42.0.%1").arg(i + 1)));
            gone.back()->connectToHost(QHostAddress::LocalHost, m_port);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(gone.begin(), gone.end(),
                        [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; }),
            60000);
        gone.clear();
        LxsTestPeer stranger;
        stranger.Start(m_port, QStringLiteral("127.43.0.1"));
        m_latch->ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(stranger.Encrypted(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(second.HasReply(), 60000);
        QCOMPARE(second.TakeResult(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 3, 60000);
    }

    // A peer that closes, whether before its handshake, in its middle or after it, is closed on the server at once,
    // not when the handshake's or the log-on's time runs out.
    void peerCloseSeenAtOnce()
    {
        LxSConnectionLimits limits;
        limits.handshakeTimeoutMs = 600000;
        limits.logonTimeoutMs = 600000;
        limits.maxPendingPerAddress = 1000;
        StartServer(limits);
        constexpr int kEach = 40;
        std::vector<std::unique_ptr<QTcpSocket>> plain;
        std::vector<LxsTestPeer> half(kEach);
        std::vector<LxsTestPeer> done(kEach);
        for (int i = 0; i < kEach; ++i) {
            plain.push_back(std::make_unique<QTcpSocket>());
            plain.back()->connectToHost(QHostAddress::LocalHost, m_port);
            half[size_t(i)].Start(m_port);
            done[size_t(i)].Start(m_port);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(done.begin(), done.end(), [](const LxsTestPeer& peer) { return peer.Encrypted(); }), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 3 * kEach, 60000);
        plain.clear();
        half.clear();
        done.clear();
        QTRY_COMPARE_WITH_TIMEOUT(Engine()->Connections(), 0, 60000);
    }
};

QTEST_GUILESS_MAIN(TestLxSServerLimits)
#include "tst_lxsserver_limits.moc"
