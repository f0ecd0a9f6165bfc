#pragma once

#include <QSystemTrayIcon>

class QWidget;

// The tray activation of the consoles: a click or double click shows the window normally and activates it;
// other reasons do nothing. Returns whether the window was shown.
bool ActivateFromTray(QWidget* window, QSystemTrayIcon::ActivationReason reason);

// Where the desktop has no system tray the window cannot come back from there, so these show it instead.
// At start-up: showMinimized() then hide(), or showNormal() without a tray.
void StartInTray(QWidget* window);
// The minimise button: hide(), or showMinimized() without a tray.
void HideToTray(QWidget* window);
