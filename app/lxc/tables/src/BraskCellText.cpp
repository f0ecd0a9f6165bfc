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

QString Space(quint32 used, quint32 total)
{
    return QString::asprintf("%d/%d", int(used >> 10), int(total >> 10));
}

QString FileSize(quint32 bytes)
{
    float value = 0;
    const char* unit = "B";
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
    const char* format = value < 10 ? "  %.3f%s" : (value < 100 ? " %.3f%s" : "%.3f%s");
    return QString::asprintf(format, double(value), unit);
}

bool SplitPair(const QString& text, qlonglong* first, qlonglong* second)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    if (text.isEmpty() || slash <= 0 || slash == text.size() - 1)
        return false;
    bool okFirst = false;
    bool okSecond = false;
    *first = text.left(slash).toLongLong(&okFirst);
    *second = text.mid(slash + 1).toLongLong(&okSecond);
    return okFirst && okSecond;
}

const char* DiskStateKey(quint32 state)
{
    // A damaged disk is not offered as unformatted: formatting it would delete recordings that are intact.
    if (state & 0x80)
        return QT_TRANSLATE_NOOP("QObject", "K3784_DiskErr");
    if (!(state & 0x2))
        return QT_TRANSLATE_NOOP("QObject", "K3710_UnFormat");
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
    labels.insert(0, QString());
    for (const auto& key : keys)
        labels.insert(key.first, QObject::tr(key.second));
    return labels;
}

QString DiskSpace(quint32 state, quint32 used, quint32 total)
{
    return state & 0x80 ? QObject::tr(DiskStateKey(state)) : Space(used, total);
}
} // namespace BraskCellText
