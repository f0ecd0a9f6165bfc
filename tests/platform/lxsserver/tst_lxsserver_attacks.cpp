#include "LogonGate.h"
#include "LxSServer.h"
#include "LxsAttackProcess.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

const char* const kPassword = kLxsAttackPassword;
// What the attacker may take to start and set its flood up on a loaded machine, and how long it lasts at most should
// the test not end it.
constexpr int kInPlaceMs = 240000;
constexpr int kAttackSeconds = 900;

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

// The server as it ships (its own policy and limits, the real clock) under each attack, scaled to stay quick: once
// the flood stands, the project's own client logs on with the right password from an address an account logged on
// from before and from one that never did, and gets its answer within the time the server promises. The attacker is
// a process of its own, at the lowest priority from then on: attackers on other machines take nothing from the
// server's cores.
class TestLxSServerAttacks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static int Scale()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return 150;
#else
        return 600;
#endif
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
    }
    void cleanupTestCase()
    {
        LxSInvalidate();
        NeltaDBG_SetLogFile(nullptr);
    }

    void operatorGetsIn_data()
    {
        QTest::addColumn<int>("attack");
        QTest::newRow("half handshakes") << int(Attack::HalfHandshakes);
        QTest::newRow("full handshakes") << int(Attack::FullHandshakes);
        QTest::newRow("connect and close") << int(Attack::ConnectClose);
        QTest::newRow("guessing from one address") << int(Attack::GuessOneAddress);
        QTest::newRow("guessing from many addresses") << int(Attack::GuessManyAddresses);
        QTest::newRow("made-up names") << int(Attack::MadeUpNames);
        QTest::newRow("a guesser behind the operator's address") << int(Attack::SharedAddress);
        QTest::newRow("one client holding many sessions") << int(Attack::ManySessions);
        QTest::newRow("logged-on clients sending as fast as they can") << int(Attack::BusyRequests);
    }
    void operatorGetsIn()
    {
        QFETCH(int, attack);
        void* server = LxSCreateServer(0);
        QCOMPARE(LxSStartServer(server), 0);
        const quint16 port = LxSServerPort(server);
        auto* engine = static_cast<lxs::ServerEngine*>(server);
        qint64 ms = 0;
        // The operator's usual address: an account logged on from it before.
        QCOMPARE(OperatorLogon(QStringLiteral("127.0.0.1"), port, &ms), 0);
        const qint64 checkedBefore = engine->Checked();
        const qint64 residentBefore = LxsResidentBytes();

        QElapsedTimer attackClock;
        attackClock.start();
        LxsAttackerProcess attacker;
        attacker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        attacker.start(QCoreApplication::applicationFilePath(),
                       LxsAttackArguments(Attack(attack), port, Scale(), kAttackSeconds));
        QVERIFY(attacker.waitForStarted(kInPlaceMs));
        QTRY_VERIFY_WITH_TIMEOUT(attacker.canReadLine() || attacker.state() == QProcess::NotRunning, kInPlaceMs);
        QCOMPARE(attacker.readLine(), QByteArray("in place\n"));
        QVERIFY(attacker.Idle());

        qint64 knownMs = 0, newMs = 0;
        const int known = OperatorLogon(QStringLiteral("127.0.0.1"), port, &knownMs);
        // IPv6 loopback: an address and network no account ever logged on from.
        const int fresh = OperatorLogon(QStringLiteral("::1"), port, &newMs);
        const int half = engine->HalfHandshakes();
        const int connections = engine->Connections();
        const qint64 checked = engine->Checked() - checkedBefore;
        const qint64 seconds = attackClock.elapsed() / 1000 + 1;
        const qint64 resident = LxsResidentBytes() - residentBefore;
        const int descriptors = OpenDescriptors();
        qInfo("%s: operator %d in %lld ms from a known address, %d in %lld ms from a new one; %lld passwords "
              "checked in %lld s, %d connections (%d without a finished handshake), %d descriptors in the "
              "process, resident +%lld KiB",
              QTest::currentDataTag(), known, knownMs, fresh, newMs, checked, seconds, connections, half, descriptors,
              resident / 1024);

        attacker.Usual();
        attacker.kill();
        QVERIFY(attacker.waitForFinished(kInPlaceMs));

        QCOMPARE(known, int(LxSClient::Ok));
        QCOMPARE(fresh, int(LxSClient::Ok));
        QVERIFY2(knownMs < kLxSAnswerMs, qPrintable(QString::number(knownMs)));
        QVERIFY2(newMs < kLxSAnswerMs, qPrintable(QString::number(newMs)));
        // Guesses at a real account are checked at a steady rate: the free failures, the bursts from known addresses
        // and from the rest, and one a second after them for each, over however long the attack took to stand; and
        // the operator's two.
        const qint64 allowed =
            LxSDefaultLogonPolicy().freeFailures + 1 +
            2 * qint64(lxs::LogonGate::kAccountBurst + lxs::LogonGate::kAccountChecksPerSecond * double(seconds)) + 2;
        if (Attack(attack) == Attack::GuessOneAddress || Attack(attack) == Attack::GuessManyAddresses ||
            Attack(attack) == Attack::SharedAddress)
            QVERIFY2(checked <= allowed, qPrintable(QStringLiteral("%1 of %2").arg(checked).arg(allowed)));
        QCOMPARE(LxSReleaseServer(server), 0);
    }
};

int main(int argc, char** argv)
{
    if (LxsIsAttack(argc, argv))
        return LxsRunAttack(argc, argv);
    QCoreApplication app(argc, argv);
    TestLxSServerAttacks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lxsserver_attacks.moc"
