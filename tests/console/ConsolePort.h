#pragma once

#include <QSettings>
#include <QString>

// Moves the service of a console in a program folder to another port, in the settings file the console reads there
// (NeltaServer reads it from the folder it starts in). False for a program without a service port.
inline bool SetServicePort(const QString& folder, const QString& program, quint16 port)
{
    QString file, key = QStringLiteral("port");
    if (program == QLatin1String("DalixServer")) {
        file = QStringLiteral("dalixconfig.ini");
    } else if (program == QLatin1String("NeltaServer")) {
        file = QStringLiteral("NeltaServer.ini");
        key = QStringLiteral("PgConfigData/port");
    } else if (program == QLatin1String("TamsuServer")) {
        file = QStringLiteral("TamsuServer.ini");
    } else {
        return false;
    }
    QSettings settings(folder + QLatin1Char('/') + file, QSettings::IniFormat);
    settings.setValue(key, port);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
