#pragma once

#include "LxSEProtocol.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

// A device of the event-server protocol, driven from the calling thread with blocking waits.
class DeviceClient
{
public:
    DeviceClient();
    ~DeviceClient();

    bool Connect(const QString& host, quint16 port, int timeoutMs = 5000);
    void Close();
    bool IsConnected() const;
    // The server's answer (LxSE::Result), or -1 when none came.
    int Register(const LxSE::RegisterMsg& msg, int timeoutMs = 5000);
    // Queues an event without waiting for its acknowledgement.
    bool Send(const LxSE::EventMsg& msg);
    bool Ping(quint32 token);
    // Reads what has arrived, waiting up to timeoutMs for the first byte; acks are (seq, result).
    bool Poll(int timeoutMs, std::vector<std::pair<quint32, qint32>>* acks);
    // Waits until the server closed the connection.
    bool WaitClosed(int timeoutMs);

private:
    std::unique_ptr<QTcpSocket> m_socket;
    LxSE::FrameReader m_reader;
    int m_registerReply = -1;
};

// Random account file in the security-file format, for the demo and the tests; the secret is returned.
bool WriteDemoSecurityFile(const QString& path, const QString& account, QByteArray* secret);
// One number read from the event database (e.g. "SELECT COUNT(*) FROM events"); -1 when it cannot be read.
qint64 EventDbScalar(const QString& databasePath, const char* sql);
// First account (or the named one) of a security file.
bool ReadDeviceAccount(const QString& path, const QString& account, QByteArray* name, QByteArray* secret);
