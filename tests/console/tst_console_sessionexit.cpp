#include "ConsoleShell.h"

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <csignal>

namespace
{

// A console's window as far as its exit goes: the exit slot asks, then runs the shell's exit sequence.
class ExitingWindow : public QWidget
{
    Q_OBJECT
public:
    int sequences = 0;
    std::atomic<int> stops{0};

public slots:
    void OnExitApp()
    {
        if (!AskExit(this, m_exiting, QStringLiteral("title"), QStringLiteral("exit?")))
            return;
        ++sequences;
        ExitServer(this, m_tray, m_timer, [this] { ++stops; });
    }

private:
    bool m_exiting = false;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace

// Ending the event loop leaves the application unable to run another one, so this is its own test.
class TestConsoleSessionExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A log-out while the exit question is open: the console exits without an answer, once, its service stopped
    // before main goes on; the question's own answer then exits nothing more.
    void sessionEndsWhileTheQuestionIsOpen()
    {
        ExitingWindow window;
        window.show();
        ExitOnSessionEnd(&window, "OnExitApp");
        QTimer::singleShot(0, &window, &ExitingWindow::OnExitApp);
        QTimer asker;
        bool raised = false;
        connect(&asker, &QTimer::timeout, this, [&raised] {
            if (!raised && QApplication::activeModalWidget()) {
                raised = true;
                raise(SIGTERM);
            }
        });
        asker.start(20);
        QEventLoop loop;
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        FinishExit();
        QVERIFY(raised);
        QCOMPARE(window.sequences, 1);
        QCOMPARE(window.stops.load(), 1);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestConsoleSessionExit)
#include "tst_console_sessionexit.moc"
