#pragma once

#include <QString>

// Run at log-on through an XDG autostart entry: $XDG_CONFIG_HOME/autostart/<appName>.desktop.
namespace LxSys
{

QString AutostartEntryPath(const QString& appName);
// on: writes the entry starting programPath; off: removes it. False when the file cannot be written or removed.
bool SetRunAtLogOn(const QString& appName, const QString& programPath, bool on);
// True when an enabled entry for appName exists.
bool IsRunAtLogOn(const QString& appName);
// The program an existing entry starts, or an empty text.
QString RunAtLogOnProgram(const QString& appName);

} // namespace LxSys
