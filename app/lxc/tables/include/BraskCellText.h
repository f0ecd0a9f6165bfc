#pragma once

#include <QString>
#include <QtGlobal>

// Cell texts shared by the record-server table models and delegates.
namespace BraskCellText
{

// Video codec name, or `unknown` for a code outside the list.
QString VideoCodec(quint8 code, const QString& unknown);
// "/PCMA", "/PCMU" or nothing.
QString AudioSuffix(quint8 code);
// Codec column text: video name followed by the audio suffix.
QString Codecs(quint8 video, quint8 audio, const QString& unknown);
// Used and total space (given in MB) in the unit that suits the total: "300/512 MB", "2.5/931.5 GB",
// "1.95/2.93 TB"; "0/0" without a total.
QString Space(quint32 used, quint32 total);
// Reads a Space text back; false when it is none.
bool SplitSpace(const QString& text, double* used, double* total);
// File size lined up in its column: "  1.024KB", " 15.000KB", "150.000KB", "1023.000B".
QString FileSize(quint32 bytes);

// Splits "a/b" at the first "/"; false when the text or either part is empty or not a number.
bool SplitPair(const QString& text, qlonglong* first, qlonglong* second);

// Translation key of a disk state word's label (bit 0x2 formatted, 0x8 reading, 0x10 writing, 0x40 full, 0x80 in
// error: damaged while not formatted, a write error while formatted).
const char* DiskStateKey(quint32 state);
// Whether and why recording on a formatted disk stops: its full (0x40) and error (0x80) bits, with the writing bit
// (0x10) while streams still write on it; 0 while it takes recordings.
quint32 StopState(quint32 state);
// A formatted disk that recording cannot write (full or in error) and that no stream writes on any more.
bool IsStopped(quint32 state);

} // namespace BraskCellText

#include <QMap>
#include <initializer_list>
#include <utility>

namespace BraskCellText
{
// Header texts: each key translated in the context "QObject"; column 0 always empty.
QMap<int, QString> Labels(std::initializer_list<std::pair<int, const char*>> keys);
// Space column of a disk: Space(used, total), or the damaged state's text for a damaged disk, whose total of 0
// would otherwise read as unformatted.
QString DiskSpace(quint32 state, quint32 used, quint32 total);
} // namespace BraskCellText
