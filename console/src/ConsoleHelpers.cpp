/*
 * Small helpers shared by the console windows. They pick a local IPv4 address to show, turn a
 * millisecond count into a day-and-clock text, and open a file picker that starts on the user's
 * desktop.
 */
#include "ConsoleHelpers.h"

#include "FileDialog.h"
#include "LxSys.h"

#include <QNetworkInterface>
#include <QObject>
#include <QStandardPaths>

QString FirstLocalIPv4Of(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& address : addresses) {
        if (address != QHostAddress(QHostAddress::LocalHost) && address.toIPv4Address() != 0)
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString GetFirstLocalIPv4()
{
    return FirstLocalIPv4Of(QNetworkInterface::allAddresses());
}

QString GetLocalIP()
{
    const QString fallback = GetFirstLocalIPv4();
    const QHostAddress best = LxSys::BestLocalIPv4();
    // LxSys::BestLocalIPv4 wins; the first interface address is used only when it returns a null
    // address.
    return best.isNull() ? fallback : best.toString();
}

QString FormatDuration(quint64 ms)
{
    constexpr quint64 kSecond = 1000;
    constexpr quint64 kMinute = 60 * kSecond;
    constexpr quint64 kHour = 60 * kMinute;
    constexpr quint64 kDay = 24 * kHour;
    const quint64 days = ms / kDay;
    const quint64 rest = ms % kDay;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(rest / kHour, 2, 10, QLatin1Char('0'))
                              .arg((rest % kHour) / kMinute, 2, 10, QLatin1Char('0'))
                              .arg((rest % kMinute) / kSecond, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return clock;
    // For example, 90061000 ms gives days 1 and rest 3661000, so the text is "1", the translated
    // day word and "01:01:01". Under one day only the clock is returned.
    return QStringLiteral("%1 %2 %3").arg(days).arg(QObject::tr("K6590_Day"), clock);
}

QString GetOpenFileName(const QString& filter)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return INFRA::FileDialog::getOpenFileName(nullptr, QString(), desktop, filter);
}
