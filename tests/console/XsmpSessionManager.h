#pragma once

#include <QObject>
#include <QString>

#include <memory>

// A desktop's session manager as far as a log-out goes (the X session management protocol, through libSM, on a
// local socket only): clients that connect register, and a log-out asks each to save with interaction allowed,
// grants the interaction it asks for, and tells it to die unless it cancelled the log-out. What each client did is
// counted for the test.
class XsmpSessionManager : public QObject
{
    Q_OBJECT
public:
    XsmpSessionManager();
    ~XsmpSessionManager() override;

    // Listens; the value a client's SESSION_MANAGER takes, empty when no local socket could be made.
    QString Address() const { return m_address; }
    QString Problem() const { return m_problem; }

    int Clients() const;
    // The save request of a log-out (shut-down, interaction of any kind allowed) to every client.
    void LogOut();
    // Die to every client, as the session manager sends once all have saved without cancelling.
    void Die();

    int interactRequests = 0;
    int saveDone = 0;
    int saveFailed = 0;
    int cancelled = 0;

    struct Private;

private:
    std::unique_ptr<Private> d;
    QString m_address;
    QString m_problem;
};
