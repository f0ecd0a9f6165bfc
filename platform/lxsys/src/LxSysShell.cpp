/*
 * Opens a path with the desktop's handlers through QDesktopServices: a folder itself, or the
 * folder holding a file, in the file manager, or the file in its default application.
 */
#include "LxSysShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace LxSys
{

bool ShowInFileManager(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool OpenWithDefaultApplication(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace LxSys
