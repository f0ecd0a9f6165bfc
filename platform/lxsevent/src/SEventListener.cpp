/*
 * Accepts TCP connections and serves them on the listener's thread with raw non-blocking sockets
 * watched by Qt socket notifiers. The listener that listens hands each accepted descriptor to the
 * listener the server names, through a queued Adopt. Each connection reads into a FrameReader
 * capped at the registration size until it registers, then at the full frame size; frames go to
 * the registration, event and ping handlers, and replies leave through Send, with an outbox for
 * what the socket does not take. A periodic sweep drops late and idle connections, and acks from
 * the server arrive through AddAcks.
 */
#include "SEventListener.h"

#include "NeltaCore.h"
#include "NeltaLogonThrottle.h"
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
constexpr int SweepMs = 1000;
// One turn reads at most this much from a connection, so one busy device cannot starve the others.
constexpr qint64 ReadChunk = 512 * 1024;
// Replies a device does not read stop being queued beyond this; the device is dropped.
constexpr int MaxOutbox = 1024 * 1024;

// An IPv4 peer reached over IPv6 is reported in dotted IPv4 form; the result is empty when the
// peer address cannot be read.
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

// Names and accounts come from the network: keep log lines one line long.
QByteArray Printable(const QByteArray& text)
{
    QByteArray out = text.left(64);
    for (char& ch : out)
        if (uchar(ch) < 0x20 || uchar(ch) == 0x7f)
            ch = '?';
    return out;
}
} // namespace

SEventListener::SEventListener(SEventServer* server, unsigned index) : m_server(server), m_index(index) {}

// Notifiers are children of the listener and go with it; only the descriptors need closing here.
SEventListener::~SEventListener()
{
    for (Connection* c : qAsConst(m_connections)) {
        ::close(c->fd);
        delete c;
    }
}

// m_listening is set once: false when the port cannot be bound, true once it is served.
void SEventListener::Listen(quint16 port)
{
    m_tcp = new SEventTcpServer(this);
    if (!m_tcp->listen(QHostAddress::Any, port)) {
        NELTA_LOG(NELTA_DBG_ERROR, "port %u: %s", unsigned(port), qUtf8Printable(m_tcp->errorString()));
        delete m_tcp;
        m_tcp = nullptr;
        m_listening.set_value(false);
        return;
    }
    // Qt listens with a short queue: a burst of connections would leave the ones behind it (a real device
    // among them) retrying their handshake for seconds.
    ::listen(int(m_tcp->socketDescriptor()), SOMAXCONN);
    connect(m_tcp, &SEventTcpServer::Accepted, this, &SEventListener::OnAccepted);
    StartSweep();
    m_listening.set_value(true);
}

void SEventListener::StartSweep()
{
    // Every listener sweeps its own connections.
    if (m_sweep)
        return;
    // Adopt calls this too, so a listener that only adopts still sweeps. The interval is a quarter
    // of registerTimeoutMs held between 20 and 1000 ms: 10000 gives 1000, 200 gives 50, 40 gives
    // 20.
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &SEventListener::OnSweep);
    // Often enough that a registration deadline is kept to within a quarter of it.
    m_sweep->start(qBound(20, m_server->Limits().registerTimeoutMs / 4, SweepMs));
}

void SEventListener::Shutdown()
{
    if (m_sweep)
        m_sweep->stop();
    if (m_tcp)
        m_tcp->close();
    // Ids are copied first because Drop removes entries from the map.
    const auto ids = m_connections.keys();
    for (uint64_t id : ids)
        Drop(id, nullptr);
}

void SEventListener::OnAccepted(qintptr descriptor)
{
    // The descriptor goes to the listener the server names; another listener receives it through a
    // queued call, so Adopt runs on that listener's thread.
    SEventListener* owner = m_server->NextListener();
    if (owner != this) {
        QMetaObject::invokeMethod(owner, "Adopt", Qt::QueuedConnection, Q_ARG(qlonglong, qlonglong(descriptor)));
        return;
    }
    Adopt(descriptor);
}

void SEventListener::Adopt(qlonglong descriptor)
{
    StartSweep();
    const int fd = int(descriptor);
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking, so the read and send loops stop at EAGAIN instead of stalling the thread; on
    // failure the descriptor is closed before any bookkeeping.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    auto* c = new Connection;
    c->id = m_server->NewConnectionId(m_index);
    c->fd = fd;
    c->address = PeerAddress(fd);
    c->accepted = NeltaLogonThrottle::Now();
    c->lastActivity = QDateTime::currentMSecsSinceEpoch();
    c->reader.SetMaxLength(LxSE::MaxRegisterFrameLength);
    c->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    c->writable = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    c->writable->setEnabled(false);
    const uint64_t id = c->id;
    // The lambdas capture the id, not the pointer, so a notification after Drop finds nothing.
    connect(c->readable, &QSocketNotifier::activated, this, [this, id] { OnReadable(id); });
    connect(c->writable, &QSocketNotifier::activated, this, [this, id] { OnWritable(id); });
    m_connections.insert(id, c);
    // AddPending returns the connections this one displaces past the pending caps; each goes to
    // the server's DropUnregistered.
    for (uint64_t evicted : m_server->AddPending(c->address, id)) {
        m_server->DropUnregistered(evicted);
    }
}

void SEventListener::OnReadable(uint64_t id)
{
    Connection* c = m_connections.value(id);
    if (!c || c->closing)
        return;
    // Over the bound, no new frame is started; one under way goes on (its length is capped), so nothing
    // waits on anything else.
    if (c->reader.Buffered() == 0 && m_server->Buffered() >= m_server->Limits().maxBufferedBytes) {
        // Let the kernel hold the bytes until the frames already read are handled.
        c->paused = true;
        // m_paused lets ResumePaused return at once when nothing is paused; the buffer is released
        // and accounted so the pause gives its memory back.
        ++m_paused;
        c->readable->setEnabled(false);
        c->reader.Release();
        Account(*c);
        return;
    }
    qint64 total = 0;
    bool peerClosed = false;
    while (total < ReadChunk) {
        char* room = nullptr;
        // Before registering, read no further than a registration can reach.
        const int size =
            c->registered ? 64 * 1024 : qMax(1, int(LxSE::MaxRegisterFrameLength) + 4 - c->reader.Buffered());
        // Example: with nothing buffered an unregistered connection asks for
        // MaxRegisterFrameLength + 4 bytes, one largest registration frame; with 10 bytes buffered
        // it asks 10 fewer, never below 1.
        const int want = c->reader.Room(size, &room);
        const ssize_t n = ::read(c->fd, room, size_t(want));
        if (n > 0) {
            c->reader.Commit(int(n));
            total += n;
            // Unregistered: one short read, then its frame is looked at.
            if (n < want || !c->registered)
                break;
            continue;
        }
        c->reader.Commit(0);
        // EOF or a hard error ends reading, but frames already received are still handled before
        // the drop below; EAGAIN and EINTR only end this turn.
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
        if (state == LxSE::FrameReader::Broken) {
            Finish(id, c->registered ? "frame too long" : "frame too long for a registration");
            return;
        }
        if (!HandleFrame(*c, command, body)) {
            Finish(id, "request refused");
            return;
        }
        // Handling can drop or close connections on this listener, so c is looked up again rather
        // than reused.
        c = m_connections.value(id);
        if (!c || c->closing)
            return;
    }
    if (peerClosed) {
        Drop(id, nullptr);
        return;
    }
    // Above half the bound, a fully consumed buffer is freed at once instead of kept for the next
    // read.
    if (m_server->Buffered() > m_server->Limits().maxBufferedBytes / 2)
        c->reader.Release();
    Account(*c);
}

// Adds only the change in what this reader holds to the server-wide count; a decrease may let
// paused connections read again.
void SEventListener::Account(Connection& c)
{
    const int64_t held = c.reader.Held();
    if (held == c.held)
        return;
    m_server->AddBuffered(held - c.held);
    const bool freed = held < c.held;
    c.held = held;
    if (freed)
        ResumePaused();
}

// A closing connection is unpaused but keeps reading off.
void SEventListener::ResumePaused()
{
    if (m_paused == 0)
        return;
    for (Connection* c : qAsConst(m_connections)) {
        if (c->paused && m_server->Buffered() < m_server->Limits().maxBufferedBytes) {
            c->paused = false;
            --m_paused;
            if (!c->closing)
                c->readable->setEnabled(true);
        }
    }
}

// Queued behind anything waiting, so replies keep their order. Example: send takes 60 of a
// 100-byte reply, 40 are queued and write notification starts. false means drop: a hard send error
// or more than MaxOutbox bytes waiting.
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

// A send of 0 bytes or a hard error drops the connection. A closing connection is dropped once its
// outbox empties, which is how Finish lets a last reply reach the peer.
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
        Drop(id, "send failed");
        return;
    }
    c->writable->setEnabled(false);
    if (c->closing)
        Drop(id, nullptr);
}

void SEventListener::LogClosing(const Connection& c, const char* function, const char* what, const char* reason)
{
    const QString line = QStringLiteral("%1 the connection from %2 (account \"%3\"): %4")
                             .arg(QLatin1String(what), QString::fromUtf8(c.address),
                                  QString::fromUtf8(Printable(c.user)), QLatin1String(reason));
    // Before registering it is one of the refusals of that address, which are summarised.
    if (c.registered)
        NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, function, "%s", qUtf8Printable(line));
    else
        m_server->LogRefusal(c.address, function, line);
}

// If replies are still queued, OnWritable drops the connection after sending them; otherwise it
// goes now.
void SEventListener::Finish(uint64_t id, const char* reason)
{
    Connection* c = m_connections.value(id);
    if (!c)
        return;
    LogClosing(*c, "SEventListener::Finish", "closing", reason);
    c->closing = true;
    c->readable->setEnabled(false);
    if (c->outbox.isEmpty())
        Drop(id, nullptr);
}

// An unknown command, or a ping before registration or with a malformed body, returns false and
// the caller closes the connection.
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

// The Send result is ignored: the caller returns false next, and Finish closes after any queued
// reply.
void SEventListener::Refuse(Connection& c, const LxSE::RegisterMsg& msg, int32_t result, const char* reason)
{
    m_server->LogRefusal(c.address, "SEventListener::HandleRegister",
                         QStringLiteral("refused \"%1\" (account \"%2\") from %3: %4")
                             .arg(QString::fromUtf8(Printable(msg.name)), QString::fromUtf8(Printable(msg.user)),
                                  QString::fromUtf8(c.address), QLatin1String(reason)));
    Send(c, LxSE::EncodeRegisterReply(result));
}

// Order matters: a bad or repeated registration is refused first, then an address still in its
// throttle wait without checking credentials, and only then are credentials checked, each failure
// counted against the address and a success clearing it.
bool SEventListener::HandleRegister(Connection& c, const QByteArray& body)
{
    LxSE::RegisterMsg msg;
    if (c.registered || !LxSE::DecodeRegister(body, &msg) || msg.version != LxSE::ProtocolVersion ||
        msg.role > LxSE::RoleClient) {
        Refuse(c, msg, LxSE::ResultBadRequest, "bad request");
        return false;
    }
    // Kept so later log lines about this connection name the account, even after a refusal.
    c.user = msg.user;
    NeltaLogonThrottle& throttle = m_server->Throttle();
    const qint64 now = NeltaLogonThrottle::Now();
    if (throttle.WaitMs(c.address, now) > 0) {
        // Not even checked: guesses from this address are slowed down.
        Refuse(c, msg, LxSE::ResultNotAuthorised, "too many failed registrations, waiting");
        return false;
    }
    if (!m_server->Authorise(msg.user, msg.password)) {
        throttle.Failed(c.address, now);
        Refuse(c, msg, LxSE::ResultNotAuthorised, "not authorised");
        return false;
    }
    throttle.Succeeded(c.address);
    if (msg.role == LxSE::RoleDevice) {
        uint64_t replaced = 0;
        if (m_server->AdmitDevice(msg.name.toStdString(), c.address.toStdString(), msg.type, c.id, &replaced) ==
            SEventServer::Admission::Limit) {
            Refuse(c, msg, LxSE::ResultDeviceLimit, "device limit");
            return false;
        }
        // A non-zero id reported by AdmitDevice is dropped only after the new connection is
        // admitted.
        if (replaced)
            m_server->DropConnection(replaced);
    } else if (!m_server->AdmitPeer()) {
        Refuse(c, msg, LxSE::ResultDeviceLimit, "too many servers and clients");
        return false;
    }
    // Only now does the connection leave the pending count and take the full frame length.
    m_server->RemovePending(c.id);
    c.reader.SetMaxLength(LxSE::MaxFrameLength);
    c.registered = true;
    c.role = msg.role;
    c.type = msg.type;
    c.name = msg.name;
    // Told before the peer learns it is in: connections are served on several threads, so a peer that registers
    // after this one's reply must not be told first.
    if (msg.role == LxSE::RoleDevice)
        m_server->Notify(1, QByteArray());
    else
        m_server->Notify(msg.role == LxSE::RoleServer ? 2 : 3, msg.name + ' ' + c.address);
    return Send(c, LxSE::EncodeRegisterReply(LxSE::ResultOk));
}

bool SEventListener::HandleEvent(Connection& c, const QByteArray& body)
{
    LxSE::EventMsg msg;
    if (!LxSE::DecodeEvent(body, &msg))
        return false;
    // A registered server or client gets a NotRegistered ack and stays; an unregistered connection
    // gets the same ack and is closed.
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
    // An accepted record is acked later through AddAcks; a refused queue is answered with Busy at
    // once.
    if (!m_server->Queue(std::move(record)))
        return Send(c, LxSE::EncodeEventAck(msg.seq, LxSE::ResultBusy));
    return true;
}

void SEventListener::DropUnregistered(qulonglong id)
{
    // It may have registered since it was picked.
    // Told why rather than closed in silence; a device behind the same router tries again later.
    Connection* c = m_connections.value(id);
    if (c && !c->registered && !c->closing) {
        Send(*c, LxSE::EncodeRegisterReply(LxSE::ResultBusy));
        Finish(id, "too many connections not registered");
    }
}

void SEventListener::DropConnection(qulonglong id)
{
    Drop(id, "replaced by a newer registration or over a limit");
}

void SEventListener::Drop(uint64_t id, const char* reason)
{
    // Taken out of the map first, so a repeated Drop of the id finds nothing. The server's
    // bookkeeping is undone by what the connection had become: pending, device or peer.
    Connection* c = m_connections.take(id);
    if (!c)
        return;
    if (c->paused)
        --m_paused;
    if (reason)
        LogClosing(*c, "SEventListener::Drop", "dropped", reason);
    // The notifiers go before the descriptor is closed, so none watches a reused descriptor.
    delete c->readable;
    delete c->writable;
    ::close(c->fd);
    // Freed bytes resume no paused connection here; the next sweep does.
    m_server->AddBuffered(-c->held);
    if (!c->registered)
        m_server->RemovePending(id);
    else if (c->role == LxSE::RoleDevice)
        m_server->DeviceGone(id);
    else
        m_server->PeerGone();
    delete c;
}

void SEventListener::OnSweep()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 clock = NeltaLogonThrottle::Now();
    // Ids are collected and dropped after the loop, since Drop changes the map. The deadline uses
    // the throttle clock, like accepted; idleness uses wall-clock milliseconds, like lastActivity.
    std::vector<uint64_t> idle, late;
    for (Connection* c : qAsConst(m_connections)) {
        // The registration deadline counts from the connect: trickled bytes do not extend it.
        if (!c->registered && clock - c->accepted > m_server->Limits().registerTimeoutMs)
            late.push_back(c->id);
        else if (c->registered && now - c->lastActivity > LxSE::IdleTimeoutMs)
            idle.push_back(c->id);
    }
    for (uint64_t id : late)
        Drop(id, "no registration in time");
    for (uint64_t id : idle)
        Drop(id, "idle");
    ResumePaused();
    m_server->FlushRefusals();
}

void SEventListener::AddAcks(std::vector<SEventAck>&& acks)
{
    // Acks pile up under m_ackLock and only the first batch since the last delivery posts
    // DeliverAcks, so a burst costs one queued call.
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
        // Clearing the flag under the lock lets the next AddAcks post again.
        m_ackPosted = false;
    }
    // One send per connection for the whole batch.
    QHash<uint64_t, QByteArray> replies;
    for (const SEventAck& a : acks)
        replies[a.connection].append(LxSE::EncodeEventAck(a.seq, a.result));
    std::vector<uint64_t> broken;
    for (auto it = replies.cbegin(); it != replies.cend(); ++it) {
        Connection* c = m_connections.value(it.key());
        // Acks for gone or closing connections are discarded; a connection whose Send fails is
        // dropped after the loop, not during it.
        if (c && !c->closing && !Send(*c, it.value()))
            broken.push_back(it.key());
    }
    for (uint64_t id : broken)
        Drop(id, "replies not read");
}
