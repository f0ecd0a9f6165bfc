/*
 * Finds a folder that only the current user can enter, for runtime files. It uses the session's
 * XDG_RUNTIME_DIR if that passes the check. Otherwise it uses a folder named after the program
 * under the generic cache location, created with mode 0700. An empty result means neither folder
 * qualified, and a warning is logged.
 */
#include "PrivateFolder.h"

#include <NeltaCore.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace INFRA
{

namespace
{
// A folder of this user's that no one else may enter (made so when it is the user's).
bool IsPrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st = {};
    // lstat does not follow links, so a symlink fails S_ISDIR. A folder of the user's with group
    // or other bits set is narrowed to 0700 rather than refused.
    return !folder.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           ((st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0);
}
} // namespace

QString PrivateFolder(const QString& program)
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(session))
        return session;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache.isEmpty() || program.isEmpty() ? QString() : cache + QLatin1Char('/') + program;
    // EEXIST lets a folder left by an earlier run be reused once its owner and mode pass the
    // check.
    if (!own.isEmpty() && QDir().mkpath(cache) &&
        (::mkdir(QFile::encodeName(own).constData(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(own)) {
        NELTA_LOG(NELTA_DBG_INFO, "no private session folder (%s): using %s", qUtf8Printable(session),
                  qUtf8Printable(own));
        return own;
    }
    NELTA_LOG(NELTA_DBG_WARNING, "no private runtime folder (%s, %s)", qUtf8Printable(session), qUtf8Printable(own));
    return QString();
}

} // namespace INFRA
