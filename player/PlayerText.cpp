#include "PlayerText.h"

#include "CLxFile.h"
#include "LtrRun.h"
#include "PlayerConfig.h"

#include <QCoreApplication>

namespace
{

QString TimeText(const CLxTime& t, bool withDate)
{
    const QString time = QString::asprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
    if (!withDate)
        return time;
    return QString::asprintf("%04d-%02d-%02d ", t.GetYear(), t.GetMonth(), t.GetDay()) + time;
}

// The value of key in the engine URL of a record, up to the next "&".
QString UrlParam(const QString& url, const QString& key)
{
    const int at = url.indexOf(key);
    if (at < 0)
        return QString();
    const int from = at + key.size();
    const int end = url.indexOf(QLatin1Char('&'), from);
    return url.mid(from, end < 0 ? -1 : end - from);
}

QString RecordTitle(const CLxFile& entry, const QString& url)
{
    const bool sameDay = entry.timeS.GetYear() == entry.timeE.GetYear() &&
                         entry.timeS.GetMonth() == entry.timeE.GetMonth() &&
                         entry.timeS.GetDay() == entry.timeE.GetDay();
    const QString stream = entry.stream == 0 ? QCoreApplication::translate("MainWindow", "record_main_stream")
                                             : QCoreApplication::translate("MainWindow", "record_sub_stream");
    return QStringLiteral("%1 \u00b7 %2 \u00b7 %3 \u00b7 %4")
        .arg(INFRA::LtrRun(UrlParam(url, QStringLiteral("disk="))),
             QCoreApplication::translate("MainWindow", "record_channel") + QString::number(entry.channel + 1), stream,
             INFRA::LtrRun(TimeText(entry.timeS, true) + QChar(0x2013) + TimeText(entry.timeE, !sameDay)));
}

} // namespace

QString MaskUrlPassword(const QString& url)
{
    const int scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return url;
    const int user = scheme + 3;
    int authorityEnd = url.size();
    for (QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = url.indexOf(c, user);
        if (at >= 0)
            authorityEnd = qMin(authorityEnd, at);
    }
    const int at = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < user)
        return url;
    const int colon = url.indexOf(QLatin1Char(':'), user);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon + 1) + QLatin1String("***") + url.mid(at);
}

QString PlayListTitle(const CLxFile& entry)
{
    QString name;
    CPlayerConfig::FromLocal8Bit(entry.name.GetBuffer(), name);
    if (entry.kind == kLxFileDisk) {
        QString url;
        CPlayerConfig::FromLocal8Bit(entry.url.GetBuffer(), url);
        return RecordTitle(entry, url);
    }
    return MaskUrlPassword(name);
}

QString PlayListTitleRun(const CLxFile& entry)
{
    return entry.kind == kLxFileDisk ? PlayListTitle(entry) : INFRA::LtrRun(PlayListTitle(entry));
}
