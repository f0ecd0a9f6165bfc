#pragma once

#include <QString>

class CLxFile;

// The URL as the player shows it: a password in the URL's user part becomes "***", the user name stays.
// The user part is read as the engine reads it: between "://" and the last "@" before the first "/", "?" or "#".
QString MaskUrlPassword(const QString& url);

// The title of a play-list entry as the operator reads it: the disk, channel, stream and time of a recorder
// record, the stream URL with its password masked, the file name of a local recording.
QString PlayListTitle(const CLxFile& entry);

// PlayListTitle as a piece of a sentence or line: a file name or URL isolated as one left-to-right run, a record's
// title (translated words between its own isolated runs) as it is.
QString PlayListTitleRun(const CLxFile& entry);
