#pragma once

#include "../player/StagedPlayer.h"
#include "ConsolePort.h"

#include <QDir>
#include <QProcessEnvironment>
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

// The home, configuration, data, cache, log and state folders of the programs env starts, each a folder of its own
// below root, so that no program touches the real ones. False when one could not be made.
inline bool OwnFolders(QProcessEnvironment& env, const QString& root)
{
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "NELTA_LOG_DIR",
                             "NELTA_TOVANI_STATE_DIR", "LXSEVENT_SECURITY_DIR"}) {
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        if (!QDir().mkpath(folder))
            return false;
        env.insert(QString::fromLatin1(name), folder);
    }
    return true;
}
