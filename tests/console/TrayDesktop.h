#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// An X server of the test's own on a free display (Xvfb, which offers GLX), with a panel holding a system tray
// (XEmbed, owner of _NET_SYSTEM_TRAY_S0) while wanted. Both end with the test, whatever way it ends. The tests
// also drive it with xdotool.
class TrayDesktop
{
public:
    ~TrayDesktop();

    // Before the application connects: on success DISPLAY names the new server, and the panel runs.
    bool Start();
    // The panel goes (the desktop then has no system tray) or comes back.
    void StopPanel();
    bool StartPanel();
    // A window manager (openbox, as a desktop's: Alt+F4 closes the focused window) from now on, once it has taken
    // the screen; false when openbox is not installed or does not come up within 20 s.
    bool StartWindowManager();

    // Why the test cannot run here (the programs are not installed).
    QString Missing() const { return m_missing; }
    // Why they did not start although installed.
    QString Problem() const { return m_problem; }

private:
    pid_t m_server = -1;
    pid_t m_tray = -1;
    pid_t m_windowManager = -1;
    QString m_trayer;
    QString m_missing;
    QString m_problem;
};
