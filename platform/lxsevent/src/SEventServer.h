#pragma once

#include "LxSEProtocol.h"
#include "LxSEvent.h"
#include "SEventStore.h"

#include "NeltaRefusalLog.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QThread;
class SEventListener;

struct SEventServerConfig {
    uint16_t port = 0;
    uint16_t maxDevNum = 0;
    uint16_t maxPicDays = 0;
    uint32_t maxEventRows = 0;
    QString pathPic;
    QString pathDbs;
    LxSELimits limits;
};

struct SEventDevice {
    std::string name;
    std::string address;
    int32_t type = 0;
    bool online = false;
    uint64_t connection = 0;
    int64_t offlineSince = 0; // NeltaLogonThrottle::Now() when it went offline
};

// One running event server: a listening socket on its own thread, the device list and the store.
class SEventServer
{
public:
    // Event code and its text (null for none); called on the listener's thread.
    using Receiver = std::function<int(unsigned code, const QByteArray* text)>;
    using Authoriser = std::function<bool(const QByteArray& user, const QByteArray& password)>;

    SEventServer(const SEventServerConfig& config, Authoriser authoriser);
    ~SEventServer();

    // Opens the store and binds the port on loopback and every other address; 0 or a negative code.
    int Start();
    // Closes every connection and the store; no receiver is called once it returns.
    void Stop();

    uint16_t Port() const { return m_config.port; }
    std::vector<SEventDevice> Devices() const;
    std::vector<LxSERefusedDevice> RefusedDevices() const;

    int Attach(const void* key, Receiver receiver);
    int Detach(const void* key);

    // Called on the listener's thread. A refusal for the limit is kept (and told when it is news); a
    // name that gets in is no longer refused.
    enum class Admission { Accepted, Limit };
    Admission AdmitDevice(const std::string& name, const std::string& address, int32_t type, uint64_t connection,
                          uint64_t* replaced);
    void DeviceGone(uint64_t connection);
    bool Authorise(const QByteArray& user, const QByteArray& password) const;
    bool Queue(SEventRecord&& record);
    void Notify(unsigned code, const QByteArray& text);
    // Connections are spread over the listeners; an id names its listener in its low bits.
    SEventListener* NextListener();
    uint64_t NewConnectionId(unsigned listener);
    void DropConnection(uint64_t id);
    void DropUnregistered(uint64_t id);

    const LxSELimits& Limits() const { return m_config.limits; }
    NeltaLogonThrottle& Throttle() { return m_throttle; }
    // Refusals of one address: the first lines, then one summary a period (NeltaRefusalLog).
    void LogRefusal(const QByteArray& address, const char* function, const QString& line);
    void FlushRefusals();
    // Connections not registered yet, oldest first. Adding one returns those to drop to stay within the caps.
    std::vector<uint64_t> AddPending(const QByteArray& address, uint64_t connection);
    void RemovePending(uint64_t connection);
    // Bytes held by all connections' readers.
    void AddBuffered(int64_t delta) { m_buffered += delta; }
    int64_t Buffered() const { return m_buffered.load(); }
    // Roles 1 and 2: false when the limit is reached.
    bool AdmitPeer();
    void PeerGone() { --m_peers; }

    static constexpr unsigned MaxListeners = 4;

private:
    Admission Admit(const std::string& name, const std::string& address, int32_t type, uint64_t connection,
                    uint64_t* replaced, bool* refusalNews);

    SEventServerConfig m_config;
    Authoriser m_authoriser;
    std::unique_ptr<SEventStore> m_store;
    std::vector<QThread*> m_threads;
    std::vector<SEventListener*> m_listeners;
    // Raised by each listener thread as it finishes (see Stop).
    std::atomic<unsigned> m_finishedThreads{0};
    std::atomic<uint64_t> m_nextConnection{1};
    std::atomic<unsigned> m_nextListener{0};

    mutable std::mutex m_deviceLock;
    std::vector<SEventDevice> m_devices;
    std::vector<LxSERefusedDevice> m_refused;

    std::mutex m_pendingLock;
    std::list<std::pair<uint64_t, QByteArray>> m_pending;
    std::map<QByteArray, int> m_pendingPerAddress;
    std::atomic<int64_t> m_buffered{0};
    std::atomic<int> m_peers{0};
    NeltaLogonThrottle m_throttle;
    NeltaRefusalLog m_refusals;

    std::recursive_mutex m_receiverLock;
    std::vector<std::pair<const void*, Receiver>> m_receivers;
    bool m_silenced = false;
};
