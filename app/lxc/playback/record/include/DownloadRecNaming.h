#pragma once

#include <QString>

#include <cstdint>

class CLxFileDesc;

// How downloaded recordings are named and where they are written.
namespace DownloadRecNaming
{
// Longest save-file name a task takes, in bytes of the local encoding.
constexpr int kMaxSaveNameBytes = 258;

// "mp4", "orv", "avi", "jpg" for the format ids 3, 1, 2, 4; empty for any other.
QString FormatExtension(int format);
// "-" and the duration of a span in milliseconds: "1H2M5S", "2M5S", "59S", "1S" for under a second, nothing
// for a negative span.
QString DurationSuffix(int64_t spanMs);
// text with every path separator, drive colon, wildcard and control character made a "-" and every ".."
// reduced, so that it names one file inside the download folder.
QString SafeFileText(const QString& text);
// The name after the rule: GUID, CHN, STREAM, YYYYMMDD and HHMMSS replaced from the device GUID and the first
// descriptor, then the duration up to the last descriptor's end and "." with the format's extension.
QString BuildSaveFileName(const QString& rule, const QString& guid, const CLxFileDesc& first, const CLxFileDesc& last,
                          int format);
// Whether name has the shape BuildSaveFileName (and NumberedName) give a download: a duration suffix, maybe a
// number ("(1)"), maybe the next free name's number the engine took (" (2)"), and the extension of a format the queue
// writes.
bool IsQueueFileName(const QString& name);
// name with "(n)" before its extension (the part from the last "." on).
QString NumberedName(const QString& name, int n);
// "filew://local/type=rec&format=<ext>&pathname=<folder>"; no format part for an unknown format id.
QByteArray DownloadTarget(int format, const QString& folder);
// The format id a target's "format=" names (the inverse of FormatExtension for 1 to 3); -1 for none.
int FormatOfTarget(const QByteArray& target);
// The folder a target writes to: its "pathname=" value without an appended "&filename=<name>"; empty without one.
QString TargetFolder(const QByteArray& target, const QByteArray& name);
} // namespace DownloadRecNaming
