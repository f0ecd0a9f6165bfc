#include "ServerEngine.h"

#include "LxSProtocol.h"
#include "ServerDispatcher.h"
#include "ServerWorker.h"

#include <QDateTime>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <future>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lxs
{
namespace
{

std::mutex& PathMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& PathValue()
{
    static QString path;
    return path;
}

constexpr int kListenBacklog = 4096;
// A log-on is decided this long after its arrival at the latest, leaving time for a loop busy with a batch of
// handshakes to send the answer, and for the answer to travel.
constexpr int kDecideMs = kLxSAnswerMs - 1000;
// An address, or a network, holding this many unfinished handshakes holds "many".
constexpr int kManyPerAddress = 2;
constexpr int kManyPerNetwork = 8;

int LoopsFor(int wanted)
{
    return wanted > 0 ? wanted : qBound(2, QThread::idealThreadCount(), 4);
}

// Descriptors the rest of the program keeps for itself (files, logs, the console's own sockets).
constexpr rlim_t kDescriptorReserve = 64;

int ConnectionsFromDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 65536;
    return int(qBound<rlim_t>(
        16, limit.rlim_cur > 2 * kDescriptorReserve ? limit.rlim_cur - kDescriptorReserve : limit.rlim_cur / 2, 65536));
}

// TLS 1.2 with AEAD suites and forward secrecy only (AES-GCM, ChaCha20-Poly1305): no CBC, no PSK, no
// static key exchange. TLS 1.3's own suites are all AEAD and stay as OpenSSL sets them.
QList<QSslCipher> AeadCiphers()
{
    QList<QSslCipher> out;
    for (const QSslCipher& cipher : QSslConfiguration::supportedCiphers()) {
        const QString name = cipher.name();
        const QString method = cipher.encryptionMethod();
        const bool aead = method.contains(QLatin1String("GCM")) || method.contains(QLatin1String("CHACHA20"));
        const bool forwardSecret = name.startsWith(QLatin1String("ECDHE-")) || name.startsWith(QLatin1String("DHE-"));
        if (cipher.protocol() == QSsl::TlsV1_2 && aead && forwardSecret && !name.contains(QLatin1String("PSK")))
            out << cipher;
    }
    return out;
}

QSslConfiguration MakeTls(const ServerIdentity& identity)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity.certificate);
    tls.setPrivateKey(identity.key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setCiphers(AeadCiphers());
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace

void SetIdentityPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(PathMutex());
    PathValue() = path;
}

QString IdentityPath()
{
    std::lock_guard<std::mutex> lock(PathMutex());
    return PathValue().isEmpty() ? DefaultIdentityPath() : PathValue();
}

// One event loop: its worker is made and dies on this thread. The first listens; the others accept from
// the same listening socket, so that a loop busy with handshakes leaves new connections to the rest. Start
// learns the listen result through a promise.
class ServerEngine::Thread : public QThread
{
public:
    Thread(ServerEngine* engine, quint16 port, int listener) : m_engine(engine), m_port(port), m_listener(listener)
    {
        setObjectName(QStringLiteral("LxSServer"));
    }
    // The bound port and the listening descriptor, or -1.
    std::future<std::pair<int, int>> Listening() { return m_result.get_future(); }
    // Taken by whoever waited for the thread's end, before it frees the engine: the worker writes to the engine
    // as it goes, and Qt's own wait is invisible to ThreadSanitizer.
    void JoinedRun() { std::lock_guard<std::mutex> lock(m_running); }

protected:
    void run() override
    {
        std::lock_guard<std::mutex> running(m_running);
        ServerWorker worker(m_engine);
        if (m_listener >= 0) {
            const int own = ::dup(m_listener);
            if (own < 0 || !worker.setSocketDescriptor(own)) {
                if (own >= 0)
                    ::close(own);
                m_result.set_value({-1, -1});
                return;
            }
            worker.StartAccepting();
            m_result.set_value({int(worker.serverPort()), own});
            exec();
            return;
        }
        if (!worker.listen(QHostAddress::Any, m_port)) {
            m_result.set_value({-1, -1});
            return;
        }
        // Summaries of refusals, and known addresses not written yet, are written even when log-ons stop.
        QTimer flush;
        QObject::connect(&flush, &QTimer::timeout, [this] {
            m_engine->FlushRefusals();
            m_engine->Known().Flush();
        });
        flush.start(int(qBound<qint64>(100, m_engine->RefusalPeriodMs() / 4, 60000)));
        // Qt listens with a backlog of 50: a burst of connections beyond it would leave a new client
        // (the operator's) waiting for its connect to be retried, whatever room the server makes.
        ::listen(int(worker.socketDescriptor()), kListenBacklog);
        worker.StartAccepting();
        m_result.set_value({int(worker.serverPort()), int(worker.socketDescriptor())});
        exec();
    }

private:
    ServerEngine* m_engine;
    quint16 m_port;
    int m_listener;
    std::promise<std::pair<int, int>> m_result;
    std::mutex m_running;
};

ServerEngine::ServerEngine(quint16 port)
    : m_port(port), m_policy(LxSDefaultLogonPolicy()), m_clock(&NeltaLogonThrottle::Now),
      m_known(std::make_unique<KnownAddresses>(KnownAddresses::PathBeside(IdentityPath()))),
      m_table([](ServerWorker* loop, quint64 id) { loop->Evict(id); })
{
    SetPolicy(m_policy);
}

int ServerEngine::SetPolicy(const NeltaLogonPolicy& policy)
{
    if (m_running)
        return -1;
    // No loop runs: nothing else holds these.
    m_policy = policy;
    m_gate = std::make_unique<LogonGate>(m_policy, kDecideMs);
    m_refusals = std::make_unique<NeltaRefusalLog>(m_policy.logFirstRefusals, m_policy.logPeriodMs);
    m_history = std::make_unique<LogonHistory>(m_policy.logPeriodMs);
    return 0;
}

int ServerEngine::SetLimits(const LxSConnectionLimits& limits)
{
    if (m_running)
        return -1;
    m_wanted = limits;
    return 0;
}

int ServerEngine::SetClock(std::function<qint64()> clock)
{
    if (m_running)
        return -1;
    m_clock = clock ? std::move(clock) : std::function<qint64()>(&NeltaLogonThrottle::Now);
    return 0;
}

ServerEngine::~ServerEngine()
{
    Stop();
}

int ServerEngine::Start()
{
    if (m_running)
        return 0;
    if (!QSslSocket::supportsSsl()) {
        Log(QStringLiteral("no TLS support in this Qt build"));
        return -2;
    }
    QString error;
    {
        std::lock_guard<std::mutex> lock(m_tlsMutex);
        if (!m_identity.IsValid() || IdentityDue(m_identity, kIdentityRenewDays))
            m_identity = LoadOrCreateIdentity(IdentityPath(), &error);
        if (m_identity.IsValid())
            m_tls = MakeTls(m_identity);
    }
    if (!m_identity.IsValid()) {
        Log(QStringLiteral("no server certificate: %1").arg(error));
        return -2;
    }

    m_limits = m_wanted;
    if (m_limits.maxConnections <= 0)
        m_limits.maxConnections = ConnectionsFromDescriptorLimit();
    m_silenced = false;
    int listener = -1;
    const int loops = LoopsFor(m_limits.loops);
    for (int i = 0; i < loops; ++i) {
        auto* thread = new Thread(this, m_port, listener);
        auto dispatcher = std::make_unique<ServerDispatcher>();
        if (dispatcher->IsValid())
            thread->setEventDispatcher(dispatcher.release());
        std::future<std::pair<int, int>> listening = thread->Listening();
        thread->start();
        const std::pair<int, int> bound = listening.get();
        if (bound.first <= 0) {
            thread->wait();
            thread->JoinedRun();
            delete thread;
            if (i == 0) {
                m_silenced = true;
                return -3;
            }
            break;
        }
        m_threads.push_back(thread);
        if (i == 0) {
            m_boundPort = quint16(bound.first);
            listener = bound.second;
        }
    }
    m_running = true;
    Log(QStringLiteral("management server listening on port %1 with %2 event loops")
            .arg(m_boundPort)
            .arg(m_threads.size()));
    return 0;
}

int ServerEngine::Stop()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
        m_silenced = true;
        m_sinks.clear();
    }
    // The loops that share the listening socket end before the one that owns it.
    for (auto it = m_threads.rbegin(); it != m_threads.rend(); ++it) {
        (*it)->quit();
        (*it)->wait();
        (*it)->JoinedRun();
        delete *it;
    }
    m_threads.clear();
    // Refusals counted and not written yet still reach the debug log and the log-on history.
    for (const QString& line : m_refusals->Flush(Now(), true))
        NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, "LxSServer", "%s", qUtf8Printable(line));
    m_history->Flush(Now(), true);
    m_known->Flush();
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        m_clients.Clear();
    }
    m_running = false;
    m_boundPort = 0;
    return 0;
}

int ServerEngine::Attach(const void* key, Sink sink)
{
    if (!key || !sink)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    if (m_silenced)
        return -1;
    for (auto& entry : m_sinks)
        if (entry.first == key)
            return -1;
    m_sinks.emplace_back(key, std::move(sink));
    return 0;
}

int ServerEngine::Detach(const void* key)
{
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->first == key) {
            m_sinks.erase(it);
            return 0;
        }
    }
    return -1;
}

void ServerEngine::Raise(unsigned code, const QString* text)
{
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    if (m_silenced)
        return;
    // A sink may detach itself while it runs: walk a copy and skip entries gone meanwhile.
    const auto sinks = m_sinks;
    for (const auto& entry : sinks) {
        bool present = false;
        for (const auto& now : m_sinks)
            present = present || now.first == entry.first;
        if (present && !m_silenced)
            entry.second(code, text);
    }
}

void ServerEngine::Log(const QString& text, int level)
{
    NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, level, "LxSServer", "%s", qUtf8Printable(text));
    Raise(kLxSEventLog, &text);
}

void ServerEngine::LogRefusal(const QByteArray& host, const QString& text)
{
    // Summarised per network: addresses are cheap to come by, so one each would flood the log.
    const QString line = m_refusals->Note(NetworkOf(host), text, Now());
    if (!line.isEmpty())
        Log(line, NELTA_DBG_WARNING);
}

void ServerEngine::LogLogonRefusal(const QByteArray& host, const QString& account, const QString& text)
{
    m_history->Refused(account, host, Now());
    LogRefusal(host, text);
}

void ServerEngine::LogLogon(const QString& address, const QString& account)
{
    m_history->LoggedOn(address, account);
    Log(QStringLiteral("%1 logged on as %2").arg(address, account));
}

void ServerEngine::FlushRefusals()
{
    const qint64 now = Now();
    for (const QString& line : m_refusals->Flush(now))
        Log(line, NELTA_DBG_WARNING);
    m_history->Flush(now);
}

bool ServerEngine::StartHandshake(const QByteArray& host, bool known)
{
    const QByteArray network = NetworkOf(host);
    std::lock_guard<std::mutex> lock(m_halfMutex);
    const int from = std::max(1, m_limits.earlyRefusalFrom);
    if (!known && m_half >= from &&
        (m_halfOf.value(host) >= kManyPerAddress || m_halfOfNetwork.value(network) >= kManyPerNetwork)) {
        // The chance rises from nothing at the threshold to certainty at four times it.
        const quint64 chance = quint64(std::min(1.0, double(m_half - from) / (3.0 * from)) * 1000.0);
        // A cheap spread of draws; nothing here needs to be unpredictable.
        m_draw = m_draw * 6364136223846793005ull + 1442695040888963407ull;
        if ((m_draw >> 33) % 1000 < chance)
            return false;
    }
    ++m_half;
    ++m_halfOf[host];
    ++m_halfOfNetwork[network];
    return true;
}

void ServerEngine::HandshakeEnded(const QByteArray& host)
{
    const QByteArray network = NetworkOf(host);
    std::lock_guard<std::mutex> lock(m_halfMutex);
    --m_half;
    const auto drop = [](QHash<QByteArray, int>& table, const QByteArray& key) {
        auto it = table.find(key);
        if (it != table.end() && --*it <= 0)
            table.erase(it);
    };
    drop(m_halfOf, host);
    drop(m_halfOfNetwork, network);
}

int ServerEngine::HalfHandshakes() const
{
    std::lock_guard<std::mutex> lock(m_halfMutex);
    return m_half;
}

quint64 ServerEngine::AddClient(const QByteArray& host, const std::string& address, const std::string& account,
                                const std::string& time)
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_clients.OfAccount(account) >= std::max(1, m_limits.maxSessionsPerAccount) ||
        m_clients.OfAddress(host) >= std::max(1, m_limits.maxSessionsPerAddress))
        return 0;
    SessionTable::Session entry;
    entry.client.address = address;
    entry.client.account = account;
    entry.client.logonTime = time;
    entry.client.session = ++m_nextSession;
    entry.host = host;
    m_clients.Add(entry);
    return entry.client.session;
}

void ServerEngine::NoteAnswer(qint64 ms)
{
    qint64 slowest = m_slowestAnswer.load();
    while (ms > slowest && !m_slowestAnswer.compare_exchange_weak(slowest, ms)) {
    }
    if (ms > kLxSAnswerMs)
        ++m_lateAnswers;
}

bool ServerEngine::TrimHeap()
{
    std::unique_lock<std::mutex> lock(m_trimMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return true;
}

bool ServerEngine::RemoveClient(quint64 session)
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    return m_clients.Remove(session);
}

void ServerEngine::OnlineClients(std::list<LxSDTOClient>& out) const
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    m_clients.Clients(out);
}

int ServerEngine::ExportCertificate(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_tlsMutex);
    return ExportCertificateXml(m_identity.certificate, path);
}

int ServerEngine::RenewCertificate(int marginDays)
{
    QString error;
    QDateTime until;
    {
        std::lock_guard<std::mutex> lock(m_tlsMutex);
        if (!m_identity.IsValid())
            return -1;
        if (!IdentityDue(m_identity, marginDays))
            return 0;
        const ServerIdentity renewed = CreateIdentity(IdentityPath(), &error);
        if (renewed.IsValid()) {
            m_identity = renewed;
            m_tls = MakeTls(m_identity);
            until = m_identity.certificate.expiryDate();
        }
    }
    if (!until.isValid()) {
        Log(QStringLiteral("server certificate not renewed: %1").arg(error), NELTA_DBG_ERROR);
        return -1;
    }
    Log(QStringLiteral("server certificate renewed, valid until %1").arg(until.toUTC().toString(Qt::ISODate)),
        NELTA_DBG_NOTICE);
    return 1;
}

QSslConfiguration ServerEngine::TlsConfiguration() const
{
    std::lock_guard<std::mutex> lock(m_tlsMutex);
    return m_tls;
}

} // namespace lxs
