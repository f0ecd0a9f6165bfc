#pragma once

// The event server: devices connect to its TCP port, register and send events, optionally with a
// picture (protocol: "LxSEProtocol.h"). Events go into the SQLite database "TamsuEvents.db" under
// PathDbs, table events(id, time, received, device, address, type, code, text, picture), kept to
// MaxEventRows rows, oldest first; pictures go under PathPic/<yyyyMMdd>/<event id>.<jpg|png|bin> and are
// removed once older than MaxPicDays days (0: pictures are not kept) or when their event row goes. Only
// files the server wrote are ever deleted. Relative folders are taken from the working directory.
//
// Devices are known by name from their first registration until the server stops; the device table
// lists them in that order, online or not. MaxDevNum bounds the table: a device name not yet known takes
// the place of the record offline the longest when the table is full (logged), and is refused only when
// MaxDevNum devices are online (MaxDevNum 0 refuses every device). Refused devices are kept apart, the last
// refusal of each name, until that name gets in (LxSGetRefusedDevices).
//
// Device credentials are the accounts of the imported security file ("LxSecurity.h"): a device
// registers with an account name as user and that account's secret (the decoded bytes) as password,
// while the file is within its validity dates. Without an imported file every registration is refused.
// The imported copy is kept in "<program folder>/security" (the environment variable
// LXSEVENT_SECURITY_DIR names another folder).
//
// Callback codes (ILxCallback::OnSignal(sender, code, param1, param2), on the server's thread):
//   1  the device table changed (a device registered or went offline); no payload
//   2  a server bound itself to this event server; param1 = CLxString* "name address"
//   3  a client logged on; param1 = CLxString* "name address"
//   5  a device was refused for the device limit (a name not refused before, or from another address); no
//      payload (LXSE_EVENT_DEVICE_REFUSED)
// A payload lives only for the call. No callback runs once LxSDetachEventServer or LxSEStop has returned.

#include "CLxString.h"
#include "ILxCallback.h"
#include "LxSEProtocol.h"
#include "NeltaLogonThrottle.h"

#include <cstdint>
#include <string>
#include <vector>

typedef uint64_t LxSEHandle;
typedef int (ILxCallback::*LxSECallbackProc)(void* sender, unsigned code, void* param1, void* param2);

struct LxSEDeviceRecord {
    std::string name;
    std::string address;
    int32_t type = 0;
    bool online = false;
};

constexpr unsigned LXSE_EVENT_DEVICE_REFUSED = 5;

// A device refused for the device limit; limit is the MaxDevNum it met.
struct LxSERefusedDevice {
    std::string name;
    std::string address;
    int32_t type = 0;
    uint16_t limit = 0;
};

// Refused names kept at most, the oldest refusal going first: a device must authenticate before it can be
// refused, so these are the site's own devices.
constexpr size_t LXSE_REFUSED_KEPT = 64;

enum LxSEError {
    LXSE_OK = 0,
    LXSE_EARG = -1,
    LXSE_ENOTFOUND = -2,
    LXSE_ESTORE = -3,
    LXSE_EPORT = -4,
    LXSE_EINUSE = -5,
};

// Bounds against peers that misbehave; the defaults suit a site. A server keeps the limits it was started with.
struct LxSELimits {
    int registerTimeoutMs = LxSE::RegisterTimeoutMs;
    // Connections not registered yet: past either cap the oldest such connection (of that address) gets
    // RegisterReply ResultBusy and is closed. One address may hold a site's worth (devices behind one router).
    int maxPendingPerAddress = 256;
    int maxPendingTotal = 1024;
    // What all connections may buffer together: beyond it no connection starts reading a new frame until
    // frames are handled (a frame under way is finished, so this may be passed by what they need).
    int64_t maxBufferedBytes = 64ll * 1024 * 1024;
    // Servers and clients (roles 1 and 2) registered at once.
    int maxPeers = 64;
    NeltaLogonPolicy throttle;
};

int LxSEInitialize(void* reserved);
// Limits for the servers started from now on.
void LxSESetLimits(const LxSELimits& limits);
LxSELimits LxSEGetLimits();
// A handle (never 0) or 0 when the database cannot be opened or the port cannot be bound. Folders are UTF-8.
LxSEHandle LxSEStart(uint16_t port, uint16_t maxDevNum, uint16_t maxPicDays, uint32_t maxEventRows, const char* pathPic,
                     const char* pathDbs);
// Stops the server started on port; its handle is no longer valid.
int LxSEStop(uint16_t port);
// Stops every server.
int LxSEInvalidate();
int LxSAttachEventServer(LxSEHandle server, ILxCallback* callback, LxSECallbackProc member);
int LxSDetachEventServer(LxSEHandle server, ILxCallback* callback, LxSECallbackProc member);
// Fills devices (emptied first) with the known devices; 0 or LXSE_ENOTFOUND for a handle not running.
int LxSGetDeviceTable(LxSEHandle server, std::vector<LxSEDeviceRecord>* devices);
// Fills devices (emptied first) with the devices refused for the device limit that have not got in since, in the
// order of their last refusal, oldest first; 0 or LXSE_ENOTFOUND.
int LxSGetRefusedDevices(LxSEHandle server, std::vector<LxSERefusedDevice>* devices);
// Validates the security file (path in UTF-8) and keeps an owner-only copy; 0 or a negative code, and
// nothing changes on failure.
int LxSEImportSecurityFile(const char* path);
// The folder of the imported copy.
std::string LxSESecurityFolder();
