#include "SEventListener.h"

#include "NeltaCore.h"
#include "SEventServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr unsigned LogMask = 0x7fff;
constexpr int SweepMs = 1000;
// One turn reads at most this much from a connection, so one busy device cannot starve the others.
constexpr qint64 ReadChunk = 512 * 1024;
// Replies a device does not read stop being queued beyond this; the device is dropped.
constexpr int MaxOutbox = 1024 * 1024;

QByteArray PeerAddress(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return QByteArray();
    QHostAddress address(reinterpret_cast<sockaddr*>(&storage));
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4).toString() : address.toString()).toUtf8();
}
} // namespace

SEventListener::SEventListener(SEventServer* server, unsigned index) : m_server(server), m_index(index) {}

SEventListener::~SEventListener()
{
    for (Connection* c : qAsConst(m_connections)) {
        ::close(c->fd);
        delete c;
    }
}

bool SEventListener::Listen(quint16 port)
{
    m_tcp = new SEventTcpServer(this);
    if (!m_tcp->listen(QHostAddress::Any, port)) {
        NeltaDBG_Printf_f(LogMask, 1, "SEventListener::Listen", "port %u: %s", unsigned(port),
                          qUtf8Printable(m_tcp->errorString()));
        delete m_tcp;
        m_tcp = nullptr;
        return false;
    }
    connect(m_tcp, &SEventTcpServer::Accepted, this, &SEventListener::OnAccepted);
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

void SEventListener::OnAccepted(qintptr descriptor)
{
    SEventListener* owner = m_server->NextListener();
    if (owner != this) {
        QMetaObject::invokeMethod(owner, "Adopt", Qt::QueuedConnection, Q_ARG(qlonglong, qlonglong(descriptor)));
        return;
    }
    Adopt(descriptor);
}

void SEventListener::Adopt(qlonglong descriptor)
{
    const int fd = int(descriptor);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    auto* c = new Connection;
    c->id = m_server->NewConnectionId(m_index);
    c->fd = fd;
    c->address = PeerAddress(fd);
    c->lastActivity = QDateTime::currentMSecsSinceEpoch();
    c->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    c->writable = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    c->writable->setEnabled(false);
    const uint64_t id = c->id;
    connect(c->readable, &QSocketNotifier::activated, this, [this, id] { OnReadable(id); });
    connect(c->writable, &QSocketNotifier::activated, this, [this, id] { OnWritable(id); });
    m_connections.insert(id, c);
}

void SEventListener::OnReadable(uint64_t id)
{
    Connection* c = m_connections.value(id);
    if (!c || c->closing)
        return;
    qint64 total = 0;
    bool peerClosed = false;
    while (total < ReadChunk) {
        char* room = nullptr;
        const int want = c->reader.Room(64 * 1024, &room);
        const ssize_t n = ::read(c->fd, room, size_t(want));
        if (n > 0) {
            c->reader.Commit(int(n));
            total += n;
            if (n < want)
                break;
            continue;
        }
        c->reader.Commit(0);
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            peerClosed = true;
        break;
    }
    if (total > 0)
        c->lastActivity = QDateTime::currentMSecsSinceEpoch();
    uint8_t command = 0;
    QByteArray body;
    for (;;) {
        const LxSE::FrameReader::State state = c->reader.Next(&command, &body);
        if (state == LxSE::FrameReader::NeedMore)
            break;
        if (state == LxSE::FrameReader::Broken || !HandleFrame(*c, command, body)) {
            Finish(id);
            return;
        }
        c = m_connections.value(id);
        if (!c || c->closing)
            return;
    }
    if (peerClosed)
        Drop(id);
}

bool SEventListener::Send(Connection& c, const QByteArray& bytes)
{
    if (c.outbox.isEmpty()) {
        const ssize_t n = ::send(c.fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n == bytes.size())
            return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        c.outbox.append(bytes.constData() + qMax<ssize_t>(n, 0), bytes.size() - int(qMax<ssize_t>(n, 0)));
    } else {
        c.outbox.append(bytes);
    }
    if (c.outbox.size() > MaxOutbox)
        return false;
    c.writable->setEnabled(true);
    return true;
}

void SEventListener::OnWritable(uint64_t id)
{
    Connection* c = m_connections.value(id);
    if (!c)
        return;
    while (!c->outbox.isEmpty()) {
        const ssize_t n = ::send(c->fd, c->outbox.constData(), size_t(c->outbox.size()), MSG_NOSIGNAL);
        if (n > 0) {
            c->outbox.remove(0, int(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        Drop(id);
        return;
    }
    c->writable->setEnabled(false);
    if (c->closing)
        Drop(id);
}

void SEventListener::Finish(uint64_t id)
{
    Connection* c = m_connections.value(id);
    if (!c)
        return;
    c->closing = true;
    c->readable->setEnabled(false);
    if (c->outbox.isEmpty())
        Drop(id);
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
        return Send(c, LxSE::EncodePong(token));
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
        Send(c, LxSE::EncodeRegisterReply(LxSE::ResultBadRequest));
        return false;
    }
    if (!m_server->Authorise(msg.user, msg.password)) {
        NeltaDBG_Printf_f(LogMask, 2, "SEventListener::HandleRegister", "refused %s from %s: not authorised",
                          msg.name.constData(), c.address.constData());
        Send(c, LxSE::EncodeRegisterReply(LxSE::ResultNotAuthorised));
        return false;
    }
    if (msg.role == LxSE::RoleDevice) {
        uint64_t replaced = 0;
        if (m_server->AdmitDevice(msg.name.toStdString(), c.address.toStdString(), msg.type, c.id, &replaced) ==
            SEventServer::Admission::Limit) {
            NeltaDBG_Printf_f(LogMask, 2, "SEventListener::HandleRegister", "refused %s from %s: device limit",
                              msg.name.constData(), c.address.constData());
            Send(c, LxSE::EncodeRegisterReply(LxSE::ResultDeviceLimit));
            return false;
        }
        if (replaced)
            m_server->DropConnection(replaced);
    }
    c.registered = true;
    c.role = msg.role;
    c.type = msg.type;
    c.name = msg.name;
    if (!Send(c, LxSE::EncodeRegisterReply(LxSE::ResultOk)))
        return false;
    if (msg.role == LxSE::RoleDevice)
        m_server->Notify(1, QByteArray());
    else
        m_server->Notify(msg.role == LxSE::RoleServer ? 2 : 3, msg.name + ' ' + c.address);
    return true;
}

bool SEventListener::HandleEvent(Connection& c, const QByteArray& body)
{
    LxSE::EventMsg msg;
    if (!LxSE::DecodeEvent(body, &msg))
        return false;
    if (!c.registered || c.role != LxSE::RoleDevice) {
        Send(c, LxSE::EncodeEventAck(msg.seq, LxSE::ResultNotRegistered));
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
        return Send(c, LxSE::EncodeEventAck(msg.seq, LxSE::ResultBusy));
    return true;
}

void SEventListener::DropConnection(qulonglong id)
{
    Drop(id);
}

void SEventListener::Drop(uint64_t id)
{
    Connection* c = m_connections.take(id);
    if (!c)
        return;
    delete c->readable;
    delete c->writable;
    ::close(c->fd);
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
    // One send per connection for the whole batch.
    QHash<uint64_t, QByteArray> replies;
    for (const SEventAck& a : acks)
        replies[a.connection].append(LxSE::EncodeEventAck(a.seq, a.result));
    std::vector<uint64_t> broken;
    for (auto it = replies.cbegin(); it != replies.cend(); ++it) {
        Connection* c = m_connections.value(it.key());
        if (c && !c->closing && !Send(*c, it.value()))
            broken.push_back(it.key());
    }
    for (uint64_t id : broken)
        Drop(id);
}
