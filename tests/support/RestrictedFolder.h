#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A folder where this thread's writes fail as on a read-only or a full disk (EROFS or ENOSPC, which root meets
// too): the folder bound read-only onto itself, or a small file system mounted on it and filled, in a mount
// namespace of the thread's own, so no other process sees it and it goes with the process whatever way that ends.
// The folder is as before once the object goes. Needs the right to mount (root); Problem() says why not.
class RestrictedFolder
{
public:
    enum Kind { ReadOnly, Full };

    RestrictedFolder(const QString& folder, Kind kind) : m_folder(QFile::encodeName(folder))
    {
        if (!PrivateMounts())
            return;
        const bool mounted = kind == ReadOnly
                                 ? mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0
                                 : mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted) {
            m_problem = Why("mount");
            return;
        }
        m_mounted = true;
        if (kind == ReadOnly) {
            if (mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                m_problem = Why("read-only remount");
            return;
        }
        const int fd = open((m_folder + "/filler").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        char block[4096] = {};
        while (fd >= 0 && write(fd, block, sizeof block) > 0) {
        }
        if (fd < 0 || errno != ENOSPC)
            m_problem = Why("filling");
        if (fd >= 0)
            close(fd);
    }
    ~RestrictedFolder()
    {
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    RestrictedFolder(const RestrictedFolder&) = delete;
    RestrictedFolder& operator=(const RestrictedFolder&) = delete;

    QString Problem() const { return m_problem; }

private:
    bool PrivateMounts()
    {
        static bool done = false;
        if (done)
            return true;
        if (unshare(CLONE_NEWNS) != 0) {
            m_problem = Why("mount namespace");
            return false;
        }
        // nothing mounted here reaches the namespace the test started in
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_problem = Why("private mounts");
            return false;
        }
        done = true;
        return true;
    }
    QString Why(const char* step) const
    {
        return QStringLiteral("no %1 for %2: %3")
            .arg(QLatin1String(step), QFile::decodeName(m_folder), QString::fromLocal8Bit(strerror(errno)));
    }

    QByteArray m_folder;
    QString m_problem;
    bool m_mounted = false;
};
