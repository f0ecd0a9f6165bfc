/*
 * Writes a file through a fresh sibling created with mode 0600, which is flushed to disk and then
 * renamed over the target. Readers therefore see either the old content or the complete new one.
 * error must not be null, since failures write to it.
 */
#include "OwnerOnlyFile.h"

#include "LxSysFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace lxs
{

bool ReplaceOwnerOnly(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create folder");
        return false;
    }
    const std::string target = QFile::encodeName(info.absoluteFilePath()).toStdString();
    std::string work;
    const int fd = LxSys::CreateNoReplace(target, ".new", &work, 0600);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Whatever no file of ours sits at the name (a FIFO, a folder) is set aside, not replaced.
    LxSys::ClearOwnFileName(info.absoluteFilePath());
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        // Short writes advance the pointer and loop, and EINTR retries. A zero or failed write
        // stops with bytes left, which makes the steps below fail.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
    // fsync comes before rename, so the name never points at data that is not yet on disk. The
    // result of close is checked as well.
    bool ok = left == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // If errno was left at 0, the reason falls back to EIO. The work file is removed so nothing is
    // left beside the target.
    if (!ok || std::rename(work.c_str(), target.c_str()) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno ? errno : EIO));
        ::unlink(work.c_str());
        return false;
    }
    return true;
}

} // namespace lxs
