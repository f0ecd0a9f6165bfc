#pragma once

// The client layer: a small directory of the devices and channels a client knows, handed out as the
// client handle of INFRA::Applicatioin, and the lookups the record windows make through that handle.
//
// Directory entries (LxCDirectoryEntry):
//   id        number of the entry, unique per object kind; 0 is never used
//   objectId  kind: kLxCObjectDevice (257) a record server or camera, kLxCObjectChannel (1281) a channel
//   guid      the device's GUID (devices only), as the device reports it, e.g. "12:34:56"
//   address   host name or address of the device (devices only)
//   url       the device URL record-server queries take; "local" (or empty) is the engine in this process
//   deviceId  the device a channel belongs to (channels only)
//   channel   the channel's index on its device, from 0 (channels only)
//
// LxCDeviceDirectory::Load reads the same fields from an INI file (QSettings, UTF-8):
//   [devices]  size=N, then i\id, i\guid, i\address, i\url
//   [channels] size=N, then i\id, i\device, i\channel, i\name
//
// The directory is used on the GUI thread; lookups copy what they hand out.

#include "CLxString.h"

#include <string>
#include <vector>

class INeltaData;
class INeltaDataDEV;

constexpr unsigned kLxCObjectDevice = 257;
constexpr unsigned kLxCObjectChannel = 1281;

constexpr int LXC_OK = 0;
constexpr int LXC_EARG = -4;
constexpr int LXC_ENOTFOUND = -9;

// The device URL that reaches the record-server engine running in this process.
constexpr char kLxCLocalDeviceUrl[] = "local";

struct LxCDirectoryEntry {
    unsigned id = 0;
    unsigned objectId = kLxCObjectDevice;
    std::string guid;
    std::string address;
    std::string url;
    std::string name;
    unsigned deviceId = 0;
    unsigned channel = 0;
};

class LxCDeviceDirectory
{
public:
    // Adds or replaces the entry of the same kind and id; LXC_EARG for id 0 or an unknown kind.
    int Add(const LxCDirectoryEntry& entry);
    int Remove(unsigned objectId, unsigned id);
    // Replaces the entries by those of the file; LXC_EARG when it cannot be read.
    int Load(const char* path);
    // A copy of the entry, false when there is none.
    bool Find(unsigned objectId, unsigned id, LxCDirectoryEntry* entry) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::vector<LxCDirectoryEntry> m_entries;
};

// client: the directory handed out by the application object (may be null).
// Writes the device's URL; an empty URL of a known device reads as kLxCLocalDeviceUrl.
int LxCRECGetDeviceURL(void* client, unsigned deviceId, CLxString* url);
// Fills an existing device record (id, GUID, address) from the directory.
int LxCGetDev(void* client, unsigned deviceId, INeltaDataDEV* device);
// A new record of the kind (a device or a channel record) for the entry; the caller releases it.
int LxCGetNeltaObject(void* client, unsigned objectId, unsigned id, INeltaData** object);
