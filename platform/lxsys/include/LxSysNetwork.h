#pragma once

#include <QHostAddress>
#include <QString>

// The local address on the route to the internet, read from the kernel's routing table; nothing is sent.
namespace LxSys
{

constexpr const char* kRouteTable = "/proc/net/route";

// The interface the table routes destination through (longest prefix, then lowest metric); empty when none.
QString RouteInterface(const QHostAddress& destination, const QString& routeTable = QLatin1String(kRouteTable));
// The first IPv4 address of the interface on the route to a public address; a null address when there is none.
QHostAddress BestLocalIPv4(const QString& routeTable = QLatin1String(kRouteTable));

} // namespace LxSys
