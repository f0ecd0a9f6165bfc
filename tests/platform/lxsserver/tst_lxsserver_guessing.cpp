#include "LogonGate.h"
#include "LxSServer.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace
{

const char kPassword[] = "s3cret-Pass";
// The shipped policy's numbers.
const int kFreeFailures = LxSDefaultLogonPolicy().freeFailures;
const int kLogPeriodMs = LxSDefaultLogonPolicy().logPeriodMs;
constexpr int kAccountBurst = int(lxs::LogonGate::kAccountBurst);

// The throttle's clock: it moves only when a test moves it.
std::atomic<qint64> g_now{1000000};

} // namespace

// Guessing an account's password from many addresses at once, on loopback (every 127.x.y.z is one), and
// what the logs keep of it.
class TestLxSServerGuessing : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    void* m_server = nullptr;
    quint16 m_port = 0;

    QString LogFile() const { return m_dir.filePath(QStringLiteral("server.log")); }
    // A server with the shipped policy on the test's clock, not started yet.
    void* NewServer()
    {
        void* server = LxSCreateServer(0);
        static_cast<lxs::ServerEngine*>(server)->SetClock([] { return g_now.load(); });
        // Many handshakes at once take a while under the sanitizers on a busy machine.
        LxSConnectionLimits limits;
        limits.handshakeTimeoutMs = 300000;
        LxSSetConnectionLimits(server, limits);
        return server;
    }
    QString HistoryFile() const { return m_dir.filePath(QStringLiteral("server-logons.log")); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        NeltaDBG_SetLogFile(QFile::encodeName(LogFile()).constData());
        LxSInitialize();
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
    }

    void cleanup()
    {
        LxSReleaseServer(m_server);
        m_server = nullptr;
        NeltaDBG_SetRotation(NELTA_DBG_ROTATE_BYTES, NELTA_DBG_ROTATE_FILES);
    }

    void cleanupTestCase()
    {
        LxSInvalidate();
        NeltaDBG_SetLogFile(nullptr);
    }

    // Guesses for one account from many addresses at once: after the free ones and the account's burst, one
    // check a second however many wait, never a bulk release; what cannot be checked in time is answered
    // "try later", unchecked. The right password from a new address, sent after them, is let in.
    void distributedGuessingIsSlowed()
    {
#if defined(__SANITIZE_ADDRESS__)
        constexpr int kAddresses = 30;
#else
        constexpr int kAddresses = 200;
#endif
        m_server = NewServer();
        QCOMPARE(LxSStartServer(m_server), 0);
        m_port = LxSServerPort(m_server);
        auto* engine = static_cast<lxs::ServerEngine*>(m_server);
        std::vector<LxsTestPeer> guessers(kAddresses);
        for (int i = 0; i < kAddresses; ++i)
            guessers[size_t(i)].Start(m_port, QStringLiteral("127.%1.%2.1").arg(1 + i / 200).arg(i % 200));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(guessers.begin(), guessers.end(), [](const LxsTestPeer& peer) { return peer.Encrypted(); }),
            120000);
        for (int i = 0; i < kAddresses; ++i)
            guessers[size_t(i)].Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess-%1").arg(i));
        int refused = 0;
        int later = 0;
        const auto answers = [&] {
            for (LxsTestPeer& peer : guessers) {
                while (peer.HasReply()) {
                    const int result = peer.TakeResult();
                    if (result == int(LxSClient::Refused))
                        ++refused;
                    else if (result == int(LxSClient::TryLater))
                        ++later;
                    else
                        return -1;
                }
            }
            return refused;
        };
        // The free failures, the check that used up the last of them, and the account's burst.
        const int first = kFreeFailures + 1 + kAccountBurst;
        QTRY_COMPARE_WITH_TIMEOUT(answers(), first, 60000);
        QTest::qWait(300);
        QCOMPARE(answers(), first);
        QTRY_COMPARE_WITH_TIMEOUT(engine->HeldLogons(), kAddresses - first, 60000);

        // A second lets one more through, however many wait, as long as they can be answered in time.
        constexpr int kSeconds = 2;
        for (int i = 1; i <= kSeconds; ++i) {
            g_now += 1000;
            QTRY_COMPARE_WITH_TIMEOUT(answers(), first + i, 60000);
            QTest::qWait(200);
            QCOMPARE(answers(), first + i);
            QCOMPARE(later, 0);
        }
        // The rest are answered, unchecked, before a client's time-out.
        g_now += kLxSAnswerMs;
        QTRY_COMPARE_WITH_TIMEOUT((answers(), later), kAddresses - first - kSeconds, 60000);
        QCOMPARE(answers(), first + kSeconds);
        QCOMPARE(engine->Checked(), qint64(first + kSeconds));

        LxsTestPeer owner;
        QVERIFY(owner.Open(m_port, QStringLiteral("127.250.0.1")));
        owner.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
        g_now += 1000;
        QTRY_VERIFY_WITH_TIMEOUT(owner.HasReply(), 60000);
        QCOMPARE(owner.TakeResult(), 0);

        // The account's summary in the log-on history, after the log-on itself.
        g_now += kLogPeriodMs;
        QTRY_VERIFY_WITH_TIMEOUT(LxsReadFile(HistoryFile()).contains("log-ons refused for account \"admin\""), 30000);
        const QByteArray history = LxsReadFile(HistoryFile());
        QVERIFY(history.indexOf("127.250.0.1:") < history.indexOf("log-ons refused for account \"admin\""));
        QVERIFY2(history.contains(QStringLiteral(": %1 in the last").arg(kAddresses).toUtf8()), history.constData());
        QVERIFY(history.contains(QStringLiteral("from %1 addresses").arg(kAddresses).toUtf8()));
    }

    // Loops grant on their own: attempts granted while earlier checks were still running all passed the account's
    // gate, so a crowd got more checks than the policy allows. A grant counts as a failure until its check succeeds.
    void grantsCountBeforeTheirChecksEnd()
    {
        lxs::LogonGate gate(LxSDefaultLogonPolicy(), kLxSAnswerMs);
        const int owner = 0;
        lxs::LogonGate::Attempt attempt;
        attempt.account = QStringLiteral(LXS_DEFAULT_ACCOUNT);
        attempt.arrived = g_now;
        std::vector<lxs::LogonGate::Attempt> granted;
        for (int i = 0; i < 20; ++i) {
            attempt.host = QStringLiteral("127.%1.0.1").arg(i + 1).toLatin1();
            attempt.network = QStringLiteral("127.%1.0.0/24").arg(i + 1).toLatin1();
            gate.Submit(&owner, attempt);
            for (const auto& decision : gate.Decide(&owner, g_now)) {
                QCOMPARE(decision.second, lxs::LogonGate::Granted);
                granted.push_back(attempt);
            }
        }
        QCOMPARE(int(granted.size()), kFreeFailures + 1 + kAccountBurst);
        // Ended checks take the place of the pending ones: still no more than the account's rate.
        for (const auto& one : granted)
            gate.Failed(one, g_now);
        QTest::qWait(2 * int(lxs::LogonGate::kRoundMs));
        QCOMPARE(int(gate.Decide(&owner, g_now).size()), 0);
    }

    // Refusals whose minute has not ended when the server stops still reach the log-on history, and those
    // counted but not written one by one reach the debug log.
    void stopWritesPendingSummaries()
    {
        QFile::remove(HistoryFile());
        m_server = NewServer();
        QCOMPARE(LxSStartServer(m_server), 0);
        auto* engine = static_cast<lxs::ServerEngine*>(m_server);
        const int counted = LxSDefaultLogonPolicy().logFirstRefusals + 7;
        for (int i = 0; i < counted; ++i)
            engine->LogLogonRefusal("127.0.0.9", QStringLiteral("admin"),
                                    QStringLiteral("log-on refused for account \"admin\" from 127.0.0.9:%1").arg(i));
        QVERIFY(!LxsReadFile(HistoryFile()).contains("log-ons refused for account \"admin\""));
        QVERIFY(!LxsReadFile(LogFile()).contains("more refusals from 127.0.0.0/24"));
        QCOMPARE(LxSStopServer(m_server), 0);
        QVERIFY(LxsReadFile(HistoryFile())
                    .contains(
                        QStringLiteral("log-ons refused for account \"admin\": %1 in the last").arg(counted).toUtf8()));
        QVERIFY(LxsReadFile(LogFile()).contains("7 more refusals from 127.0.0.0/24"));
    }

    // Refusals from 20 000 addresses, IPv4 and IPv6, rotate the debug log many times over; the log-on
    // before them and one summary line for the account stay in the small history file.
    void summarySurvivesManyAddresses()
    {
        QFile::remove(HistoryFile());
        NeltaDBG_SetRotation(16 * 1024, 1);
        m_server = NewServer();
        auto* engine = static_cast<lxs::ServerEngine*>(m_server);
        engine->LogLogon(QStringLiteral("127.0.0.1:40000"), QStringLiteral("admin"));
        constexpr int kAddresses = 20000;
        for (int i = 0; i < kAddresses; ++i) {
            const QByteArray host =
                i % 2 ? QStringLiteral("127.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256).toLatin1()
                      : QStringLiteral("2001:db8:%1::%2").arg(i / 1000, 0, 16).arg(i % 1000 + 1, 0, 16).toLatin1();
            engine->LogLogonRefusal(
                host, QStringLiteral("admin"),
                QStringLiteral("log-on refused for account \"admin\" from %1:1: wrong account or password")
                    .arg(QString::fromLatin1(host)));
        }
        g_now += kLogPeriodMs;
        engine->FlushRefusals();
        // The debug log went round; the history did not.
        QVERIFY(!LxsReadFile(LogFile()).contains("127.0.0.1:40000 logged on"));
        QVERIFY(!LxsReadFile(LogFile() + QStringLiteral(".1")).contains("127.0.0.1:40000 logged on"));
        const QByteArray history = LxsReadFile(HistoryFile());
        QVERIFY(history.contains("127.0.0.1:40000 logged on as \"admin\""));
        QCOMPARE(history.count("log-ons refused for account \"admin\": 20000 in the last"), 1);
        QVERIFY(history.contains("from over 4096 addresses"));
        QVERIFY2(history.size() < 1024, history.constData());
        QVERIFY(!QFile::exists(HistoryFile() + QStringLiteral(".1")));
    }
};

QTEST_GUILESS_MAIN(TestLxSServerGuessing)
#include "tst_lxsserver_guessing.moc"
