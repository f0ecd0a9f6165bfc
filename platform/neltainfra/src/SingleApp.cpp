#include "SingleApp.h"

#include "PrivateFolder.h"

#include <NeltaCore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleApp::SingleApp(const QString& name, QObject* parent, const QString& folder) : QObject(parent)
{
    m_name = name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : name;
    QString safeName = m_name;
    safeName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString own = folder.isEmpty() ? INFRA::PrivateFolder(safeName) : folder;
    if (own.isEmpty()) {
        // Without a folder of the user's own the program runs unguarded rather than not at all.
        NELTA_LOG(NELTA_DBG_ERROR, "no private folder for the lock of %s", qUtf8Printable(m_name));
        return;
    }
    m_lockPath = own + QStringLiteral("/nelta-") + safeName + QStringLiteral(".lock");
    // An advisory lock on an open file: the system drops it with the process however that ends, and taking
    // it waits for no disk write. The holder removes the file when it lets go; a lock taken on a file that
    // was removed meanwhile is given up for the file now in the folder.
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_running = errno == EWOULDBLOCK;
            ::close(fd);
            if (m_running)
                return;
            break;
        }
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0)
        NELTA_LOG(NELTA_DBG_ERROR, "cannot lock %s", qUtf8Printable(m_lockPath));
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
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool SingleApp::IsHolding() const
{
    return m_fd >= 0;
}

QString SingleApp::LockFilePath() const
{
    return m_lockPath;
}
