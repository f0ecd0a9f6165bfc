#include "LxSysWriteFailure.h"

#include <QCoreApplication>

#include <cerrno>

namespace LxSys
{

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

} // namespace LxSys
