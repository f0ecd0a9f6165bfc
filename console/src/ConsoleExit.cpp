#include "ConsoleExit.h"

#include "LxSysSessionEnd.h"
#include "MessageBox.h"
#include "NeltaDebug.h"
#include "ServerExiting.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace
{

constexpr int kYesNo = INFRA::MessageBox::Yes | INFRA::MessageBox::No;

// Kept until the process ends, as the notice must stay on screen while the service stops.
INFRA::ServerExiting* g_notice = nullptr;

// GUI thread only: the session is ending, so the exit goes on without the question.
bool g_sessionEnding = false;

// The exit worker's progress, which main waits for after the event loop (the loop may end before the worker does
// when the application quits on its own).
// Never destroyed: the detached worker may still touch them while the process ends.
enum class Worker { None, Running, Done };
struct WorkerState {
    std::mutex mutex;
    std::condition_variable done;
    Worker worker = Worker::None;
    // How many exit sequences this process has run (a test runs several, the program one).
    unsigned started = 0;
};

WorkerState& ExitWorker()
{
    static auto* state = new WorkerState;
    return *state;
}

bool WorkerStarted()
{
    const std::lock_guard<std::mutex> lock(ExitWorker().mutex);
    return ExitWorker().worker != Worker::None;
}

bool WorkerRunning()
{
    const std::lock_guard<std::mutex> lock(ExitWorker().mutex);
    return ExitWorker().worker == Worker::Running;
}

unsigned WorkersStarted()
{
    const std::lock_guard<std::mutex> lock(ExitWorker().mutex);
    return ExitWorker().started;
}

} // namespace

bool AskExit(QWidget* window, bool& exiting, const QString& title, const QString& text, ExitConfirm rule)
{
    if (WorkerRunning())
        return false;
    if (g_sessionEnding)
        return true;
    if (exiting)
        return false;
    exiting = true;
    const unsigned before = WorkersStarted();
    const int answer = INFRA::MessageBox::Warning(window, title, text, kYesNo);
    exiting = false;
    // the session ended while the question was open, and the exit went on without it
    if (WorkersStarted() != before)
        return false;
    if (rule == ExitConfirm::OnlyYes)
        return answer == INFRA::MessageBox::Yes;
    return answer != INFRA::MessageBox::No;
}

INFRA::ServerExiting* ShowExitingNotice()
{
    if (!g_notice) {
        g_notice = new INFRA::ServerExiting(QObject::tr("K4604_LbWarning"), QObject::tr("K4536_ServerExiting"));
        g_notice->setParent(nullptr);
    }
    g_notice->show();
    g_notice->raise();
    return g_notice;
}

void StartExitWorker(std::function<void()> worker)
{
    {
        const std::lock_guard<std::mutex> lock(ExitWorker().mutex);
        ExitWorker().worker = Worker::Running;
        ++ExitWorker().started;
    }
    std::thread([worker = std::move(worker)] {
        if (worker)
            worker();
        NELTA_LOG(NELTA_DBG_NOTICE, "the service has stopped");
        {
            const std::lock_guard<std::mutex> lock(ExitWorker().mutex);
            ExitWorker().worker = Worker::Done;
            ExitWorker().done.notify_all();
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (app)
            QMetaObject::invokeMethod(
                app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}

void ExitServer(QWidget* window, QSystemTrayIcon*& trayIcon, QTimer*& runTimer, std::function<void()> worker)
{
    if (window)
        window->hide();
    if (trayIcon) {
        trayIcon->hide();
        delete trayIcon;
        trayIcon = nullptr;
    }
    if (runTimer) {
        runTimer->stop();
        delete runTimer;
        runTimer = nullptr;
    }
    ShowExitingNotice();
    StartExitWorker(std::move(worker));
}

void ExitOnSessionEnd(QWidget* window, const char* exitSlot)
{
    auto* session = new LxSys::SessionEnd(window);
    auto exit = [window, exitSlot](const char* why) {
        if (WorkerStarted())
            return;
        NELTA_LOG(NELTA_DBG_NOTICE, "the desktop session ends (%s): exiting without the question", why);
        g_sessionEnding = true;
        QMetaObject::invokeMethod(window, exitSlot, Qt::DirectConnection);
    };
    // A save request alone changes nothing: the console keeps nothing unsaved, and the log-out may be cancelled.
    QObject::connect(session, &LxSys::SessionEnd::EndRequested, window, [exit](int signo) {
        exit(signo == SIGHUP ? "SIGHUP" : signo == SIGTERM ? "SIGTERM" : "the session manager ends the application");
    });
}

void FinishExit()
{
    std::unique_lock<std::mutex> lock(ExitWorker().mutex);
    ExitWorker().done.wait(lock, [] { return ExitWorker().worker != Worker::Running; });
}
