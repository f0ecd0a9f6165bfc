#pragma once

// The management server's log-on protocol.
//
// Transport: TLS 1.2 or later over TCP on the server's port. The server presents its own self-signed
// certificate, generated on its first start; LxSExportCertification writes it (public part only) so
// that a client can pin it. Clients send no certificate.
//
// Messages: one JSON object per line, UTF-8, ending in "\n", at most kLxSMaxLine bytes. A longer line
// or text that is no JSON object ends the connection, and so does a repeated key in any object, nesting
// deeper than kLxSMaxDepth or more than kLxSMaxMembers members in one object or array. Every message
// has a text member "op".
//
//   client                                                  server
//   {"op":"logon","account":"admin","password":"..."}  ->   {"op":"logon","result":0,"session":"7"}
//                                                           {"op":"logon","result":-1,"error":"refused"}
//                                                           {"op":"logon","result":-2,"error":"already logged on"}
//                                                           {"op":"logon","result":-6,"error":"try later"}
//                                                           {"op":"logon","result":-7,"error":"too many sessions"}
//   {"op":"ping"}                                      ->   {"op":"pong"}
//   {"op":"logoff"}                                    ->   {"op":"logoff","result":0}, then the server closes
//   any other op                                       ->   {"op":"error","result":-3,"error":"unknown request"}
//
// No reply repeats text of the request it answers.
//
// Every connection is bounded (LxSConnectionLimits in LxSServer.h): its TLS handshake must end within
// a few seconds and its log-on within kLxSLogonTimeoutMs; before log-on it may send only a handful of
// requests; while its unsent replies exceed a small bound the server reads nothing more from it, and a
// connection whose replies do not drain in time is closed. Connections not logged on are limited per
// address and in total; over either bound a new connection is closed at once, unless it comes from an address an
// account logged on from in the last 30 days: that one takes the place of the worst connection not logged on
// (a stranger's first, then the one with the most failed log-ons, then the oldest). A logged-on session never
// makes room. When many handshakes are unfinished, new connections from an address or network holding several
// are closed at once, before any cryptography.
//
// A refused log-on leaves the connection open for another try. Every log-on is answered within
// kLxSAnswerMs of its arrival. Passwords are checked at a steady rate for all names together and per network, and
// failures of a name from one address slow its tries from there; addresses from which an account logged on
// lately go first. Every name takes the same path, whether the server has such an account or not.
// A log-on that cannot be checked in time is answered "try later" (-6): its password was not looked at,
// and nothing else is read from that connection until the answer. A success clears that address's failures
// for the account. A logged-on connection is one online client until it logs off or drops; the server
// raises event kLxSEventUsers on every such change. Its requests are rate-limited, and sessions are
// bounded per account and per address: a right password beyond either bound is answered "too many
// sessions" (-7) and the connection stays open, not logged on; no session is ended to make room.

#include <QByteArray>
#include <QString>

constexpr int kLxSMaxLine = 4096;
constexpr int kLxSLogonTimeoutMs = 30000;
constexpr int kLxSMaxDepth = 4;
constexpr int kLxSAnswerMs = 4000;
// How long a client waits for the answer to its log-on: the server's answer time and the way back.
constexpr int kLxSLogonWaitMs = kLxSAnswerMs + 1000;
constexpr int kLxSMaxMembers = 32;

constexpr unsigned kLxSEventLog = 1;   // payload: CLxString* with one log line
constexpr unsigned kLxSEventUsers = 2; // payload: null; the online clients changed

#define LXS_DEFAULT_ACCOUNT "admin"

constexpr const char kLxSErrRefused[] = "refused";
constexpr const char kLxSErrAlreadyLoggedOn[] = "already logged on";
constexpr const char kLxSErrUnknown[] = "unknown request";
constexpr const char kLxSErrTryLater[] = "try later";
constexpr const char kLxSErrTooManySessions[] = "too many sessions";
constexpr const char kLxSErrMalformed[] = "malformed message";

// One client message as read from a line.
struct LxSRequest {
    QString op;
    QString account;
    QString password;
};

// False for a line that is not one JSON object with a non-empty text member "op", or that breaks the
// limits above.
bool LxSParseRequest(const QByteArray& line, LxSRequest* request);
