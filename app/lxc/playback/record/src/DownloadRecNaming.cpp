#include "DownloadRecNaming.h"

#include "CLxFileDesc.h"
#include "CLxTime.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>

namespace DownloadRecNaming
{

// Codes 1 to 4 give orv, avi, mp4 and jpg. Any other code gives an empty string, which
// DownloadTarget treats as no format.
QString FormatExtension(int format)
{
    switch (format) {
    case 1:
        return QStringLiteral("orv");
    case 2:
        return QStringLiteral("avi");
    case 3:
        return QStringLiteral("mp4");
    case 4:
        return QStringLiteral("jpg");
    default:
        return QString();
    }
}

// Whole seconds are split into the largest units, and zero parts after the leading unit are
// dropped. For example, 3725000 ms is 3725 s, giving "-1H2M5S"; 3600000 ms gives "-1H"; 90000 ms
// gives "-1M30S". Under one second still gives "-1S", while a negative span leaves only "-".
QString DurationSuffix(int64_t spanMs)
{
    const int64_t s = spanMs / 1000;
    QString text = QStringLiteral("-");
    if (s >= 3600) {
        text += QString::number(s / 3600) + 'H';
        const int64_t rest = s % 3600;
        if (rest / 60 > 0)
            text += QString::number(rest / 60) + 'M';
        if (rest % 60 > 0)
            text += QString::number(rest % 60) + 'S';
    } else if (s >= 60) {
        text += QString::number(s / 60) + 'M';
        if (s % 60 > 0)
            text += QString::number(s % 60) + 'S';
    } else if (s >= 1) {
        text += QString::number(s) + 'S';
    } else if (s == 0) {
        text += QStringLiteral("1S");
    }
    return text;
}

QString SafeFileText(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const bool bad = c.unicode() < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                         c == '<' || c == '>' || c == '|';
        safe += bad ? QChar('-') : c;
    }
    // One replace pass turns "..." into "..", so it repeats until no double dot is left.
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("."));
    return safe;
}

QString BuildSaveFileName(const QString& rule, const QString& guid, const CLxFileDesc& first, const CLxFileDesc& last,
                          int format)
{
    const CLxTime& start = first.GetTimeS();
    QString name = rule;
    // The GUID is substituted first with its colons turned into '-', so any placeholder text
    // inside it is also replaced by the later steps.
    name.replace(QLatin1String("GUID"), QString(guid).replace(':', '-'));
    // Channel and stream indexes are written from 1, so channel 0 appears as "1".
    name.replace(QLatin1String("CHN"), QString::number(first.GetChannel() + 1));
    name.replace(QLatin1String("STREAM"), QString::number(first.GetStreamType() + 1));
    name.replace(QLatin1String("YYYYMMDD"),
                 QDate(start.GetYear(), start.GetMonth(), start.GetDay()).toString(QStringLiteral("yyyyMMdd")));
    name.replace(QLatin1String("HHMMSS"),
                 QTime(start.GetHour(), start.GetMinute(), start.GetSecond()).toString(QStringLiteral("hhmmss")));
    // The span runs from the first file's start to the last file's end, so a name covering several
    // files carries their whole length.
    name += DurationSuffix(CLxTime::GetTimeSpan(last.GetTimeE(), start));
    name += '.' + FormatExtension(format);
    // The rule and the GUID come from outside: whatever they hold, the name stays one file in the folder.
    return SafeFileText(name);
}

bool IsQueueFileName(const QString& name)
{
    // Requires a stem, a '-', an optional duration as DurationSuffix writes it, optional "(n)" and
    // " (n)" counters, and a lower-case extension. "x-1M30S(2).mp4" matches, but "x.mp4" does not
    // because the '-' is required.
    static const QRegularExpression shape(QStringLiteral(
        "^.+-(\\d+H(\\d+M)?(\\d+S)?|\\d+M(\\d+S)?|\\d+S)?(\\(\\d+\\))?( \\(\\d+\\))?\\.(mp4|avi|orv|jpg)$"));
    return shape.match(name).hasMatch();
}

// ("a-1S.mp4", 2) gives "a-1S(2).mp4", a form IsQueueFileName accepts. A name with no dot gets
// "(2)" appended at the end.
QString NumberedName(const QString& name, int n)
{
    const int dot = name.lastIndexOf('.');
    const QString number = QStringLiteral("(%1)").arg(n);
    return dot < 0 ? name + number : name.left(dot) + number + name.mid(dot);
}

QByteArray DownloadTarget(int format, const QString& folder)
{
    QByteArray target = "filew://local/type=rec";
    const QString ext = FormatExtension(format);
    if (!ext.isEmpty())
        target += "&format=" + ext.toLatin1();
    target += "&pathname=" + folder.toLocal8Bit();
    return target;
}

int FormatOfTarget(const QByteArray& target)
{
    // The parameter up to the next "&"; "pathname=" takes the rest of the target, so only what comes before it counts.
    const int path = target.indexOf("pathname=");
    const QByteArray head = path < 0 ? target : target.left(path);
    const int at = head.indexOf("format=");
    // "format=" counts only as a whole parameter, meaning it starts the text or follows '&' or
    // '/'.
    if (at < 0 || (at > 0 && head[at - 1] != '&' && head[at - 1] != '/'))
        return -1;
    const QByteArray word = head.mid(at + 7).split('&').first().toLower();
    // Only codes 1 to 3 are tried, so a "jpg" target gives -1.
    for (int format = 1; format <= 3; ++format) {
        if (FormatExtension(format).toLatin1() == word)
            return format;
    }
    return -1;
}

// Returns an empty string when there is no "pathname=". With name "a.mp4",
// "…&pathname=D:/rec&filename=a.mp4" gives "D:/rec" shown with native separators.
QString TargetFolder(const QByteArray& target, const QByteArray& name)
{
    const QByteArray key = "pathname=";
    const int at = target.indexOf(key);
    if (at < 0)
        return QString();
    QByteArray folder = target.mid(at + key.size());
    const QByteArray tail = "&filename=" + name;
    if (!name.isEmpty() && folder.endsWith(tail))
        folder.chop(tail.size());
    return QDir::toNativeSeparators(QString::fromLocal8Bit(folder));
}

} // namespace DownloadRecNaming
