#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace NeltaServerApp
{

// NeltaServer's own single-instance guard: a local socket named after the executable's file name, in
// a folder of the user's own so that no other user can take or answer it. A knock from a second
// instance is accepted and closed without ever blocking the event loop.
class SingleApp : public QObject
{
    Q_OBJECT
public:
    explicit SingleApp(QObject* parent = nullptr);
    ~SingleApp() override;

    bool IsRunning() const { return m_running; }
    // The executable's file name without its last extension.
    QString GetAppName() const;
    QString ServerName() const { return m_serverName; }
    int OpenKnocks() const { return m_openKnocks; }

    static constexpr int kMaxOpenKnocks = 8;
    static constexpr int kKnockLifetimeMs = 1000;
    static constexpr int kMaxKnockBytes = 256;

public slots:
    void NewLocalConnection();

private:
    QString m_serverName;
    QLocalServer* m_server = nullptr;
    bool m_running = false;
    int m_openKnocks = 0;
};

// "-s" or "--silent" as the only argument after the program path.
bool IsSilentStart(const QStringList& arguments);

} // namespace NeltaServerApp
