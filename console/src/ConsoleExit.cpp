#include "ConsoleExit.h"

#include "MessageBox.h"
#include "ServerExiting.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace
{

constexpr int kYesNo = INFRA::MessageBox::Yes | INFRA::MessageBox::No;

// Kept until the process ends, as the notice must stay on screen while the service stops.
INFRA::ServerExiting* g_notice = nullptr;

} // namespace

bool AskExit(QWidget* window, bool& exiting, const QString& title, const QString& text, ExitConfirm rule)
{
    if (exiting)
        return false;
    exiting = true;
    const int answer = INFRA::MessageBox::Warning(window, title, text, kYesNo);
    exiting = false;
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
    std::thread([worker = std::move(worker)] {
        if (worker)
            worker();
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
