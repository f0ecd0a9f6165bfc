/*
 * A minimal X session manager for tests, built on ICE and SMlib. The constructor registers
 * OnNewClient with SmsInitialize and listens on ICE's local socket. Qt socket notifiers accept
 * connections and pass their messages to IceProcessMessages, and SMlib then calls the callbacks
 * below with the shared Private as data. Those callbacks track registered clients and count
 * interactions, cancellations and save results on the owner, so a test can call LogOut or Die and
 * then read the counters.
 */
#include "XsmpSessionManager.h"

#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>

#include <cstdlib>
#include <vector>

// State shared by the callbacks through SmPointer: clients holds the registered session
// connections, and connections holds every accepted ICE connection still open.
struct XsmpSessionManager::Private {
    XsmpSessionManager* owner = nullptr;
    IceListenObj* listeners = nullptr;
    int listenerCount = 0;
    std::vector<QSocketNotifier*> notifiers;
    std::vector<SmsConn> clients;
    std::vector<IceConn> connections;

    // Ends a connection whose client went without saying so (it died), and the client on it.
    void Drop(IceConn ice)
    {
        for (auto it = clients.begin(); it != clients.end();)
            if (SmsGetIceConnection(*it) == ice) {
                SmsCleanUp(*it);
                it = clients.erase(it);
            } else {
                ++it;
            }
        Forget(ice);
        // No shutdown negotiation is attempted, since the peer is gone and cannot answer.
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
    // Removes only the first matching entry, since each ICE connection is pushed once, on accept.
    void Forget(IceConn ice)
    {
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (*it == ice) {
                connections.erase(it);
                break;
            }
    }
};

namespace
{

// Host-based authentication proc that returns True for any host name.
Bool AnyLocalHost(char*)
{
    return True;
}

XsmpSessionManager::Private* Of(SmPointer data)
{
    return static_cast<XsmpSessionManager::Private*>(data);
}

// The client is recorded before the reply, so Clients counts it from registration on.
Status OnRegister(SmsConn conn, SmPointer data, char*)
{
    Of(data)->clients.push_back(conn);
    // the reply keeps a copy of the id
    char* id = SmsGenerateClientID(conn);
    const Status status = SmsRegisterClientReply(conn, id);
    free(id);
    return status;
}

void OnInteractRequest(SmsConn conn, SmPointer data, int)
{
    ++Of(data)->owner->interactRequests;
    // Grants the request at once, so a client that asks to interact during LogOut may go ahead.
    SmsInteract(conn);
}

void OnInteractDone(SmsConn conn, SmPointer data, Bool cancel)
{
    // Ending an interaction without cancelling changes nothing; a cancel is counted and that
    // client is answered with SmsShutdownCancelled.
    if (!cancel)
        return;
    ++Of(data)->owner->cancelled;
    SmsShutdownCancelled(conn);
}

void OnSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void OnPhase2(SmsConn conn, SmPointer)
{
    // Phase 2 requests are granted at once.
    SmsSaveYourselfPhase2(conn);
}

void OnSaveDone(SmsConn, SmPointer data, Bool success)
{
    // Each save-done message increments one of two counters, chosen by its success flag.
    ++(success ? Of(data)->owner->saveDone : Of(data)->owner->saveFailed);
}

void OnClose(SmsConn conn, SmPointer data, int count, char** reasons)
{
    auto& clients = Of(data)->clients;
    for (auto it = clients.begin(); it != clients.end(); ++it)
        if (*it == conn) {
            clients.erase(it);
            break;
        }
    IceConn ice = SmsGetIceConnection(conn);
    // The connection is forgotten before it is closed, so the destructor does not drop it a second
    // time.
    Of(data)->Forget(ice);
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

void OnSetProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    // Properties are not stored; each one and the array are freed here.
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

void OnDeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

void OnGetProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

// Accepts every new client and installs all ten callbacks, each with the same Private as its data.
Status OnNewClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client = {OnRegister, data};
    callbacks->interact_request = {OnInteractRequest, data};
    callbacks->interact_done = {OnInteractDone, data};
    callbacks->save_yourself_request = {OnSaveRequest, data};
    callbacks->save_yourself_phase2_request = {OnPhase2, data};
    callbacks->save_yourself_done = {OnSaveDone, data};
    callbacks->close_connection = {OnClose, data};
    callbacks->set_properties = {OnSetProperties, data};
    callbacks->delete_properties = {OnDeleteProperties, data};
    callbacks->get_properties = {OnGetProperties, data};
    return 1;
}

} // namespace

XsmpSessionManager::XsmpSessionManager() : d(std::make_unique<Private>())
{
    d->owner = this;
    char error[256] = {};
    // On failure the reason goes to m_problem and no listener is set up, so m_address stays empty.
    if (!SmsInitialize("NeltaTest", "1.0", OnNewClient, d.get(), AnyLocalHost, sizeof error, error)) {
        m_problem = QString::fromLocal8Bit(error);
        return;
    }
    if (!IceListenForConnections(&d->listenerCount, &d->listeners, sizeof error, error)) {
        m_problem = QString::fromLocal8Bit(error);
        return;
    }
    for (int i = 0; i < d->listenerCount; ++i) {
        IceListenObj listener = d->listeners[i];
        IceSetHostBasedAuthProc(listener, AnyLocalHost);
        char* text = IceGetListenConnectionString(listener);
        const QString address = QString::fromLocal8Bit(text);
        free(text);
        // Clients reach it through the local socket alone.
        if (!address.startsWith(QLatin1String("local/")))
            continue;
        // The first local listener's address becomes the one reported, but every local listener
        // still gets a notifier.
        if (m_address.isEmpty())
            m_address = address;
        auto* notifier = new QSocketNotifier(IceGetListenConnectionNumber(listener), QSocketNotifier::Read, this);
        d->notifiers.push_back(notifier);
        connect(notifier, &QSocketNotifier::activated, this, [this, listener] {
            IceAcceptStatus status = IceAcceptSuccess;
            IceConn ice = IceAcceptConnection(listener, &status);
            if (!ice)
                return;
            d->connections.push_back(ice);
            auto* reader = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read, this);
            // The lambda's context is the reader itself. It is disabled before deleteLater so it
            // cannot fire again for the same descriptor.
            connect(reader, &QSocketNotifier::activated, reader, [this, ice, reader] {
                const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
                if (status == IceProcessMessagesSuccess)
                    return;
                reader->setEnabled(false);
                reader->deleteLater();
                // Only an I/O error, where the client vanished, drops the connection here; other
                // failing statuses just retire the reader.
                if (status == IceProcessMessagesIOError)
                    d->Drop(ice);
            });
        });
    }
    if (m_address.isEmpty() && m_problem.isEmpty())
        m_problem = QStringLiteral("no local socket for the session manager");
}

XsmpSessionManager::~XsmpSessionManager()
{
    for (QSocketNotifier* notifier : d->notifiers)
        notifier->setEnabled(false);
    // Drop removes the connection it closes from connections, so this loop ends once all of them
    // are closed.
    while (!d->connections.empty())
        d->Drop(d->connections.back());
    if (d->listeners)
        IceFreeListenObjs(d->listenerCount, d->listeners);
}

int XsmpSessionManager::Clients() const
{
    return int(d->clients.size());
}

void XsmpSessionManager::LogOut()
{
    for (SmsConn conn : d->clients)
        SmsSaveYourself(conn, SmSaveBoth, True, SmInteractStyleAny, False);
}

void XsmpSessionManager::Die()
{
    for (SmsConn conn : d->clients)
        SmsDie(conn);
}
