#pragma once

#include "LxSProtocol.h"

#include <QByteArray>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QSslSocket;

// A blocking client of the management server's log-on protocol (LxSProtocol.h), for tools, tests and
// benchmarks. Every call waits at most the given time; none needs an event loop.
class LxSClient
{
public:
    // TryLater: the server could not check the password in time (it is busy); nothing was decided.
    // TooManySessions: the account, or this address, holds as many sessions as the server allows.
    enum Result {
        Ok = 0,
        Refused = -1,
        AlreadyLoggedOn = -2,
        NetworkError = -4,
        UntrustedServer = -5,
        TryLater = -6,
        TooManySessions = -7
    };

    LxSClient();
    ~LxSClient();
    LxSClient(const LxSClient&) = delete;
    LxSClient& operator=(const LxSClient&) = delete;

    // The server must present exactly this certificate (as exported by LxSExportCertification).
    void PinCertificate(const QSslCertificate& certificate);
    // Accept whatever certificate the server presents; only for tests on loopback and explicit demos.
    void TrustAnyCertificate(bool trust);
    // Connect from this local address (a loopback 127.x.y.z stands for a client on another machine); empty: any.
    void SetLocalAddress(const QString& address);

    int Connect(const QString& host, quint16 port, int timeoutMs = 5000);
    int Logon(const QString& account, const QString& password, int timeoutMs = kLxSLogonWaitMs);
    int Ping(int timeoutMs = 5000);
    int Logoff(int timeoutMs = 5000);
    // Drops the connection without logging off, as a crashed client would.
    void Abort();
    bool IsConnected() const;

    QString LastError() const { return m_error; }
    QSslCertificate PeerCertificate() const;
    QString Session() const { return m_session; }

    // The certificate inside an exported XML file; null when the file holds none.
    static QSslCertificate ReadExportedCertificate(const QString& path);

private:
    int Request(const QByteArray& line, QByteArray* reply, int timeoutMs);

    std::unique_ptr<QSslSocket> m_socket;
    QSslCertificate m_pinned;
    bool m_trustAny = false;
    QString m_local;
    QString m_error;
    QString m_session;
};
