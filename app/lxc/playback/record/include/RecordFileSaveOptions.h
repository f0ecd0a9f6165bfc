#pragma once

#include "LxCOptions.h"

#include <QString>

#include <functional>

// The file-save options the record dialogs read: the naming rule of downloaded recordings and the folder
// recordings are saved under, taken from the client settings store unless a source is installed.
struct RecordFileSaveOptions {
    QString recordNameRule;
    // Native separators; empty means the default folder.
    QString videoPath;
    // A download that writes no byte for this long is stopped as stalled; 0 or less means the default.
    int stallSeconds = 0;
};

namespace RecordFileOptions
{
constexpr char kDefaultNameRule[] = "GUID-CHN-STREAM-YYYYMMDD-HHMMSS";
constexpr int kDefaultStallSeconds = LxC::kDefaultDownloadStallSeconds;

// The options now in force: those of the installed source, else the settings store's; an empty field
// takes the default.
RecordFileSaveOptions Current();
// Installs another source of the options (tests); an empty function goes back to the settings store.
void SetSource(std::function<RecordFileSaveOptions()> source);
// "<home>/Record", native separators.
QString DefaultVideoPath();
// The folder downloads of the record-server console go to: the video folder (or the default) + "/Dalix".
QString DownloadFolder(const RecordFileSaveOptions& options);
} // namespace RecordFileOptions
