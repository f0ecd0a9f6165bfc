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

} // namespace LxSys
