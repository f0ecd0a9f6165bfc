#include "SingleApp.h"

#include <NeltaCore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

SingleApp::SingleApp(const QString& name, QObject* parent) : QObject(parent)
{
    m_name = name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : name;
    QString safeName = m_name;
    safeName.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The user's runtime folder, else the shared temporary folder with the user id in the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        m_lockPath = runtime + QStringLiteral("/nelta-") + safeName + QStringLiteral(".lock");
    else
        m_lockPath = QDir::tempPath() + QStringLiteral("/nelta-%1-").arg(getuid()) + safeName + QStringLiteral(".lock");
    m_lock = new QLockFile(m_lockPath);
    // A lock left by a process that has ended is taken over at once.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_running = m_lock->error() == QLockFile::LockFailedError;
        if (!m_running)
            NeltaDBG_Printf_f(0x7fff, NELTA_DBG_ERROR, "SingleApp::SingleApp", "cannot create %s",
                              qUtf8Printable(m_lockPath));
        delete m_lock;
        m_lock = nullptr;
    }
}

SingleApp::~SingleApp()
{
    Release();
}

bool SingleApp::IsRunning() const
{
    return m_running;
}

QString SingleApp::GetAppName() const
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

void SingleApp::Release()
{
    if (!m_lock)
        return;
    m_lock->unlock();
    delete m_lock;
    m_lock = nullptr;
}

bool SingleApp::IsHolding() const
{
    return m_lock != nullptr;
}

QString SingleApp::LockFilePath() const
{
    return m_lockPath;
}
