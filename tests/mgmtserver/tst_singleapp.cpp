/*
 * Checks the single-instance guard and the silent-start switch of the server. SingleApp objects
 * are built in order to show that a later guard sees an earlier live one and that destroying a
 * guard frees its name. Other cases open many connections to the guard's local server that flood
 * it and never close, to check the event loop keeps running, and start the real server twice as
 * separate processes to check a silent second start exits at once.
 */
#include "MgmtTestEnv.h"
#include "SingleApp.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

using NeltaServerApp::SingleApp;

class TestSingleApp : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every test shares one temporary tree.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs once before any guard is built, so guard names and processes use the temporary
        // tree.
        UseTemporaryEnvironment(m_dir);
    }

    void silentStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("silent");
        // Only "-s" or "--silent" as the sole argument after the program name count; the other
        // rows show that case, extra arguments and a single-dash long form are refused.
        QTest::newRow("short") << QStringList{"NeltaServer", "-s"} << true;
        QTest::newRow("long") << QStringList{"NeltaServer", "--silent"} << true;
        QTest::newRow("none") << QStringList{"NeltaServer"} << false;
        QTest::newRow("upper case") << QStringList{"NeltaServer", "-S"} << false;
        QTest::newRow("not alone") << QStringList{"NeltaServer", "-s", "x"} << false;
        QTest::newRow("other") << QStringList{"NeltaServer", "-silent"} << false;
    }
    void silentStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, silent);
        QCOMPARE(NeltaServerApp::IsSilentStart(arguments), silent);
    }

    void secondGuardSeesFirst()
    {
        auto first = std::make_unique<SingleApp>();
        QVERIFY(!first->IsRunning());
        // The name is taken from the test binary, not fixed in SingleApp.
        QCOMPARE(first->GetAppName(), QStringLiteral("tst_singleapp"));
        QVERIFY(first->ServerName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        QVERIFY(first->ServerName().endsWith(QLatin1String("/tst_singleapp")));
        {
            SingleApp second;
            // Built while first is alive, so it must find the earlier guard.
            QVERIFY(second.IsRunning());
        }
        first.reset();
        // first was destroyed above, so its name is free again and this guard is the first one.
        SingleApp third;
        QVERIFY(!third.IsRunning());
    }

    // Knocks that send endlessly or never close cannot hold up the event loop, and are all let go.
    void knocksNeverBlock()
    {
        SingleApp guard;
        QVERIFY(!guard.IsRunning());
        std::vector<std::unique_ptr<QLocalSocket>> knocks;
        // Four more connections than the guard will keep open at once, each sending 64 KiB and
        // never closing.
        for (int i = 0; i < SingleApp::kMaxOpenKnocks + 4; ++i) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(guard.ServerName());
            QVERIFY(socket->waitForConnected(1000));
            socket->write(QByteArray(64 * 1024, 'x'));
            knocks.push_back(std::move(socket));
        }
        // A loop held up by the knocks would run no timer until the last of them is let go.
        int ticksWhileOpen = 0;
        QTimer timer;
        // Counts only ticks while knocks are still open, which a blocked loop could not deliver.
        connect(&timer, &QTimer::timeout, [&] { ticksWhileOpen += guard.OpenKnocks() > 0; });
        timer.start(10);
        QTRY_VERIFY(guard.OpenKnocks() > 0);
        // Waits up to 30 seconds for the guard to drop every knock.
        QTRY_COMPARE_WITH_TIMEOUT(guard.OpenKnocks(), 0, 30000);
        QVERIFY2(ticksWhileOpen >= 2, QByteArray::number(ticksWhileOpen));
        for (auto& socket : knocks)
            QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
    }

    // A second NeltaServer started with "--silent" leaves at once with 0 and shows nothing.
    void silentSecondProcess()
    {
        const quint16 port = FreePort();
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        {
            QSettings ini(work + QStringLiteral("/NeltaServer.ini"), QSettings::IniFormat);
            // The settings object is scoped so its destructor writes the port to disk before the
            // server starts.
            ini.setValue(QStringLiteral("PgConfigData/port"), port);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen needs no display; HOME, XDG_DATA_HOME and NELTA_LOG_DIR keep the servers'
        // files inside the temporary tree.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("NELTA_LOG_DIR"), m_dir.filePath(QStringLiteral("log")));
        QProcess first;
        first.setProcessEnvironment(env);
        first.setWorkingDirectory(work);
        first.start(QStringLiteral(NELTA_SERVER_PROGRAM), QStringList());
        QVERIFY(first.waitForStarted(5000));
        // The second process starts only once the first accepts TCP connections on the port,
        // probing every 200 ms for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            [port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(200);
            }(),
            20000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(work);
        second.start(QStringLiteral(NELTA_SERVER_PROGRAM), {QStringLiteral("--silent")});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The first server keeps running, so the silent second start neither replaced nor stopped
        // it.
        QCOMPARE(first.state(), QProcess::Running);

        // Ask politely first, and kill only if it has not exited within 5 seconds.
        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }
};

// QTEST_MAIN makes a GUI-capable application object, unlike the other test files.
QTEST_MAIN(TestSingleApp)
#include "tst_singleapp.moc"
