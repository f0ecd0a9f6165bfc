#pragma once

#include <QObject>

class QSocketNotifier;

namespace LxSys
{

// The end of the desktop session as a program sees it: SIGTERM or SIGHUP (a log-out, a shut-down, the X session
// going), the session manager's request to save (commit data) and its end of the application after it, and the
// application quitting. Each arrives as a signal on the GUI thread, where the program saves what its close button
// saves. The signal handlers only write a byte into a pipe that the event loop reads; a second SIGTERM or SIGHUP ends
// the process at once.
// Qt's fallback session management goes off: it would close every window at the save request and cancel the log-out
// when one refuses (a console hides to the tray, or asks before it exits), where every program saves by itself.
// One per process, made on the GUI thread once the application object exists.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // Whether a SIGTERM or SIGHUP came since this object was made, or the session manager ended the application.
    bool Ending() const { return m_ending; }

signals:
    // The session manager asks to save now; the session may still go on (a log-out can be cancelled). Connect
    // directly: the request is answered when the signal returns.
    void SaveRequested();
    // A SIGTERM or SIGHUP came, or (signal 0) the session manager ends the application after its save request: end as
    // the close button does, without asking. With nothing connected, the application quits (and Quitting follows).
    void EndRequested(int signal);
    // The application's event loop has ended, for whatever reason: the last moment to save, before main goes on.
    void Quitting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSignalByte();
    void End(int signal);

    QSocketNotifier* m_notifier = nullptr;
    bool m_ending = false;
    bool m_saveAsked = false;
};

} // namespace LxSys
