#include "LxSysSessionEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace LxSys
{

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// Made once and kept for the process: a handler may still run while an object goes away.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_seen = 0;

// Async-signal-safe only: a byte into the pipe; the second signal ends the process with that signal.
void OnEndSignal(int signo)
{
    if (g_seen) {
        signal(signo, SIG_DFL);
        raise(signo);
        return;
    }
    g_seen = 1;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    if (write(g_pipe[1], &byte, 1) < 0) {
        // a full pipe already holds a byte that wakes the loop
    }
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        qWarning("SessionEnd: no pipe for the end signals (%d)", errno);
    }
    g_seen = 0;
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::OnSignalByte);
        struct sigaction action = {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // The rest of the program's system calls go on as if nothing came.
        action.sa_flags = SA_RESTART;
        for (int signo : kSignals)
            sigaction(signo, &action, nullptr);
    }
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this] {
                m_saveAsked = true;
                emit SaveRequested();
            },
            Qt::DirectConnection);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionEnd::Quitting, Qt::DirectConnection);
        app->installEventFilter(this);
    }
}

SessionEnd::~SessionEnd()
{
    if (m_notifier)
        for (int signo : kSignals)
            signal(signo, SIG_DFL);
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event)
{
    // The session manager ends the application with a Quit event, on which Qt closes every window first: a window
    // that refuses would keep the application running, or ask a question nobody is there to answer.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_saveAsked) {
        End(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::OnSignalByte()
{
    unsigned char byte = 0;
    int signo = 0;
    while (read(g_pipe[0], &byte, 1) == 1)
        signo = byte;
    if (signo)
        End(signo);
}

void SessionEnd::End(int signal)
{
    if (m_ending)
        return;
    m_ending = true;
    if (isSignalConnected(QMetaMethod::fromSignal(&SessionEnd::EndRequested)))
        emit EndRequested(signal);
    else
        QCoreApplication::exit(0);
}

} // namespace LxSys
