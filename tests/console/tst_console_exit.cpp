/*
 * Checks what ExitServer does with a shown window, its tray icon, its timer and a worker function.
 * The window should be hidden, and the icon and timer deleted. A parentless warning notice should
 * be left on screen. The running event loop should then be ended with code 0 once the worker has
 * run on a thread other than the GUI thread.
 */
#include "ConsoleShell.h"
#include "ServerExiting.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

// Ending the event loop leaves the application unable to run another one, so this is its own test.
class TestConsoleExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void exitSequence();
};

void TestConsoleExit::exitSequence()
{
    QWidget window;
    window.show();
    auto* tray = new QSystemTrayIcon(&window);
    auto* timer = new QTimer(&window);
    timer->start(1000);
    QPointer<QSystemTrayIcon> trayWatch(tray);
    QPointer<QTimer> timerWatch(timer);

    std::atomic<bool> workerRan{false};
    std::atomic<bool> workerOnGuiThread{true};
    const std::thread::id guiThread = std::this_thread::get_id();
    // The worker records which thread it ran on, so the test can check afterwards that ExitServer
    // moved it off the GUI thread.
    ExitServer(&window, tray, timer, [&] {
        workerOnGuiThread = std::this_thread::get_id() == guiThread;
        workerRan = true;
    });
    QVERIFY(!window.isVisible());
    // An empty QPointer shows the object was deleted; the raw pointer also being null shows that
    // ExitServer cleared the caller's own variable.
    QVERIFY(!tray && !trayWatch);
    QVERIFY(!timer && !timerWatch);
    INFRA::ServerExiting* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* n = qobject_cast<INFRA::ServerExiting*>(w))
            notice = n;
    }
    QVERIFY(notice && notice->isVisible());
    QVERIFY(!notice->parentWidget());
    QCOMPARE(notice->Title(), QObject::tr("K4604_LbWarning"));
    QCOMPARE(notice->Text(), QObject::tr("K4536_ServerExiting"));

    QEventLoop loop;
    // After 20 s this guard exits with 99, so a hang fails the comparison instead of blocking the
    // test; 0 can only come from the exit sequence ending the loop.
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(workerRan);
    QVERIFY(!workerOnGuiThread);
}

QTEST_MAIN(TestConsoleExit)
#include "tst_console_exit.moc"
