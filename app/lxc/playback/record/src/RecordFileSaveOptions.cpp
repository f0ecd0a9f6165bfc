/*
 * Supplies the current save options for record files and the folder downloads go to. Current takes
 * the options from a function installed with SetSource or, when none is installed, from the
 * configuration store's file option. In both cases an empty name rule and a stall time of zero or
 * less are replaced by defaults. DownloadFolder derives a fixed subfolder of the video path and
 * falls back to a folder under the home directory.
 */
#include "RecordFileSaveOptions.h"

#include "LxCConfiguration.h"

#include <QDir>

namespace
{
std::function<RecordFileSaveOptions()>& Source()
{
    // A function-local static exists from its first use on; it is empty until SetSource installs
    // something.
    static std::function<RecordFileSaveOptions()> source;
    return source;
}
} // namespace

namespace RecordFileOptions
{

RecordFileSaveOptions Current()
{
    RecordFileSaveOptions options;
    if (Source()) {
        options = Source()();
    } else {
        const LxC::FileSaveOption& file = LxCConfiguration::GetLxCConfig()->GetFileOption();
        // The aggregate takes the name rule, the record folder converted to native separators, and
        // the stall seconds, in that order.
        options = RecordFileSaveOptions{file.recordRule, QDir::toNativeSeparators(file.recordFolder),
                                        file.downloadStallSeconds};
    }
    // The defaults also replace values that come from an installed source.
    if (options.recordNameRule.isEmpty())
        options.recordNameRule = QString::fromLatin1(kDefaultNameRule);
    if (options.stallSeconds <= 0)
        options.stallSeconds = kDefaultStallSeconds;
    return options;
}

void SetSource(std::function<RecordFileSaveOptions()> source)
{
    // Installing an empty function makes Current read the configuration store again.
    Source() = std::move(source);
}

QString DefaultVideoPath()
{
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Record"));
}

QString DownloadFolder(const RecordFileSaveOptions& options)
{
    // A blank or whitespace-only path falls back to the home folder; a non-blank path is used
    // untrimmed.
    const QString base = options.videoPath.trimmed().isEmpty() ? DefaultVideoPath() : options.videoPath;
    // The base is converted to '/' before the subfolder is joined and back to native separators
    // after, so a path with backslashes joins correctly.
    return QDir::toNativeSeparators(QDir::fromNativeSeparators(base) + QStringLiteral("/Dalix"));
}

} // namespace RecordFileOptions
