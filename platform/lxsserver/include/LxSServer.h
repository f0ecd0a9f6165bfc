#pragma once

// The management-server engine: a TLS server on one port at which clients log on with an account and
// a password (protocol: LxSProtocol.h). The console creates, starts, watches and stops it through the
// functions below; every function returns 0 on success and a negative code on failure unless noted.
//
// Events reach an attached receiver (an ILxCallback) on the server's own thread, through its member, with
// the server handle as sender: kLxSEventLog (1) with a CLxString* log line, valid during the call;
// kLxSEventUsers (2) with no payload when a client logged on, logged off or dropped. No call reaches
// a receiver once LxSDetachServer or LxSStopServer has returned. Refused log-ons and dropped connections
// also go to the program's debug log, with the address and the account.
//
// The server's certificate and private key are generated on the first start and kept in one file
// readable by its owner only (LxSSetIdentityFile, default under the application's data folder). Only
// the public certificate ever leaves the engine (LxSExportCertification). A certificate is valid for
// 825 days; a start within its last 30 days makes a new one, and LxSRenewCertification renews it while
// the server runs. The handshake is TLS 1.2 with AEAD suites (AES-GCM, ChaCha20-Poly1305) or TLS 1.3.

#include "LxBase.h"
#include "LxSClient.h"
#include "LxSDTOClient.h"
#include "LxSProtocol.h"
#include "NeltaLogonThrottle.h"

#include <list>

int LxSInitialize();
int LxSInvalidate();

// The default account LXS_DEFAULT_ACCOUNT logs on with this password (local 8-bit text). Null or empty
// disables the account: every log-on is then refused, and the result is -1.
int LxSSetDefaultPassword(const char* password);

// A new, stopped server for the port (0: any free port, see LxSServerPort). Never null.
void* LxSCreateServer(unsigned short port);
// 0 when the server listens; -2 when no certificate could be had, -3 when the port cannot be bound,
// -1 for a null handle.
int LxSStartServer(void* handle);
// The receiver is usually an ILxCallback with static_cast<LxSignalProc>(&ILxCallback::OnSignal).
int LxSAttachServer(void* handle, CLxObject* receiver, LxSignalProc member);
int LxSDetachServer(void* handle, CLxObject* receiver, LxSignalProc member);
int LxSStopServer(void* handle);
int LxSReleaseServer(void* handle);

// Replaces the list's contents with the clients logged on now, in log-on order.
int LxSOnlineClients(void* handle, std::list<LxSDTOClient>& clients);
// Writes the server's certificate (public part only) as XML to path, in the local 8-bit encoding.
int LxSExportCertification(void* handle, const char* path);
// Replaces the certificate (and key) with a new one when it ends within marginDays: new connections get
// the new one, and so does the export. 1 renewed, 0 not due yet, negative on failure or a null handle.
int LxSRenewCertification(void* handle, int marginDays);
// The margin the console renews with.
constexpr int kLxSRenewMarginDays = 30;

// The port the server listens on; 0 when it does not.
unsigned short LxSServerPort(void* handle);
// Where the certificate and its key are kept (local 8-bit path); null or empty: the default place.
// Takes effect at the next start of a server that has no certificate yet.
int LxSSetIdentityFile(const char* path);

// The log-on policy the server ships with: three free failures per name and address, then one check a
// second from there; failures forgotten after ten quiet minutes; refusals summarised once a minute. On top
// of it the names together and every network are checked at a steady rate and every log-on is answered within
// kLxSAnswerMs (LxSProtocol.h).
NeltaLogonPolicy LxSDefaultLogonPolicy();
// Failed log-ons of a name from one address delay further checks of it from there. The server's own, set
// while it is stopped and used from its next start; a new server has LxSDefaultLogonPolicy(). 0, or -1 for a
// null handle or a running server.
int LxSSetLogonPolicy(void* handle, const NeltaLogonPolicy& policy);

// What one connection may hold and take, and how many there may be (LxSProtocol.h).
struct LxSConnectionLimits {
    // All connections at once; 0: the descriptor limit less a reserve for the rest of the program.
    int maxConnections = 0;
    // Connections not logged on yet, in all (what a flood can make the server hold) and from one address.
    int maxPending = 1024;
    int maxPendingPerAddress = 8;
    int maxRequestsBeforeLogon = 8;
    int handshakeTimeoutMs = 5000;
    int logonTimeoutMs = kLxSLogonTimeoutMs;
    // Replies not yet sent beyond which nothing more is read from the connection.
    int maxUnsentBytes = 32 * 1024;
    // How long replies above that bound may take to drain before the connection is closed.
    int drainTimeoutMs = 15000;
    // Logged-on sessions of one account and from one address; a log-on beyond either is refused (no session
    // ends to make room for it).
    int maxSessionsPerAccount = 64;
    int maxSessionsPerAddress = 16;
    // Requests of one logged-on connection, and of all of an account's, per second (bursts of twice that). A
    // connection over its own rate for the drain time is closed; the account's share only delays, and never a
    // connection asking four a second or fewer.
    int requestsPerSecond = 20;
    int accountRequestsPerSecond = 200;
    // Beyond this many unfinished handshakes, new connections from an address (or a /24, /64 network)
    // holding several are refused before any cryptography, with a chance rising to certainty at four times it.
    int earlyRefusalFrom = 64;
    // Event loops sharing the connections; 0: sized to the machine.
    int loops = 0;
};
// The server's own, set while it is stopped and used from its next start; a new server has the defaults above.
// 0, or -1 for a null handle or a running server.
int LxSSetConnectionLimits(void* handle, const LxSConnectionLimits& limits);
