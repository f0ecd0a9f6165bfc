/*
 * Provides the event server's entry points over one process-wide registry that maps handles to
 * running SEventServer objects and holds the limits and the imported security data. Start copies
 * the current limits into the new server's configuration and hands it Authorise, which checks
 * registrations against the shared security data. Security data is loaded lazily from the stored
 * copy, or replaced by an import.
 */
#include "LxSEvent.h"

#include "LxSecurity.h"
#include "NeltaCore.h"
#include "SEventServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>

namespace
{

// Two locks: lock covers servers, nextHandle and limits; securityLock covers securityLoaded and
// security, so an import never waits on server bookkeeping.
struct Registry {
    std::mutex lock;
    std::map<LxSEHandle, std::shared_ptr<SEventServer>> servers;
    LxSEHandle nextHandle = 1;
    LxSELimits limits;

    std::mutex securityLock;
    bool securityLoaded = false;
    std::shared_ptr<const LxSecurityData> security;
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

// Returns a copy of the shared pointer, so the caller can keep using the server after the lock is
// released, even if it is stopped meanwhile.
std::shared_ptr<SEventServer> Find(LxSEHandle handle)
{
    std::lock_guard<std::mutex> guard(Reg().lock);
    const auto it = Reg().servers.find(handle);
    return it == Reg().servers.end() ? nullptr : it->second;
}

// A non-empty LXSEVENT_SECURITY_DIR wins, read in the local 8-bit encoding; otherwise the program
// folder, or the working directory when no QCoreApplication exists.
QString SecurityFolder()
{
    const QByteArray env = qgetenv("LXSEVENT_SECURITY_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("security"));
}

// Loads the stored copy at most once: after a failed load security stays null and every
// registration is refused until an import succeeds.
std::shared_ptr<const LxSecurityData> Security()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> guard(r.securityLock);
    if (!r.securityLoaded) {
        r.securityLoaded = true;
        auto data = std::make_shared<LxSecurityData>();
        if (LxSecurityLoadStored(SecurityFolder(), data.get()) == LXSEC_OK)
            r.security = data;
    }
    return r.security;
}

// Looks at every byte without stopping at the first difference, so the time spent depends only on
// the length.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// An unset validFrom or validTo leaves that side of the window open. Every account is visited and
// the last one with a matching name decides, so among duplicate names only the last secret counts.
bool Authorise(const QByteArray& user, const QByteArray& password)
{
    const std::shared_ptr<const LxSecurityData> security = Security();
    if (!security || password.isEmpty())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if ((security->validFrom.isValid() && now < security->validFrom) ||
        (security->validTo.isValid() && now > security->validTo))
        return false;
    const QString name = QString::fromUtf8(user);
    bool granted = false;
    for (const LxSecurityAccount& account : security->accounts) {
        if (account.name == name)
            granted = SameBytes(account.secret, password);
    }
    return granted;
}

QString PathArg(const char* path)
{
    return path ? QString::fromUtf8(path) : QString();
}
} // namespace

int LxSEInitialize(void*)
{
    return LXSE_OK;
}

void LxSESetLimits(const LxSELimits& limits)
{
    std::lock_guard<std::mutex> guard(Reg().lock);
    Reg().limits = limits;
}

LxSELimits LxSEGetLimits()
{
    std::lock_guard<std::mutex> guard(Reg().lock);
    return Reg().limits;
}

LxSEHandle LxSEStart(uint16_t port, uint16_t maxDevNum, uint16_t maxPicDays, uint32_t maxEventRows, const char* pathPic,
                     const char* pathDbs)
{
    SEventServerConfig config;
    config.port = port;
    config.maxDevNum = maxDevNum;
    config.maxPicDays = maxPicDays;
    config.maxEventRows = maxEventRows;
    config.pathPic = PathArg(pathPic);
    config.pathDbs = PathArg(pathDbs);
    // A relative folder is made absolute here, against the working directory at start, so a later
    // change of directory does not move it.
    if (config.pathPic.isEmpty() || config.pathDbs.isEmpty()) {
        NELTA_LOG(NELTA_DBG_ERROR, "the picture and database folders must be set");
        return 0;
    }
    config.pathPic = QFileInfo(config.pathPic).absoluteFilePath();
    config.pathDbs = QFileInfo(config.pathDbs).absoluteFilePath();
    {
        std::lock_guard<std::mutex> guard(Reg().lock);
        // Copied now, so LxSESetLimits afterwards does not reach this server; port 0 is exempt
        // from the duplicate check.
        config.limits = Reg().limits;
        for (const auto& entry : Reg().servers) {
            if (entry.second->Port() == port && port != 0) {
                NELTA_LOG(NELTA_DBG_ERROR, "port %u is served already", unsigned(port));
                return 0;
            }
        }
    }
    auto server = std::make_shared<SEventServer>(config, &Authorise);
    const int result = server->Start();
    if (result != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "start on port %u failed (%d)", unsigned(port), result);
        return 0;
    }
    std::lock_guard<std::mutex> guard(Reg().lock);
    // Handles start at 1 and only grow, so 0 stays the failure value and a stopped server's handle
    // is never handed out again.
    const LxSEHandle handle = Reg().nextHandle++;
    Reg().servers.emplace(handle, std::move(server));
    return handle;
}

int LxSEStop(uint16_t port)
{
    std::shared_ptr<SEventServer> server;
    {
        std::lock_guard<std::mutex> guard(Reg().lock);
        for (auto it = Reg().servers.begin(); it != Reg().servers.end(); ++it) {
            if (it->second->Port() == port) {
                server = it->second;
                // Removed under the lock but stopped after it is released, so Stop holds up no
                // other registry call; only the first server on that port is taken.
                Reg().servers.erase(it);
                break;
            }
        }
    }
    if (!server)
        return LXSE_ENOTFOUND;
    server->Stop();
    return LXSE_OK;
}

int LxSEInvalidate()
{
    std::map<LxSEHandle, std::shared_ptr<SEventServer>> servers;
    {
        std::lock_guard<std::mutex> guard(Reg().lock);
        // Swapped out so every server is stopped with the lock released; nextHandle is kept.
        servers.swap(Reg().servers);
    }
    for (auto& entry : servers)
        entry.second->Stop();
    return LXSE_OK;
}

int LxSAttachEventServer(LxSEHandle handle, ILxCallback* callback, LxSECallbackProc member)
{
    const std::shared_ptr<SEventServer> server = Find(handle);
    if (!server)
        return LXSE_ENOTFOUND;
    if (!callback || !member)
        return LXSE_EARG;
    void* sender = server.get();
    // The text is wrapped in a CLxString on the stack for the one call, hence a payload lives only
    // for the callback; sender is the server object.
    const int result = server->Attach(callback, [callback, member, sender](unsigned code, const QByteArray* text) {
        if (!text)
            return (callback->*member)(sender, code, nullptr, nullptr);
        CLxString payload(text->constData());
        return (callback->*member)(sender, code, &payload, nullptr);
    });
    return result == 0 ? LXSE_OK : LXSE_EINUSE;
}

int LxSDetachEventServer(LxSEHandle handle, ILxCallback* callback, LxSECallbackProc member)
{
    const std::shared_ptr<SEventServer> server = Find(handle);
    if (!server)
        return LXSE_ENOTFOUND;
    if (!callback || !member)
        return LXSE_EARG;
    // member is only checked for null; detaching goes by the callback object alone.
    return server->Detach(callback) == 0 ? LXSE_OK : LXSE_ENOTFOUND;
}

namespace
{
// Empties out, then fills it from the running server's tables.
template <typename Record, typename Fill> int FillFromServer(LxSEHandle handle, std::vector<Record>* out, Fill fill)
{
    if (!out)
        return LXSE_EARG;
    // Cleared before the lookup, so LXSE_ENOTFOUND comes with an empty vector.
    out->clear();
    const std::shared_ptr<SEventServer> server = Find(handle);
    if (!server)
        return LXSE_ENOTFOUND;
    fill(*server, out);
    return LXSE_OK;
}
} // namespace

int LxSGetDeviceTable(LxSEHandle handle, std::vector<LxSEDeviceRecord>* devices)
{
    return FillFromServer(handle, devices, [](const SEventServer& server, std::vector<LxSEDeviceRecord>* out) {
        for (const SEventDevice& d : server.Devices())
            out->push_back({d.name, d.address, d.type, d.online});
    });
}

int LxSGetRefusedDevices(LxSEHandle handle, std::vector<LxSERefusedDevice>* devices)
{
    return FillFromServer(handle, devices, [](const SEventServer& server, std::vector<LxSERefusedDevice>* out) {
        *out = server.RefusedDevices();
    });
}

int LxSEImportSecurityFile(const char* path)
{
    if (CLxString::IsEmpty(path))
        return LXSEC_EARG;
    const QString folder = SecurityFolder();
    auto data = std::make_shared<LxSecurityData>();
    // Parsed and stored before the registry is touched, so a file failing either step leaves the
    // current data in place; results are LXSEC codes.
    int result = LxSecurityParseFile(QString::fromUtf8(path), data.get());
    if (result == LXSEC_OK)
        result = LxSecurityStore(*data, folder);
    if (result != LXSEC_OK) {
        NELTA_LOG(NELTA_DBG_ERROR, "the security file was refused (%d)", result);
        return result;
    }
    Registry& r = Reg();
    std::lock_guard<std::mutex> guard(r.securityLock);
    // Setting securityLoaded keeps a later lazy load from replacing the imported data.
    r.securityLoaded = true;
    r.security = std::move(data);
    return LXSEC_OK;
}

std::string LxSESecurityFolder()
{
    return SecurityFolder().toStdString();
}
