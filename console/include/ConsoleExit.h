#pragma once

#include <QString>

#include <functional>

class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace INFRA
{
class ServerExiting;
}

enum class ExitConfirm {
    AnyButNo, // DalixServer, TamsuServer
    OnlyYes,  // NeltaServer
};

// The exit question (buttons Yes and No) on window. While it is open, exiting is set and a second call
// returns false at once. True when the answer lets the exit go on. When the desktop session ends (see
// ExitOnSessionEnd) it is true without asking; while the exit worker runs, or when one started while the question was
// open, it is false.
bool AskExit(QWidget* window, bool& exiting, const QString& title, const QString& text,
             ExitConfirm rule = ExitConfirm::AnyButNo);

// The exit sequence of DalixServer and TamsuServer, after Tovani::TearDown: hides the window, hides and
// deletes the tray icon, stops and deletes the run-time timer (clearing both pointers), shows the exiting
// notice and runs worker on a detached thread, after which the event loop ends with code 0.
void ExitServer(QWidget* window, QSystemTrayIcon*& trayIcon, QTimer*& runTimer, std::function<void()> worker);

// Pieces of the sequence for a console that orders its own steps (NeltaServer).
// The notice (K4604_LbWarning, K4536_ServerExiting), parentless and raised; it stays until the process ends.
INFRA::ServerExiting* ShowExitingNotice();
// Runs worker on a detached thread; then ends the GUI thread's event loop with code 0 through a queued call,
// as QCoreApplication::exit must not be called from another thread.
void StartExitWorker(std::function<void()> worker);

// Ends the console as its exit command does when the desktop session ends: on a SIGTERM or SIGHUP, or when the
// session manager, having asked to save, makes the application quit before the exit command ran, window's exit slot
// (exitSlot, a slot's name such as "OnExitApp") runs without the exit question. Call once the window is made; the hook
// lives as long as the window.
void ExitOnSessionEnd(QWidget* window, const char* exitSlot);
// Waits until the exit worker, if one started, has stopped the service: main calls it after the event loop, before
// the window and the service library go.
void FinishExit();
