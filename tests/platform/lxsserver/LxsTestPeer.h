#pragma once

#include "LxSProtocol.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <fstream>
#include <memory>

// A client connection from a chosen loopback address that sends lines without waiting and reads the
// replies as the test's event loop brings them (QTRY_*), so that many can wait on the server at once.
class LxsTestPeer
{
public:
    // from: a loopback address to connect from (127.x.y.z), or empty for any.
    bool Open(quint16 port, const QString& from = QString(), int timeoutMs = 20000)
    {
        m_socket = std::make_unique<QSslSocket>();
        m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!from.isEmpty() && !m_socket->bind(QHostAddress(from)))
            return false;
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!m_socket->waitForEncrypted(timeoutMs))
            return false;
        // The handshake's last message may still wait in the socket's buffer, for an event loop a test busy opening
        // more connections does not run: the server would count the handshake as unfinished until its time is up.
        m_socket->flush();
        return true;
    }
    // Starts the connection and its handshake without waiting for either.
    void Start(quint16 port, const QString& from = QString())
    {
        m_socket = std::make_unique<QSslSocket>();
        m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!from.isEmpty())
            m_socket->bind(QHostAddress(from));
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    void Logon(const QString& account, const QString& password)
    {
        const QJsonObject request{{QStringLiteral("op"), QStringLiteral("logon")},
                                  {QStringLiteral("account"), account},
                                  {QStringLiteral("password"), password}};
        Send(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    }
    void Send(const QByteArray& bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }
    bool HasReply() const { return m_socket && m_socket->canReadLine(); }
    // The "result" of the next reply line (-100 when it has none).
    int TakeResult()
    {
        const QJsonObject reply = QJsonDocument::fromJson(m_socket->readLine(kLxSMaxLine + 2)).object();
        return reply.value(QLatin1String("result")).toInt(-100);
    }
    bool Connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    bool Encrypted() const { return m_socket && m_socket->isEncrypted(); }
    QSslSocket* Socket() const { return m_socket.get(); }
    void Close() { m_socket.reset(); }

private:
    std::unique_ptr<QSslSocket> m_socket;
};

// The process's resident size, as the kernel counts it.
inline qint64 LxsResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// What a file holds now; nothing when it cannot be read.
inline QByteArray LxsReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
