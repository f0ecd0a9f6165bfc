#pragma once

#include <QObject>

class QSocketNotifier;

namespace LxSys
{

// The end of the desktop session as a program sees it: SIGTERM or SIGHUP (a log-out, a shut-down, the X session
// going), the session manager's request to save (commit data), and the application quitting. Each arrives as a
// signal on the GUI thread, where the program saves what its close button saves. The signal handlers only write a
// byte into a pipe that the event loop reads; a second SIGTERM or SIGHUP ends the process at once.
// One per process, made on the GUI thread once the application object exists.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // Whether a SIGTERM or SIGHUP came since this object was made.
    bool Ending() const { return m_ending; }

signals:
    // The session manager asks to save now; the session may still go on (a log-out can be cancelled). Connect
    // directly: the request is answered when the signal returns.
    void SaveRequested();
    // A SIGTERM or SIGHUP came: end as the close button does, without asking. With nothing connected, the
    // application quits (and Quitting follows).
    void EndRequested(int signal);
    // The application's event loop has ended, for whatever reason: the last moment to save, before main goes on.
    void Quitting();

private:
    void OnSignalByte();

    QSocketNotifier* m_notifier = nullptr;
    bool m_ending = false;
};

} // namespace LxSys
