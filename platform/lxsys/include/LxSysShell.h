#pragma once

#include <QString>

// Desktop hand-offs, always through URLs or argument lists, never a command line.
namespace LxSys
{

// Opens the folder that holds path in the file manager.
bool ShowInFileManager(const QString& path);
// Opens path with the desktop's default application for it.
bool OpenWithDefaultApplication(const QString& path);

} // namespace LxSys
