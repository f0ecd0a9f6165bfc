#include "SEventListener.h"

#include "NeltaCore.h"
#include "SEventServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
constexpr unsigned LogMask = 0x7fff;
constexpr int SweepMs = 1000;
constexpr int ReadChunk = 256 * 1024;

QByteArray AddressText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4).toString() : address.toString()).toUtf8();
}
} // namespace

SEventListener::SEventListener(SEventServer* server) : m_server(server) {}

SEventListener::~SEventListener()
{
    qDeleteAll(m_connections);
}

bool SEventListener::Listen(quint16 port)
{
    m_tcp = new QTcpServer(this);
    if (!m_tcp->listen(QHostAddress::Any, port)) {
        NeltaDBG_Printf_f(LogMask, 1, "SEventListener::Listen", "port %u: %s", unsigned(port),
                          qUtf8Printable(m_tcp->errorString()));
        delete m_tcp;
        m_tcp = nullptr;
        return false;
    }
    connect(m_tcp, &QTcpServer::newConnection, this, &SEventListener::OnNewConnection);
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &SEventListener::OnSweep);
    m_sweep->start(SweepMs);
    return true;
}

void SEventListener::Shutdown()
{
    if (m_sweep)
        m_sweep->stop();
    if (m_tcp)
        m_tcp->close();
    const auto ids = m_connections.keys();
    for (uint64_t id : ids)
        Drop(id);
}

void SEventListener::OnNewConnection()
{
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        auto* c = new Connection;
        c->id = m_nextId++;
        c->socket = socket;
        c->address = AddressText(socket->peerAddress());
        c->lastActivity = QDateTime::currentMSecsSinceEpoch();
        m_connections.insert(c->id, c);
        const uint64_t id = c->id;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { OnDisconnected(id); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(id);
    }
}

void SEventListener::OnReadyRead(uint64_t id)
{
    Connection* c = m_connections.value(id);
    if (!c)
        return;
    char chunk[16384];
    qint64 total = 0;
    while (c->socket->bytesAvailable() > 0 && total < ReadChunk) {
        const qint64 n = c->socket->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        c->reader.Append(chunk, int(n));
        total += n;
    }
    c->lastActivity = QDateTime::currentMSecsSinceEpoch();
    uint8_t command = 0;
    QByteArray body;
    for (;;) {
        const LxSE::FrameReader::State state = c->reader.Next(&command, &body);
        if (state == LxSE::FrameReader::NeedMore)
            break;
        if (state == LxSE::FrameReader::Broken || !HandleFrame(*c, command, body)) {
            Drop(id);
            return;
        }
        c = m_connections.value(id);
        if (!c)
            return;
    }
    // Read the rest on the next turn of the loop, so one busy device cannot starve the others.
    if (c->socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(
            this, [this, id] { OnReadyRead(id); }, Qt::QueuedConnection);
}

bool SEventListener::HandleFrame(Connection& c, uint8_t command, const QByteArray& body)
{
    switch (command) {
    case LxSE::CmdRegister:
        return HandleRegister(c, body);
    case LxSE::CmdEvent:
        return HandleEvent(c, body);
    case LxSE::CmdPing: {
        uint32_t token = 0;
        if (!c.registered || !LxSE::DecodeU32(body, &token))
            return false;
        c.socket->write(LxSE::EncodePong(token));
        return true;
    }
    default:
        return false;
    }
}

bool SEventListener::HandleRegister(Connection& c, const QByteArray& body)
{
    LxSE::RegisterMsg msg;
    if (c.registered || !LxSE::DecodeRegister(body, &msg) || msg.version != LxSE::ProtocolVersion ||
        msg.role > LxSE::RoleClient) {
        c.socket->write(LxSE::EncodeRegisterReply(LxSE::ResultBadRequest));
        c.socket->flush();
        return false;
    }
    if (!m_server->Authorise(msg.user, msg.password)) {
        NeltaDBG_Printf_f(LogMask, 2, "SEventListener::HandleRegister", "refused %s from %s: not authorised",
                          msg.name.constData(), c.address.constData());
        c.socket->write(LxSE::EncodeRegisterReply(LxSE::ResultNotAuthorised));
        c.socket->flush();
        return false;
    }
    const QByteArray text = msg.name + ' ' + c.address;
    if (msg.role == LxSE::RoleDevice) {
        uint64_t replaced = 0;
        if (m_server->AdmitDevice(msg.name.toStdString(), c.address.toStdString(), msg.type, c.id, &replaced) ==
            SEventServer::Admission::Limit) {
            NeltaDBG_Printf_f(LogMask, 2, "SEventListener::HandleRegister", "refused %s from %s: device limit",
                              msg.name.constData(), c.address.constData());
            c.socket->write(LxSE::EncodeRegisterReply(LxSE::ResultDeviceLimit));
            c.socket->flush();
            return false;
        }
        if (replaced)
            Drop(replaced);
    }
    c.registered = true;
    c.role = msg.role;
    c.type = msg.type;
    c.name = msg.name;
    c.socket->write(LxSE::EncodeRegisterReply(LxSE::ResultOk));
    if (msg.role == LxSE::RoleDevice)
        m_server->Notify(1, QByteArray());
    else
        m_server->Notify(msg.role == LxSE::RoleServer ? 2 : 3, text);
    return true;
}

bool SEventListener::HandleEvent(Connection& c, const QByteArray& body)
{
    LxSE::EventMsg msg;
    if (!LxSE::DecodeEvent(body, &msg))
        return false;
    if (!c.registered || c.role != LxSE::RoleDevice) {
        c.socket->write(LxSE::EncodeEventAck(msg.seq, LxSE::ResultNotRegistered));
        c.socket->flush();
        return c.registered;
    }
    SEventRecord record;
    record.connection = c.id;
    record.seq = msg.seq;
    record.code = msg.code;
    record.time = msg.time;
    record.received = QDateTime::currentMSecsSinceEpoch();
    record.deviceType = c.type;
    record.device = c.name;
    record.address = c.address;
    record.text = std::move(msg.text);
    record.picture = std::move(msg.picture);
    if (!m_server->Queue(std::move(record)))
        c.socket->write(LxSE::EncodeEventAck(msg.seq, LxSE::ResultBusy));
    return true;
}

void SEventListener::OnDisconnected(uint64_t id)
{
    Drop(id);
}

void SEventListener::Drop(uint64_t id)
{
    Connection* c = m_connections.take(id);
    if (!c)
        return;
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
    if (c->registered && c->role == LxSE::RoleDevice)
        m_server->DeviceGone(id);
    delete c;
}

void SEventListener::OnSweep()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::vector<uint64_t> stale;
    for (Connection* c : qAsConst(m_connections)) {
        const qint64 limit = c->registered ? LxSE::IdleTimeoutMs : LxSE::RegisterTimeoutMs;
        if (now - c->lastActivity > limit)
            stale.push_back(c->id);
    }
    for (uint64_t id : stale)
        Drop(id);
}

void SEventListener::AddAcks(std::vector<SEventAck>&& acks)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(m_ackLock);
        if (m_acks.empty())
            m_acks = std::move(acks);
        else
            m_acks.insert(m_acks.end(), acks.begin(), acks.end());
        post = !m_ackPosted;
        m_ackPosted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, "DeliverAcks", Qt::QueuedConnection);
}

void SEventListener::DeliverAcks()
{
    std::vector<SEventAck> acks;
    {
        std::lock_guard<std::mutex> guard(m_ackLock);
        acks.swap(m_acks);
        m_ackPosted = false;
    }
    for (const SEventAck& a : acks) {
        if (Connection* c = m_connections.value(a.connection))
            c->socket->write(LxSE::EncodeEventAck(a.seq, a.result));
    }
}
