/*
 * Keeps the process-wide picture folder and capture format behind one mutex. An empty folder means
 * the default: a subfolder of the user's Pictures location, or of the home folder when there is
 * none.
 */
#include "LxCPlayerOptions.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace
{

// Both values are read and written only while lock is held.
struct Options {
    QMutex lock;
    QString picturePath;
    // 0 until set; the value is stored and returned without being interpreted here.
    int captureFormat = 0;
};

Options& Store()
{
    // Constructed on first call, so every function sees the same lock and values.
    static Options options;
    return options;
}

QString DefaultPicturePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The path is only built here; the folder is not created.
    return QDir(folder).filePath(QStringLiteral("Dalix"));
}

} // namespace

QString LxCPlayerOptions::GetPicturePath()
{
    QMutexLocker locker(&Store().lock);
    // Setting an empty folder makes the default apply again.
    return Store().picturePath.isEmpty() ? DefaultPicturePath() : Store().picturePath;
}

void LxCPlayerOptions::SetPicturePath(const QString& folder)
{
    QMutexLocker locker(&Store().lock);
    Store().picturePath = folder;
}

int LxCPlayerOptions::GetCapturePictureFormat()
{
    QMutexLocker locker(&Store().lock);
    return Store().captureFormat;
}

void LxCPlayerOptions::SetCapturePictureFormat(int format)
{
    QMutexLocker locker(&Store().lock);
    Store().captureFormat = format;
}
