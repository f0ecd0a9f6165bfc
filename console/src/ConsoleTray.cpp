/*
 * Shows and hides a console window around its tray icon. Where the system has no tray, it falls
 * back to a normal or minimized window so the window stays reachable.
 */
#include "ConsoleTray.h"

#include <QWidget>

bool ActivateFromTray(QWidget* window, QSystemTrayIcon::ActivationReason reason)
{
    // Acts only on a single click or a double click, and returns whether the window was shown.
    if (!window || (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger))
        return false;
    window->showNormal();
    window->activateWindow();
    return true;
}

void StartInTray(QWidget* window)
{
    if (!window)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window->showNormal();
        return;
    }
    window->showMinimized();
    window->hide();
}

void HideToTray(QWidget* window)
{
    if (!window)
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        window->hide();
    else
        window->showMinimized();
}
