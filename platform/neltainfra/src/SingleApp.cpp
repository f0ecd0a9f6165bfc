#include "SingleApp.h"

#include <NeltaCore.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// An instance that is starting right now may not have written its name into its lock file yet.
constexpr qint64 kYoungLockMs = 5000;

// A lock file that names no owner (its process was killed between creating it and writing to it) is
// never taken over by QLockFile, and would refuse every later start. Nobody holds it when its native
// lock is free; then it goes.
bool RemoveOwnerlessLock(const QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    if (QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime()) < kYoungLockMs)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path);
    ::close(fd);
    return removed;
}

} // namespace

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
    const bool locked = m_lock->tryLock(0) || (m_lock->error() == QLockFile::LockFailedError &&
                                               RemoveOwnerlessLock(*m_lock, m_lockPath) && m_lock->tryLock(0));
    if (!locked) {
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
