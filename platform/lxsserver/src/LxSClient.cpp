/*
 * Client side of the line protocol. Connect opens a TLS socket and accepts the server only if its
 * certificate equals the pinned one, or if TrustAnyCertificate is on. Request sends one
 * newline-ended line and waits for one reply line, and Logon, Ping and Logoff build JSON requests
 * on top of it. The socket in m_socket is the only connection state, and Abort destroys it, so
 * methods that need it first check IsConnected or m_socket. Connect must succeed before any
 * request, and m_error keeps the reason for the last failure.
 */
#include "LxSClient.h"

#include "LxSProtocol.h"
#include "ServerCertificate.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

LxSClient::LxSClient() = default;

LxSClient::~LxSClient()
{
    // Drops any open connection so the socket does not outlive the client.
    Abort();
}

void LxSClient::PinCertificate(const QSslCertificate& certificate)
{
    m_pinned = certificate;
}

void LxSClient::TrustAnyCertificate(bool trust)
{
    m_trustAny = trust;
}

void LxSClient::SetLocalAddress(const QString& address)
{
    m_local = address;
}

int LxSClient::Connect(const QString& host, quint16 port, int timeoutMs)
{
    // A second Connect starts from a fresh socket. With no pin and no TrustAnyCertificate, it
    // fails before touching the network.
    Abort();
    if (m_pinned.isNull() && !m_trustAny) {
        m_error = QStringLiteral("no server certificate to check against");
        return UntrustedServer;
    }
    m_socket = std::make_unique<QSslSocket>();
    // The server's certificate is self-signed: it is checked by pinning below, not by a CA chain.
    m_socket->setPeerVerifyMode(QSslSocket::QueryPeer);
    m_socket->setProtocol(QSsl::TlsV1_2OrLater);
    // Binding chooses the local address the connection leaves from, so it has to happen before
    // connectToHostEncrypted.
    if (!m_local.isEmpty() && !m_socket->bind(QHostAddress(m_local))) {
        // errorString is read before Abort, because Abort destroys the socket that holds it.
        m_error = m_socket->errorString();
        Abort();
        return NetworkError;
    }
    m_socket->connectToHostEncrypted(host, port);
    if (!m_socket->waitForEncrypted(timeoutMs)) {
        m_error = m_socket->errorString();
        Abort();
        return NetworkError;
    }
    // The whole certificate must equal the pinned one. A handshake that succeeds with any other
    // certificate is still refused.
    if (!m_trustAny && m_socket->peerCertificate() != m_pinned) {
        m_error = QStringLiteral("the server presented another certificate");
        Abort();
        return UntrustedServer;
    }
    return Ok;
}

int LxSClient::Request(const QByteArray& line, QByteArray* reply, int timeoutMs)
{
    if (!IsConnected()) {
        m_error = QStringLiteral("not connected");
        return NetworkError;
    }
    // Requests and replies are framed by a newline.
    m_socket->write(line + '\n');
    QElapsedTimer clock;
    clock.start();
    // One deadline covers all the waits together. With timeoutMs at 5000 and only part of a line
    // after 3200 ms, the next wait gets 1800 ms.
    while (!m_socket->canReadLine()) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !m_socket->waitForReadyRead(left)) {
            m_error = QStringLiteral("no answer from the server");
            return NetworkError;
        }
    }
    *reply = m_socket->readLine(kLxSMaxLine + 2);
    return Ok;
}

int LxSClient::Logon(const QString& account, const QString& password, int timeoutMs)
{
    const QJsonObject request{{QStringLiteral("op"), QStringLiteral("logon")},
                              {QStringLiteral("account"), account},
                              {QStringLiteral("password"), password}};
    QByteArray line;
    int rc = Request(QJsonDocument(request).toJson(QJsonDocument::Compact), &line, timeoutMs);
    if (rc != Ok)
        return rc;
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    // A missing or non-integer result counts as NetworkError.
    const int result = answer.value(QLatin1String("result")).toInt(NetworkError);
    if (result == Ok)
        m_session = answer.value(QLatin1String("session")).toString();
    else
        m_error = answer.value(QLatin1String("error")).toString();
    // Only the five codes a logon can end with are passed through. Any other value the server
    // sends becomes NetworkError.
    return result == Ok || result == Refused || result == AlreadyLoggedOn || result == TryLater ||
                   result == TooManySessions
               ? result
               : NetworkError;
}

int LxSClient::Ping(int timeoutMs)
{
    QByteArray line;
    int rc = Request(R"({"op":"ping"})", &line, timeoutMs);
    if (rc != Ok)
        return rc;
    // Any reply whose op is not pong, including one that is not JSON at all, gives NetworkError.
    return QJsonDocument::fromJson(line).object().value(QLatin1String("op")).toString() == QLatin1String("pong")
               ? Ok
               : NetworkError;
}

int LxSClient::Logoff(int timeoutMs)
{
    QByteArray line;
    int rc = Request(R"({"op":"logoff"})", &line, timeoutMs);
    // After a successful logoff, the server is given up to timeoutMs to close its end before the
    // socket is dropped.
    if (rc == Ok && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(timeoutMs);
    // The session and the socket are cleared whatever the request returned.
    m_session.clear();
    Abort();
    return rc;
}

void LxSClient::Abort()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

bool LxSClient::IsConnected() const
{
    // A socket that is connected but not yet encrypted does not count as connected.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_socket->isEncrypted();
}

QSslCertificate LxSClient::PeerCertificate() const
{
    return m_socket ? m_socket->peerCertificate() : QSslCertificate();
}

QSslCertificate LxSClient::ReadExportedCertificate(const QString& path)
{
    return lxs::ReadCertificateXml(path);
}
