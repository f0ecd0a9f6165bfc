/*
 * Helpers for management-server tests that point settings, runtime and watchdog locations into one
 * temporary folder and supply a free TCP port.
 */
#pragma once

#include "ServerPort.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

// Keeps a test's settings, autostart entries, watchdog files and runtime sockets inside one
// temporary folder.
inline void UseTemporaryEnvironment(const QTemporaryDir& dir)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // Owner-only access, because the XDG runtime directory is expected to have 0700 permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("NELTA_TOVANI_STATE_DIR", QFile::encodeName(dir.filePath(QStringLiteral("watchdog"))));
}

inline quint16 FreePort()
{
    // Delegates to FreeServerPort from ServerPort.h.
    return FreeServerPort();
}
