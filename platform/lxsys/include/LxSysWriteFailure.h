#pragma once

#include <QString>

// Why a write failed, in words the operator can act on. One mapping for snapshots, clips, downloads and settings.
namespace LxSys
{

// The translation key (context QObject) of error's reason: read-only, no permission, full, name too long; nullptr
// for any other errno.
const char* WriteFailureKey(int error);
// message followed by error's reason, translated, when it has one; message alone otherwise.
QString WithWriteFailure(const QString& message, int error);

// The errno a failed save to path most likely met, for writers that do not keep it (QSettings, QSaveFile, QFile):
// the name's length against NAME_MAX and PATH_MAX, then a file of our own claimed in path's folder
// (O_CREAT|O_EXCL, removed at once), then the folder's free room. 0 when none of these fails.
int WriteFailureErrno(const QString& path);
// WithWriteFailure(message, WriteFailureErrno(path)).
QString WithWriteFailureAt(const QString& message, const QString& path);

} // namespace LxSys
