/*
 * Drives one device connection of the event-server protocol from the calling thread with blocking
 * waits. Connect opens a fresh socket, and Register, Send and Ping only queue encoded messages on
 * it. Poll flushes what is queued, feeds the arrived bytes to the frame reader and dispatches each
 * complete frame. Register does no reading itself: it loops over Poll until Poll stores the
 * server's answer in m_registerReply, which Close and each Register reset to -1. The helpers below
 * write a random account file, read an account back, and read one number from the event database.
 */
#include "DeviceClient.h"

#include "LxSecurity.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <sqlite3.h>

DeviceClient::DeviceClient() = default;

DeviceClient::~DeviceClient()
{
    Close();
}

bool DeviceClient::Connect(const QString& host, quint16 port, int timeoutMs)
{
    // Closing first means a reconnect never keeps the old socket or half-read frame bytes from the
    // previous connection.
    Close();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, port);
    return m_socket->waitForConnected(timeoutMs);
}

void DeviceClient::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    // The reader is reset so a partial frame from the old stream is not joined to the next
    // connection's bytes.
    m_reader = LxSE::FrameReader();
    m_registerReply = -1;
}

bool DeviceClient::IsConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

int DeviceClient::Register(const LxSE::RegisterMsg& msg, int timeoutMs)
{
    if (!m_socket)
        return -1;
    // Cleared before writing so a reply left from an earlier call is not taken as this one's
    // answer.
    m_registerReply = -1;
    m_socket->write(LxSE::EncodeRegister(msg));
    QElapsedTimer clock;
    clock.start();
    // Each Poll gets only the time left: timeoutMs 5000 with 1200 ms spent passes 3800. The loop
    // ends once a reply is decoded, Poll fails, or time runs out, and -1 is returned when no reply
    // came.
    while (m_registerReply < 0 && clock.elapsed() < timeoutMs) {
        if (!Poll(int(timeoutMs - clock.elapsed()), nullptr))
            break;
    }
    return m_registerReply;
}

bool DeviceClient::Send(const LxSE::EventMsg& msg)
{
    if (!IsConnected())
        return false;
    m_socket->write(LxSE::EncodeEvent(msg));
    // This is false only when nothing could be written now and nothing is left queued. Queued
    // bytes are pushed out by a later Poll.
    return m_socket->flush() || m_socket->bytesToWrite() > 0;
}

bool DeviceClient::Ping(quint32 token)
{
    if (!IsConnected())
        return false;
    m_socket->write(LxSE::EncodePing(token));
    // The ping is only queued, and Poll reads past any answer to it, since Poll handles just
    // register replies and event acks.
    return true;
}

bool DeviceClient::Poll(int timeoutMs, std::vector<std::pair<quint32, qint32>>* acks)
{
    if (!m_socket)
        return false;
    // Queued output goes out first so the server can answer it during the read wait below.
    while (m_socket->bytesToWrite() > 0 && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (!m_socket->waitForBytesWritten(timeoutMs))
            break;
    }
    // A quiet wait is not an error: it returns true while still connected, so callers can poll in
    // short steps. The second bytesAvailable check catches data that arrived even though
    // waitForReadyRead reported false.
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(timeoutMs) && m_socket->bytesAvailable() == 0)
        return m_socket->state() == QAbstractSocket::ConnectedState;
    m_reader.Append(m_socket->readAll());
    uint8_t command = 0;
    QByteArray body;
    // Drains every complete frame now buffered. NeedMore keeps the partial tail in m_reader for
    // the next Poll, and broken framing makes Poll return false.
    for (;;) {
        const LxSE::FrameReader::State state = m_reader.Next(&command, &body);
        if (state == LxSE::FrameReader::NeedMore)
            break;
        if (state == LxSE::FrameReader::Broken)
            return false;
        // A register reply is stored even when acks is null, which is how Register calls Poll.
        // Acks are kept only when the caller passes a vector.
        if (command == LxSE::CmdRegisterReply) {
            int32_t result = -1;
            if (LxSE::DecodeRegisterReply(body, &result))
                m_registerReply = result;
        } else if (command == LxSE::CmdEventAck && acks) {
            uint32_t seq = 0;
            int32_t result = 0;
            if (LxSE::DecodeEventAck(body, &seq, &result))
                acks->emplace_back(seq, result);
        }
    }
    return true;
}

bool DeviceClient::WaitClosed(int timeoutMs)
{
    if (!m_socket)
        return true;
    QElapsedTimer clock;
    clock.start();
    // Incoming data is read and dropped so the loop waits for the close, not for data. When
    // nothing arrives, the short waitForDisconnected lets the socket notice the close.
    while (m_socket->state() != QAbstractSocket::UnconnectedState && clock.elapsed() < timeoutMs) {
        if (!m_socket->waitForReadyRead(int(timeoutMs - clock.elapsed())))
            m_socket->waitForDisconnected(10);
        m_socket->readAll();
    }
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

bool WriteDemoSecurityFile(const QString& path, const QString& account, QByteArray* secret)
{
    // Both 32-byte buffers are filled from the system generator as eight 32-bit words each (size /
    // 4).
    QByteArray key(32, '\0');
    QByteArray bytes(32, '\0');
    QRandomGenerator* random = QRandomGenerator::system();
    random->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
    random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The validity window runs from one day before now to five years after it. The account name is
    // HTML-escaped so quotes or angle brackets cannot break the attribute.
    const QByteArray xml = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<NeltaSecurity version=\"1\">\n"
                                             "  <Issuer>Nelta demo site</Issuer>\n"
                                             "  <ValidFrom>") +
                           now.addDays(-1).toString(Qt::ISODate).toUtf8() + "</ValidFrom>\n  <ValidTo>" +
                           now.addYears(5).toString(Qt::ISODate).toUtf8() +
                           "</ValidTo>\n  <Key id=\"k1\" algorithm=\"aes-256\">" + key.toBase64() +
                           "</Key>\n  <Account name=\"" + account.toHtmlEscaped().toUtf8() + "\" role=\"operator\">" +
                           bytes.toBase64() + "</Account>\n</NeltaSecurity>\n";
    // The text is parsed back with the reader's own parser, and nothing is written unless it is
    // accepted.
    LxSecurityData check;
    if (LxSecurityParse(xml, &check) != LXSEC_OK)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // Only a folder created here gets owner-only permissions, and an existing folder is left as it
    // is.
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QFile file(path);
    // NewOnly makes open fail when the file exists, so an existing account file is never
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(xml) != xml.size())
        return false;
    // The secret is handed out only after the whole file was written.
    if (secret)
        *secret = bytes;
    return true;
}

bool ReadDeviceAccount(const QString& path, const QString& account, QByteArray* name, QByteArray* secret)
{
    LxSecurityData data;
    if (LxSecurityParseFile(path, &data) != LXSEC_OK)
        return false;
    // An empty account name takes the first account in file order; otherwise the first exact name
    // match is taken.
    for (const LxSecurityAccount& a : qAsConst(data.accounts)) {
        if (account.isEmpty() || a.name == account) {
            *name = a.name.toUtf8();
            *secret = a.secret;
            return true;
        }
    }
    return false;
}

qint64 EventDbScalar(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    qint64 value = -1;
    // The database is opened read-only. Only the first column of the first row is read, and value
    // stays -1 when open, prepare or step fails or no row comes back.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Close runs even when open failed, because sqlite3_open_v2 can still return a handle, and
    // sqlite3_close accepts null.
    sqlite3_close(handle);
    return value;
}
