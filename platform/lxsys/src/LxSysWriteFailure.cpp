/*
 * Adds a translated reason for a failed write to a message. WriteFailureKey maps an errno to a
 * translation key, and WithWriteFailure appends that key's translation. WriteFailureErrno works
 * out an errno for a path after the failure by checking name lengths, claiming a scratch file
 * beside it and checking free space; WithWriteFailureAt chains the two.
 */
#include "LxSysWriteFailure.h"

#include "LxSysFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/statvfs.h>
#include <unistd.h>

namespace LxSys
{

// Any other errno, 0 included, gives null, so WithWriteFailure leaves the message as it is.
const char* WriteFailureKey(int error)
{
    switch (error) {
    case EROFS:
        return QT_TRANSLATE_NOOP("QObject", "K7101_WriteReadOnly");
    case EACCES:
    case EPERM:
        return QT_TRANSLATE_NOOP("QObject", "K7102_WriteNoPermission");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QT_TRANSLATE_NOOP("QObject", "K7103_WriteDiskFull");
    case ENAMETOOLONG:
        return QT_TRANSLATE_NOOP("QObject", "K7104_WriteNameTooLong");
    default:
        return nullptr;
    }
}

QString WithWriteFailure(const QString& message, int error)
{
    const char* key = WriteFailureKey(error);
    if (!key)
        return message;
    return message + QLatin1Char(' ') + QCoreApplication::translate("QObject", key);
}

namespace
{
// A save writes a new file beside the target, named after it with a few more characters.
constexpr int kWorkNameExtra = 7;
} // namespace

int WriteFailureErrno(const QString& path)
{
    const QByteArray target = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (target.size() >= PATH_MAX)
        return ENAMETOOLONG;
    // Each component must fit NAME_MAX, and the last must also leave room for the kWorkNameExtra
    // characters a save adds: with NAME_MAX 255, a 250-byte name fails because 250 + 7 = 257.
    const QList<QByteArray> parts = target.split('/');
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].size() + (i == parts.size() - 1 ? kWorkNameExtra : 0) > NAME_MAX)
            return ENAMETOOLONG;
    std::string claimed;
    // A file that can be claimed and removed at once shows the folder takes new files; when the
    // claim fails, its errno is the answer.
    const int fd = CreateNoReplace(target.toStdString(), ".why", &claimed, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    unlink(claimed.c_str());
    struct statvfs room = {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // No blocks or no inodes left for unprivileged use counts as a full disk; a failing statvfs is
    // ignored and the result is 0.
    if (statvfs(folder.constData(), &room) == 0 && (room.f_bavail == 0 || room.f_favail == 0))
        return ENOSPC;
    return 0;
}

QString WithWriteFailureAt(const QString& message, const QString& path)
{
    return WithWriteFailure(message, WriteFailureErrno(path));
}

} // namespace LxSys
