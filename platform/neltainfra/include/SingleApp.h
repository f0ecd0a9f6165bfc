#pragma once

#include <QObject>
#include <QString>

// One running instance per program and user. The constructor takes a lock file in the user's
// runtime folder; the lock goes with the process (also when it crashes) or with Release().
// Nothing is read from other processes, so no other program can hold this one up.
//
// Not part of NeltaInfraAPI.h (a console may have its own guard of this name): include "SingleApp.h".
// Deliberately without its own meta-object, so that a program's own guard of this name can link
// beside the library.
class SingleApp : public QObject
{
public:
    // name: the guard's name; empty takes the program's file name. folder: where the lock lives, a folder of the
    // user's own; empty: INFRA::PrivateFolder(name).
    explicit SingleApp(const QString& name = QString(), QObject* parent = nullptr, const QString& folder = QString());
    ~SingleApp() override;

    // True when another instance held the guard when this one was made.
    bool IsRunning() const;
    // The program's file name without its last extension.
    QString GetAppName() const;
    // Lets the next instance start; IsRunning() keeps its answer.
    void Release();
    bool IsHolding() const;
    QString LockFilePath() const;

private:
    QString m_name;
    QString m_lockPath;
    int m_fd = -1;
    bool m_running = false;
};
