#pragma once

#include <QString>

#include <functional>

// The file-save options the record dialogs read: the naming rule of downloaded recordings and the folder
// recordings are saved under. Until the client settings store provides them, the defaults below apply.
struct RecordFileSaveOptions {
    QString recordNameRule;
    // Native separators; empty means the default folder.
    QString videoPath;
};

namespace RecordFileOptions
{
constexpr char kDefaultNameRule[] = "GUID-CHN-STREAM-YYYYMMDD-HHMMSS";

// The options now in force: those of the installed source, else the defaults.
RecordFileSaveOptions Current();
// Installs where the options come from (the client settings store); an empty function restores the defaults.
void SetSource(std::function<RecordFileSaveOptions()> source);
// "<home>/Record", native separators.
QString DefaultVideoPath();
// The folder downloads of the record-server console go to: the video folder (or the default) + "/Dalix".
QString DownloadFolder(const RecordFileSaveOptions& options);
} // namespace RecordFileOptions
