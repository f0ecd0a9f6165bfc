/*
 * Formats and reads back the texts of the record-server table cells. Models write codec names,
 * scaled space and file sizes, and "a/b" pairs; delegates split those pairs back into numbers
 * through the same private splitter. Disk state words map to translation keys, with damage and the
 * full or error bits taking precedence over the read and write bits.
 */
#include "BraskCellText.h"

#include <QtGlobal>

namespace BraskCellText
{

QString VideoCodec(quint8 code, const QString& unknown)
{
    if (code == 1)
        return QStringLiteral("H264");
    if (code == 2)
        return QStringLiteral("H265");
    // These are ranges, not single codes: 20 reads H264P, 40 reads H265P, and 3 or 48 give the
    // unknown text.
    if (code >= 16 && code <= 31)
        return QStringLiteral("H264P");
    if (code >= 32 && code <= 47)
        return QStringLiteral("H265P");
    return unknown;
}

QString AudioSuffix(quint8 code)
{
    if (code == 4)
        return QStringLiteral("/PCMA");
    if (code == 5)
        return QStringLiteral("/PCMU");
    return QString();
}

QString Codecs(quint8 video, quint8 audio, const QString& unknown)
{
    return VideoCodec(video, unknown) + AudioSuffix(audio);
}

namespace
{
// "a/b" split at its first "/"; false when either side is empty.
bool SplitText(const QString& text, QString* first, QString* second)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    // indexOf gives -1 without a slash and 0 for a leading one; both are rejected, as is a
    // trailing slash. "/5" and "12/" fail, while "12/5/3" yields "12" and "5/3".
    if (slash <= 0 || slash == text.size() - 1)
        return false;
    *first = text.left(slash);
    *second = text.mid(slash + 1);
    return true;
}
} // namespace

QString Space(quint32 used, quint32 total)
{
    if (total == 0)
        return QStringLiteral("0/0");
    // Totals are in MB: 512 reads in MB, 953856 is under 1024*1024 so it reads "931.5 GB", and
    // 1048576 or more reads in TB.
    if (total < 1024u)
        return QString::asprintf("%u/%u MB", used, total);
    if (total < 1024u * 1024u)
        return QString::asprintf("%.1f/%.1f GB", used / 1024.0, total / 1024.0);
    return QString::asprintf("%.2f/%.2f TB", used / 1048576.0, total / 1048576.0);
}

bool SplitSpace(const QString& text, double* used, double* total)
{
    QString numbers = text;
    for (const char* unit : {" MB", " GB", " TB"}) {
        if (numbers.endsWith(QLatin1String(unit))) {
            numbers.chop(3);
            break;
        }
    }
    QString first;
    QString second;
    if (!SplitText(numbers, &first, &second))
        return false;
    bool okUsed = false;
    bool okTotal = false;
    *used = first.toDouble(&okUsed);
    *total = second.toDouble(&okTotal);
    return okUsed && okTotal;
}

QString FileSize(quint32 bytes)
{
    float value = 0;
    const char* unit = "B";
    // Thresholds are powers of 1024 but divisors are powers of 1000: 1536 bytes read "  1.536KB".
    if (bytes < 1024u) {
        value = float(bytes);
    } else if (bytes < 1048576u) {
        value = float(bytes) / 1000.0f;
        unit = "KB";
    } else if (bytes < 1073741824u) {
        value = float(bytes) / 1000000.0f;
        unit = "MB";
    } else {
        value = float(bytes) / 1000000000.0f;
        unit = "GB";
    }
    // Padding lines values up with a three-digit one: 15000 bytes give " 15.000KB".
    const char* format = value < 10 ? "  %.3f%s" : (value < 100 ? " %.3f%s" : "%.3f%s");
    return QString::asprintf(format, double(value), unit);
}

bool SplitPair(const QString& text, qlonglong* first, qlonglong* second)
{
    QString left;
    QString right;
    if (!SplitText(text, &left, &right))
        return false;
    bool okFirst = false;
    bool okSecond = false;
    *first = left.toLongLong(&okFirst);
    *second = right.toLongLong(&okSecond);
    return okFirst && okSecond;
}

const char* DiskStateKey(quint32 state)
{
    // A damaged disk is not offered as unformatted: formatting it would delete recordings that are intact.
    if ((state & 0x80) && !(state & 0x2))
        return QT_TRANSLATE_NOOP("QObject", "K3784_DiskErr");
    if (!(state & 0x2))
        return QT_TRANSLATE_NOOP("QObject", "K3710_UnFormat");
    // A formatted disk that recording cannot write: the operator must see it stopped, not idle; while streams still
    // write on it, that they do.
    if (state & 0x80)
        return (state & 0x10) ? QT_TRANSLATE_NOOP("QObject", "K3760_ErrWriting")
                              : QT_TRANSLATE_NOOP("QObject", "K3756_WriteErr");
    if (state & 0x40)
        return (state & 0x10) ? QT_TRANSLATE_NOOP("QObject", "K3759_FullWriting")
                              : QT_TRANSLATE_NOOP("QObject", "K3783_DiskFull");
    // Tested before the single bits so a disk both read and written gets the combined label.
    if ((state & 0x8) && (state & 0x10))
        return QT_TRANSLATE_NOOP("QObject", "K3717_OnRW");
    if (state & 0x10)
        return QT_TRANSLATE_NOOP("QObject", "K3781_OnWrite");
    if (state & 0x8)
        return QT_TRANSLATE_NOOP("QObject", "K3708_OnRead");
    return QT_TRANSLATE_NOOP("QObject", "K3709_Idle");
}

} // namespace BraskCellText

#include <QObject>

namespace BraskCellText
{
QMap<int, QString> Labels(std::initializer_list<std::pair<int, const char*>> keys)
{
    QMap<int, QString> labels;
    // Column 0 goes in first, so a key given for column 0 would replace the empty text.
    labels.insert(0, QString());
    for (const auto& key : keys)
        labels.insert(key.first, QObject::tr(key.second));
    return labels;
}

QString DiskSpace(quint32 state, quint32 used, quint32 total)
{
    // Same damaged test as DiskStateKey: state 0x80 shows the damaged label, while 0x82 shows
    // Space(used, total).
    return (state & 0x80) && !(state & 0x2) ? QObject::tr(DiskStateKey(state)) : Space(used, total);
}

quint32 StopState(quint32 state)
{
    // Only a formatted disk with the full or error bit yields a value, keeping bits 0x10, 0x40 and
    // 0x80: 0xD2 gives 0xD0, and 0x12 gives 0.
    return (state & 0x2) && (state & (0x40 | 0x80)) ? state & (0x10 | 0x40 | 0x80) : 0;
}

bool IsStopped(quint32 state)
{
    // Needs a stop reason with the writing bit clear: 0xC2 is stopped, while 0xD2 is not yet,
    // since streams still write.
    return StopState(state) && !(state & 0x10);
}
} // namespace BraskCellText
