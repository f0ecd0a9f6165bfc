/*
 * Finds the local IPv4 address a connection to the internet would leave from. RouteInterface reads
 * a /proc/net/route style table, keeps up routes whose masked network matches the destination, and
 * picks the longest prefix, then the lowest metric. BestLocalIPv4 asks it about a public address
 * and returns that interface's first IPv4 address that is not loopback.
 */
#include "LxSysNetwork.h"

#include <QFile>
#include <QNetworkInterface>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace LxSys
{

namespace
{

constexpr unsigned kRouteUp = 0x1;
// Any address outside the local networks gives the route to the internet; it is only looked up.
constexpr quint32 kPublicDestination = 0x01010101;

// The table prints each address as the hex of its network-order bytes read as a native integer.
bool ParseTableAddress(const QByteArray& field, quint32* address)
{
    bool ok = false;
    // On a little-endian machine "0100A8C0" parses to 0x0100A8C0, held as bytes C0 A8 00 01, which
    // read big-endian give 192.168.0.1.
    const quint32 raw = field.toUInt(&ok, 16);
    if (!ok)
        return false;
    uchar bytes[4];
    std::memcpy(bytes, &raw, sizeof(bytes));
    *address = qFromBigEndian<quint32>(bytes);
    return true;
}

} // namespace

QString RouteInterface(const QHostAddress& destination, const QString& routeTable)
{
    bool isIPv4 = false;
    const quint32 target = destination.toIPv4Address(&isIPv4);
    QFile file(routeTable);
    if (!isIPv4 || !file.open(QIODevice::ReadOnly))
        return QString();
    QString best;
    int bestPrefix = -1;
    quint32 bestMetric = std::numeric_limits<quint32>::max();
    // The first line holds the column headings.
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // Columns: interface, destination, gateway, flags, refcount, use, metric, mask; shorter
        // lines are skipped.
        if (fields.size() < 8)
            continue;
        quint32 network = 0;
        quint32 mask = 0;
        bool flagsOk = false;
        bool metricOk = false;
        const unsigned flags = fields[3].toUInt(&flagsOk, 16);
        const quint32 metric = fields[6].toUInt(&metricOk);
        if (!ParseTableAddress(fields[1], &network) || !ParseTableAddress(fields[7], &mask) || !flagsOk || !metricOk ||
            !(flags & kRouteUp) || (target & mask) != (network & mask))
            continue;
        // A default route has mask 0 and prefix 0, so it matches any destination but loses to a
        // more specific route. On equal prefix and metric the first row seen is kept.
        const int prefix = qPopulationCount(mask);
        if (prefix > bestPrefix || (prefix == bestPrefix && metric < bestMetric)) {
            best = QString::fromLocal8Bit(fields[0]);
            bestPrefix = prefix;
            bestMetric = metric;
        }
    }
    return best;
}

QHostAddress BestLocalIPv4(const QString& routeTable)
{
    const QString name = RouteInterface(QHostAddress(kPublicDestination), routeTable);
    if (name.isEmpty())
        return QHostAddress();
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    // An unknown interface name has no address entries, which gives a null address.
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
        const QHostAddress ip = entry.ip();
        if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
            return ip;
    }
    return QHostAddress();
}

} // namespace LxSys
