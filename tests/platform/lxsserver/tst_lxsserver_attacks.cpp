#include "LxSServer.h"
#include "LxsAttacker.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerDispatcher.h"
#include "ServerEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace
{

const char* const kPassword = kLxsAttackPassword;

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

// The server as it ships (its own policy and limits, the real clock) under each attack the issue lists, scaled
// to stay quick: the project's own client logs on with the right password from an address an account
// logged on from before and from one that never did, and gets its answer within the time the server promises.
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
    // The operator's log-on through LxSClient: its result, and how long it took.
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

        QThread thread;
        // Hundreds of client sockets on one thread: on Qt's own loop the attack would be as slow as its sender.
        thread.setEventDispatcher(new lxs::ServerDispatcher);
        thread.start();
        auto* attacker = new Attacker(Attack(attack), port, Scale());
        attacker->moveToThread(&thread);
        QMetaObject::invokeMethod(attacker, [attacker] { attacker->Begin(); });
        QTest::qWait(1500);

        qint64 knownMs = 0, newMs = 0;
        const int known = OperatorLogon(QStringLiteral("127.0.0.1"), port, &knownMs);
        // IPv6 loopback: an address and network no account ever logged on from.
        const int fresh = OperatorLogon(QStringLiteral("::1"), port, &newMs);
        const int half = engine->HalfHandshakes();
        const int connections = engine->Connections();
        const qint64 checked = engine->Checked() - checkedBefore;
        const qint64 resident = LxsResidentBytes() - residentBefore;
        const int descriptors = OpenDescriptors();
        qInfo("%s: operator %d in %lld ms from a known address, %d in %lld ms from a new one; %lld passwords "
              "checked, %d connections (%d without a finished handshake), %d descriptors in the process, "
              "resident +%lld KiB",
              QTest::currentDataTag(), known, knownMs, fresh, newMs, checked, connections, half, descriptors,
              resident / 1024);

        QMetaObject::invokeMethod(
            attacker, [attacker] { attacker->End(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        delete attacker;

        QCOMPARE(known, int(LxSClient::Ok));
        QCOMPARE(fresh, int(LxSClient::Ok));
        QVERIFY2(knownMs < kLxSAnswerMs, qPrintable(QString::number(knownMs)));
        QVERIFY2(newMs < kLxSAnswerMs, qPrintable(QString::number(newMs)));
        // Guesses at a real account are checked at a steady rate: the free failures, the bursts, and one a
        // second after them, over the few seconds of the attack.
        if (Attack(attack) == Attack::GuessOneAddress || Attack(attack) == Attack::GuessManyAddresses ||
            Attack(attack) == Attack::SharedAddress)
            QVERIFY2(checked < 40, qPrintable(QString::number(checked)));
        QCOMPARE(LxSReleaseServer(server), 0);
    }
};

QTEST_GUILESS_MAIN(TestLxSServerAttacks)
#include "tst_lxsserver_attacks.moc"
