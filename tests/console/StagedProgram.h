#pragma once

#include "../player/StagedPlayer.h"
#include "ConsolePort.h"

#include <QDir>
#include <QSettings>

// A program folder as the build stages it: the shared resources, the program's own stage folder and the program
// itself, with its service (the record engine on loopback) on port. False when something could not be copied.
inline bool StageProgram(const QString& folder, const QString& name, const QString& program,
                         const QString& resourceStage, const QString& stage, quint16 port)
{
    if (!QDir().mkpath(folder) || !CopyTree(resourceStage, folder) || !CopyTree(stage, folder) ||
        !QFile::copy(program, folder + QLatin1Char('/') + name))
        return false;
    if (name == QLatin1String("DalixServer"))
        QSettings(folder + QStringLiteral("/dalixengine.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("engine/listen"), QStringLiteral("127.0.0.1"));
    return name == QLatin1String("NeltaPlayer") || SetServicePort(folder, name, port);
}
