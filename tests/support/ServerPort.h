#pragma once

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

// A TCP port free right now for a server under test. It is taken below the kernel's ephemeral range: the system
// hands ports in that range to every outgoing connection on the machine, and on a busy machine one of them may
// take the port between this probe and the server's listen.
inline quint16 FreeServerPort()
{
    constexpr int kLowest = 10000;
    int ephemeral = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (bounds.size() == 2 && bounds[0].toInt() > kLowest + 1000)
            ephemeral = bounds[0].toInt();
    }
    for (int tries = 0; tries < 100; ++tries) {
        const auto port = static_cast<quint16>(kLowest + QRandomGenerator::global()->bounded(ephemeral - kLowest));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
