/*
 * Runs one event server: it opens the store, starts one to MaxListeners listener threads, and
 * routes the store's acknowledgements back to the listener that owns each connection. Listener
 * threads call in at the same time to admit devices, cap pending and peer connections, log
 * refusals and notify receivers, so the device, pending and receiver tables each have their own
 * lock. Start must open the store and get the port bound before anything else runs. Stop takes
 * things down in a fixed order: receivers silenced, listeners shut, threads joined, store stopped,
 * and only then listeners and threads deleted.
 */
#include "SEventServer.h"

#include "NeltaCore.h"
#include "SEventListener.h"

#include <QThread>

#include <algorithm>

namespace
{
}

SEventServer::SEventServer(const SEventServerConfig& config, Authoriser authoriser)
    : m_config(config), m_authoriser(std::move(authoriser)), m_throttle(config.limits.throttle),
      m_refusals(config.limits.throttle.logFirstRefusals, config.limits.throttle.logPeriodMs)
{
}

SEventServer::~SEventServer()
{
    // This also runs for a server whose Start failed or never ran; with no threads and no store,
    // only the device reset is left to do.
    Stop();
}

int SEventServer::Start()
{
    m_store =
        std::make_unique<SEventStore>(m_config.pathDbs, m_config.pathPic, m_config.maxEventRows, m_config.maxPicDays);
    // A failed Open returns the store's own code and leaves no store, so Queue returns false from
    // then on.
    int result = m_store->Open();
    if (result != 0) {
        m_store.reset();
        return result;
    }
    // Half the ideal thread count, clamped to 1..MaxListeners: 8 cores give 4 listeners, 2 cores
    // give 1, 16 cores still give 4.
    const unsigned count = unsigned(qBound(1, QThread::idealThreadCount() / 2, int(MaxListeners)));
    // The listen result comes back through the standard library rather than through Qt's own semaphore.
    std::future<bool> listening;
    for (unsigned i = 0; i < count; ++i) {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("LxSEvent:%1/%2").arg(m_config.port).arg(i));
        // The listener has no parent and is moved onto its thread; Stop deletes it only after that
        // thread has ended.
        auto* listener = new SEventListener(this, i);
        listener->moveToThread(thread);
        QObject::connect(thread, &QThread::finished,
                         [this] { m_finishedThreads.fetch_add(1, std::memory_order_release); });
        // Only listener 0's promise is taken, because only listener 0 is asked to Listen below.
        if (i == 0)
            listening = listener->Listening();
        thread->start();
        m_threads.push_back(thread);
        m_listeners.push_back(listener);
    }
    // Queued so that Listen runs on listener 0's thread; get() below blocks until Listen fulfils
    // the promise.
    QMetaObject::invokeMethod(m_listeners[0], "Listen", Qt::QueuedConnection, Q_ARG(quint16, m_config.port));
    if (!listening.get()) {
        // Stop joins every thread started so far before the failure code is returned.
        Stop();
        return -4;
    }
    // The sink runs on the store's thread, so it captures its own copy of the listener pointers.
    const std::vector<SEventListener*> listeners = m_listeners;
    m_store->Start([listeners](std::vector<SEventAck>&& acks) {
        // With a single listener every ack is its own, so no split is needed.
        if (listeners.size() == 1) {
            listeners[0]->AddAcks(std::move(acks));
            return;
        }
        std::vector<std::vector<SEventAck>> split(listeners.size());
        // An id's low part is the index of its listener (see NewConnectionId), so the remainder
        // picks the owner. With 2 listeners, id 9 = 2*4+1 goes to listener 1, and no remainder can
        // exceed the number of listeners.
        for (const SEventAck& a : acks)
            split[a.connection % MaxListeners].push_back(a);
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (!split[i].empty())
                listeners[i]->AddAcks(std::move(split[i]));
        }
    });
    NELTA_LOG(NELTA_DBG_INFO, "listening on port %u", unsigned(m_config.port));
    return 0;
}

void SEventServer::Stop()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_receiverLock);
        // Silenced first, so no receiver is called while the listeners shut down and report
        // devices gone.
        m_silenced = true;
        m_receivers.clear();
    }
    // A blocking queued call waits until the listener's thread runs Shutdown; sent to a thread
    // that is not running, it would never return.
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (m_threads[i]->isRunning())
            QMetaObject::invokeMethod(m_listeners[i], "Shutdown", Qt::BlockingQueuedConnection);
    }
    for (QThread* thread : m_threads) {
        thread->quit();
        thread->wait();
    }
    // Qt's threads are detached and wait() orders their end through Qt's own lock only; the count each one
    // raised as it finished orders it through ours before the listeners it ran are deleted below.
    m_finishedThreads.load(std::memory_order_acquire);
    // The store may still hand acks to the listeners until it has stopped; only then can they go.
    if (m_store)
        m_store->Stop();
    for (SEventListener* listener : m_listeners)
        delete listener;
    m_listeners.clear();
    for (QThread* thread : m_threads)
        delete thread;
    m_threads.clear();
    m_store.reset();
    std::lock_guard<std::mutex> guard(m_deviceLock);
    // With every listener gone no connection remains, so every device record is set offline.
    for (SEventDevice& d : m_devices) {
        d.online = false;
        d.connection = 0;
    }
}

std::vector<SEventDevice> SEventServer::Devices() const
{
    std::lock_guard<std::mutex> guard(m_deviceLock);
    return m_devices;
}

std::vector<LxSERefusedDevice> SEventServer::RefusedDevices() const
{
    std::lock_guard<std::mutex> guard(m_deviceLock);
    return m_refused;
}

int SEventServer::Attach(const void* key, Receiver receiver)
{
    // The lock is recursive, so a receiver running inside Notify on this thread can Attach or
    // Detach without deadlocking. The key only identifies the entry; -1 means silenced, a null
    // key, an empty receiver, or a key already attached.
    std::lock_guard<std::recursive_mutex> guard(m_receiverLock);
    if (m_silenced || !key || !receiver)
        return -1;
    for (const auto& entry : m_receivers) {
        if (entry.first == key)
            return -1;
    }
    m_receivers.emplace_back(key, std::move(receiver));
    return 0;
}

int SEventServer::Detach(const void* key)
{
    // Taking the lock waits for a receiver that is running right now.
    std::lock_guard<std::recursive_mutex> guard(m_receiverLock);
    const auto it = std::find_if(m_receivers.begin(), m_receivers.end(),
                                 [key](const std::pair<const void*, Receiver>& e) { return e.first == key; });
    if (it == m_receivers.end())
        return -1;
    m_receivers.erase(it);
    return 0;
}

void SEventServer::Notify(unsigned code, const QByteArray& text)
{
    std::lock_guard<std::recursive_mutex> guard(m_receiverLock);
    if (m_silenced)
        return;
    // The keys are copied first, because a receiver may change m_receivers and so invalidate any
    // iterator held across the call.
    std::vector<const void*> keys;
    for (const auto& entry : m_receivers)
        keys.push_back(entry.first);
    for (const void* key : keys) {
        // A receiver may detach itself or another one while it runs.
        const auto it = std::find_if(m_receivers.begin(), m_receivers.end(),
                                     [key](const std::pair<const void*, Receiver>& e) { return e.first == key; });
        if (it == m_receivers.end() || m_silenced)
            continue;
        // The receiver is copied, so the function object stays alive even if it detaches itself
        // during the call.
        const Receiver receiver = it->second;
        receiver(code, text.isNull() ? nullptr : &text);
    }
}

SEventServer::Admission SEventServer::AdmitDevice(const std::string& name, const std::string& address, int32_t type,
                                                  uint64_t connection, uint64_t* replaced)
{
    bool news = false;
    const Admission admission = Admit(name, address, type, connection, replaced, &news);
    // Told once the lock is let go: a receiver may read the tables.
    if (news)
        Notify(LXSE_EVENT_DEVICE_REFUSED, QByteArray());
    return admission;
}

SEventServer::Admission SEventServer::Admit(const std::string& name, const std::string& address, int32_t type,
                                            uint64_t connection, uint64_t* replaced, bool* refusalNews)
{
    // Both outputs are reset on every call, so callers see 0 and false unless a branch below sets
    // them.
    std::lock_guard<std::mutex> guard(m_deviceLock);
    *replaced = 0;
    *refusalNews = false;
    const auto refused = std::find_if(m_refused.begin(), m_refused.end(),
                                      [&name](const LxSERefusedDevice& r) { return r.name == name; });
    for (SEventDevice& d : m_devices) {
        if (d.name == name) {
            // The caller gets the connection that held this name while it was online, so that it
            // can be dropped; the new connection takes the record.
            if (d.online)
                *replaced = d.connection;
            d.address = address;
            d.type = type;
            d.online = true;
            d.connection = connection;
            // A name that gets in no longer counts as refused.
            if (refused != m_refused.end())
                m_refused.erase(refused);
            return Admission::Accepted;
        }
    }
    // Example: with maxDevNum 3 and records A (online), B (offline since 100) and C (offline since
    // 50), C is removed. If all three were online, the name would be refused with Limit.
    if (m_devices.size() >= m_config.maxDevNum) {
        // A full table keeps the devices online; the record offline the longest gives way, so made-up or
        // retired names never lock a new device out.
        auto oldest = m_devices.end();
        for (auto it = m_devices.begin(); it != m_devices.end(); ++it)
            if (!it->online && (oldest == m_devices.end() || it->offlineSince < oldest->offlineSince))
                oldest = it;
        if (oldest == m_devices.end()) {
            LxSERefusedDevice refusal{name, address, type, m_config.maxDevNum};
            if (refused != m_refused.end()) {
                *refusalNews = refused->address != address || refused->type != type;
                m_refused.erase(refused);
            } else {
                *refusalNews = true;
                // At LXSE_REFUSED_KEPT entries the front one, refused least recently, makes room.
                if (m_refused.size() >= LXSE_REFUSED_KEPT)
                    m_refused.erase(m_refused.begin());
            }
            m_refused.push_back(std::move(refusal));
            return Admission::Limit;
        }
        NELTA_LOG(NELTA_DBG_NOTICE, "device table full (%u): \"%s\", offline, gives way to \"%s\" from %s",
                  unsigned(m_config.maxDevNum), oldest->name.c_str(), name.c_str(), address.c_str());
        m_devices.erase(oldest);
    }
    if (refused != m_refused.end())
        m_refused.erase(refused);
    // A new record starts online, with offlineSince 0.
    m_devices.push_back({name, address, type, true, connection, 0});
    return Admission::Accepted;
}

void SEventServer::DeviceGone(uint64_t connection)
{
    {
        std::lock_guard<std::mutex> guard(m_deviceLock);
        auto it = std::find_if(m_devices.begin(), m_devices.end(),
                               [connection](const SEventDevice& d) { return d.connection == connection; });
        // An unknown connection changes nothing and notifies no one.
        if (it == m_devices.end())
            return;
        it->online = false;
        it->connection = 0;
        // Admit uses this time to choose which offline record gives way when the table is full.
        it->offlineSince = NeltaLogonThrottle::Now();
    }
    Notify(1, QByteArray());
}

bool SEventServer::Authorise(const QByteArray& user, const QByteArray& password) const
{
    // With no authoriser set, every login is refused.
    return m_authoriser && m_authoriser(user, password);
}

bool SEventServer::Queue(SEventRecord&& record)
{
    // False when the server has no store (not started, or stopped) or when the store refuses the
    // record.
    return m_store && m_store->Push(std::move(record));
}

SEventListener* SEventServer::NextListener()
{
    // An atomic counter spreads new connections round-robin over the listeners.
    return m_listeners[m_nextListener++ % m_listeners.size()];
}

uint64_t SEventServer::NewConnectionId(unsigned listener)
{
    // Example: the 5th id handed out (counter value 5) for listener 2 is 5*4+2 = 22, and 22 % 4
    // gives 2 back.
    return m_nextConnection++ * MaxListeners + listener;
}

void SEventServer::DropConnection(uint64_t id)
{
    // The owner comes from the id's low part. An id naming no existing listener is ignored, and
    // the queued call runs on the owner's thread.
    const size_t owner = size_t(id % MaxListeners);
    if (owner < m_listeners.size())
        QMetaObject::invokeMethod(m_listeners[owner], "DropConnection", Qt::QueuedConnection, Q_ARG(qulonglong, id));
}

void SEventServer::DropUnregistered(uint64_t id)
{
    const size_t owner = size_t(id % MaxListeners);
    // Routed the same way as DropConnection.
    if (owner < m_listeners.size())
        QMetaObject::invokeMethod(m_listeners[owner], "DropUnregistered", Qt::QueuedConnection, Q_ARG(qulonglong, id));
}

std::vector<uint64_t> SEventServer::AddPending(const QByteArray& address, uint64_t connection)
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    std::vector<uint64_t> evicted;
    // The entry for this address is never erased within this call, because it is incremented at
    // the end, so the reference stays valid.
    int& sameAddress = m_pendingPerAddress[address];
    // The oldest goes first: a device that connects and registers at once gets in past a flood of idle ones.
    for (auto it = m_pending.begin();
         it != m_pending.end() && sameAddress >= qMax(1, m_config.limits.maxPendingPerAddress);) {
        if (it->second == address) {
            evicted.push_back(it->first);
            it = m_pending.erase(it);
            --sameAddress;
        } else {
            ++it;
        }
    }
    // The total cap then evicts the oldest entry of any address until the new one fits.
    while (!m_pending.empty() && int(m_pending.size()) >= qMax(1, m_config.limits.maxPendingTotal)) {
        const auto oldest = m_pending.front();
        m_pending.pop_front();
        evicted.push_back(oldest.first);
        // Other addresses lose their map entry at zero; this address keeps its entry, for the
        // reference above.
        if (--m_pendingPerAddress[oldest.second] <= 0 && oldest.second != address)
            m_pendingPerAddress.erase(oldest.second);
    }
    m_pending.emplace_back(connection, address);
    ++m_pendingPerAddress[address];
    return evicted;
}

void SEventServer::RemovePending(uint64_t connection)
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    const auto it =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [connection](const std::pair<uint64_t, QByteArray>& p) { return p.first == connection; });
    // An unknown connection, for example one AddPending already evicted, is ignored.
    if (it == m_pending.end())
        return;
    if (--m_pendingPerAddress[it->second] <= 0)
        m_pendingPerAddress.erase(it->second);
    m_pending.erase(it);
}

void SEventServer::LogRefusal(const QByteArray& address, const char* function, const QString& line)
{
    // Note returns an empty text when this line is held back for the period summary.
    const QString text = m_refusals.Note(address, line, NeltaLogonThrottle::Now());
    if (!text.isEmpty())
        NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, function, "%s", qUtf8Printable(text));
}

void SEventServer::FlushRefusals()
{
    // Flush returns the summaries that are due now.
    for (const QString& text : m_refusals.Flush(NeltaLogonThrottle::Now()))
        NELTA_LOG(NELTA_DBG_WARNING, "%s", qUtf8Printable(text));
}

bool SEventServer::AdmitPeer()
{
    // The count is raised first and taken back on refusal. Example: with maxPeers 3, a 4th call
    // sees 4, decrements back to 3, and returns false.
    if (++m_peers > m_config.limits.maxPeers) {
        --m_peers;
        return false;
    }
    return true;
}
