#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The local IPv4 address on the route to the internet; else GetFirstLocalIPv4. Never fails.
QString GetLocalIP();
// The first IPv4 address of the machine that is not 127.0.0.1; else "127.0.0.1".
QString GetFirstLocalIPv4();
// GetFirstLocalIPv4's rule over a given list of addresses.
QString FirstLocalIPv4Of(const QList<QHostAddress>& addresses);

// Run-time text: "hh:mm:ss", or "<days> <K6590_Day> hh:mm:ss" from one day on; milliseconds are dropped.
QString FormatDuration(quint64 ms);

// A file chosen in an open dialog on the desktop folder, or an empty text when cancelled.
QString GetOpenFileName(const QString& filter);
