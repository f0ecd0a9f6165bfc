/*
 * Exposes the server as plain functions over an opaque handle. The handle is a ServerEngine
 * created by LxSCreateServer and destroyed by LxSReleaseServer. The other handle functions forward
 * to it and return -1, or port 0, when the handle is null. Account setup goes to the process-wide
 * ServerAccounts, and the identity path to SetIdentityPath, without any handle.
 */
#include "LxSServer.h"

#include "ServerAccounts.h"
#include "ServerEngine.h"

#include "NeltaCore.h"

#include <QFile>

namespace
{

// The handle must be one that LxSCreateServer returned and that has not yet been released.
lxs::ServerEngine* Engine(void* handle)
{
    return static_cast<lxs::ServerEngine*>(handle);
}

} // namespace

int LxSInitialize()
{
    return 0;
}

int LxSInvalidate()
{
    lxs::ServerAccounts::Instance().Reset();
    return 0;
}

int LxSSetDefaultPassword(const char* password)
{
    const int rc = lxs::ServerAccounts::Instance().SetDefaultPassword(password);
    if (rc != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "no default password: the default account is disabled");
    return rc;
}

void* LxSCreateServer(unsigned short port)
{
    return new lxs::ServerEngine(port);
}

int LxSStartServer(void* handle)
{
    if (!handle)
        return -1;
    const int rc = Engine(handle)->Start();
    if (rc != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "start failed (%d)", rc);
    return rc;
}

int LxSAttachServer(void* handle, CLxObject* receiver, LxSignalProc member)
{
    if (!handle || !receiver || !member)
        return -1;
    // The callback passes the handle back, so one receiver can serve several servers. Text, when
    // present, is converted to UTF-8 in a CLxString.
    return Engine(handle)->Attach(receiver, [handle, receiver, member](unsigned code, const QString* text) {
        if (!text)
            return (receiver->*member)(handle, code, nullptr, nullptr);
        CLxString line;
        // Passing the text as the argument of "%s" keeps any percent sign in it from being read as
        // a format.
        line.Append("%s", text->toUtf8().constData());
        return (receiver->*member)(handle, code, &line, nullptr);
    });
}

int LxSDetachServer(void* handle, CLxObject* receiver, LxSignalProc member)
{
    if (!handle || !receiver)
        return -1;
    // Detaching goes by receiver only; member is not consulted.
    return Engine(handle)->Detach(receiver);
}

int LxSStopServer(void* handle)
{
    if (!handle)
        return -1;
    return Engine(handle)->Stop();
}

int LxSReleaseServer(void* handle)
{
    // Deleting a null handle does nothing, and the function then returns -1.
    delete Engine(handle);
    return handle ? 0 : -1;
}

int LxSOnlineClients(void* handle, std::list<LxSDTOClient>& clients)
{
    if (!handle) {
        clients.clear();
        return -1;
    }
    Engine(handle)->OnlineClients(clients);
    return 0;
}

int LxSExportCertification(void* handle, const char* path)
{
    if (!handle || !path || !*path)
        return -1;
    return Engine(handle)->ExportCertificate(QFile::decodeName(path));
}

int LxSRenewCertification(void* handle, int marginDays)
{
    return handle ? Engine(handle)->RenewCertificate(marginDays) : -1;
}

unsigned short LxSServerPort(void* handle)
{
    return handle ? Engine(handle)->Port() : 0;
}

int LxSSetIdentityFile(const char* path)
{
    lxs::SetIdentityPath(path ? QFile::decodeName(path) : QString());
    return 0;
}

NeltaLogonPolicy LxSDefaultLogonPolicy()
{
    NeltaLogonPolicy policy;
    policy.freeFailures = 3;
    policy.firstDelayMs = 1000;
    // forgetMs 600000 is ten minutes and logPeriodMs 60000 is one minute; firstDelayMs and
    // maxDelayMs are both one second.
    policy.maxDelayMs = 1000;
    policy.forgetMs = 600000;
    policy.logFirstRefusals = 5;
    policy.logPeriodMs = 60000;
    return policy;
}

int LxSSetLogonPolicy(void* handle, const NeltaLogonPolicy& policy)
{
    return handle ? Engine(handle)->SetPolicy(policy) : -1;
}

int LxSSetConnectionLimits(void* handle, const LxSConnectionLimits& limits)
{
    return handle ? Engine(handle)->SetLimits(limits) : -1;
}
