#include "LxSysSessionEnd.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

constexpr int kWaitMs = 30000;

void Say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The child's ways of taking the end: "quit" connects nothing to EndRequested; "hold" takes it and never returns,
// as a save stuck on a dead share would.
int RunChild(int argc, char** argv, const QByteArray& mode)
{
    QCoreApplication app(argc, argv);
    LxSys::SessionEnd session;
    QObject::connect(&session, &LxSys::SessionEnd::Quitting, [] { Say("quitting\n"); });
    if (mode == "hold")
        QObject::connect(&session, &LxSys::SessionEnd::EndRequested, [](int signo) {
            std::printf("ending %d\n", signo);
            std::fflush(stdout);
            for (;;)
                pause();
        });
    QTimer::singleShot(0, [] { Say("ready\n"); });
    return app.exec();
}

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT

    static void StartChild(QProcess& child, const char* mode)
    {
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QLatin1String(mode)});
        QVERIFY(child.waitForStarted(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(child.peek(64).contains("ready"), kWaitMs);
    }

private slots:
    // The signal reaches the GUI thread as a Qt signal naming it.
    void signalBecomesQtSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalBecomesQtSignal()
    {
        QFETCH(int, signal);
        LxSys::SessionEnd session;
        QThread* seenOn = nullptr;
        QList<int> seen;
        connect(&session, &LxSys::SessionEnd::EndRequested, this, [&](int signo) {
            seen << signo;
            seenOn = QThread::currentThread();
        });
        QVERIFY(!session.Ending());
        QCOMPARE(raise(signal), 0);
        QTRY_COMPARE_WITH_TIMEOUT(seen, QList<int>{signal}, kWaitMs);
        QCOMPARE(seenOn, QThread::currentThread());
        QVERIFY(session.Ending());
    }

    // With nothing taking the end, the application quits, and Quitting comes before main goes on.
    void withoutReceiverTheApplicationQuits_data() { signalBecomesQtSignal_data(); }
    void withoutReceiverTheApplicationQuits()
    {
        QFETCH(int, signal);
        QProcess child;
        StartChild(child, "quit");
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(kWaitMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(child.readAll().contains("quitting"));
    }

    // A second signal, while the program still saves, ends it at once by that signal.
    void secondSignalEndsAtOnce()
    {
        QProcess child;
        StartChild(child, "hold");
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(child.peek(256).contains("ending 15"), kWaitMs);
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        QVERIFY(child.waitForFinished(kWaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), SIGTERM);
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lxsys_sessionend.moc"
