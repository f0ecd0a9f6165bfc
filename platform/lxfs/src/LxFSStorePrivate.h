#pragma once

// What the parts of LxFSStore share: a disk as the store keeps it, and the helpers more than one part uses.

#include "LxFSConfig.h"
#include "LxFSIndex.h"
#include "LxFSNames.h"
#include "LxFSStore.h"
#include "LxMedia.h"
#include "NeltaDebug.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#define FS_LOG(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_ERROR, fn, __VA_ARGS__)
#define FS_WARN(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, fn, __VA_ARGS__)

namespace LxFSStoreDetail
{

constexpr uint32_t kTypeFolder = 1;
constexpr uint32_t kTypeVolume = 2;
constexpr uint64_t kMB = 1024ull * 1024ull;
constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 30000;
// A disk without room has its free space looked at this often; room grown by at least kRoomStep since the last look
// is tried at once.
constexpr std::chrono::milliseconds kRoomWatch{250};
constexpr uint64_t kRoomStep = kMB;

// A stream's key among a disk's writers.
inline uint32_t StreamKey(uint16_t channel, uint8_t stream)
{
    return static_cast<uint32_t>(channel) << 8 | stream;
}

struct FileSignature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileSignature& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

FileSignature Signature(const std::string& path);
bool IsDirectory(const std::string& path);
std::string LastComponent(const std::string& path);
std::string HexId(const uint8_t* id);
// Disk numbers live for the process: keyed by disk id once formatted, by folder before.
std::map<std::string, unsigned>& IdMap();

// Our recording folders are "b" and four digits.
bool IsBlockFolderName(const char* name);
// Removes the .orv files of one block folder, and only those; returns how many could not be removed.
unsigned RemoveBlockFiles(const std::string& blockDir);

// Enters a finished file into its block's counts; an empty block that no stream holds takes the file's stream.
void AddToBlock(LxFSIndex& idx, const LxFSIndexRecord& r);
// Counts every block's usage again from the records; a block left without files and held by no stream is free
// again. True when anything changed.
bool RecountBlocks(LxFSIndex& idx);

// What of the medium under root may still be written, in bytes; false when it cannot be asked.
bool MediumRoom(const std::string& root, uint64_t* room);
// A disk's space as recording can count on it: the index's figures, bounded by what the medium itself holds and has
// free. Other files on it, or a medium smaller than the index claims, fill it before the index's blocks do.
void BoundByMedium(const std::string& root, uint64_t* total, uint64_t* used);

inline uint32_t FaultBits(int fault)
{
    return fault == 0 ? 0 : fault == LXFS_EFULL ? LXFS_DISK_FULL : LXFS_DISK_ERROR;
}

// A file in a block folder that the index does not list.
struct Unlisted {
    uint32_t block = 0;
    std::string name;
    std::string path;
    int result = LXMEDIA_EFORMAT;
    LxOrvProbe probe;
};

// Every .orv file of the block folders under root that keep() accepts; the highest block folder number + 1.
uint32_t ScanBlockFolders(const std::string& root, const std::function<bool(uint32_t, std::string_view)>& keep,
                          std::vector<Unlisted>* out);

} // namespace LxFSStoreDetail

struct LxFSStore::Disk {
    unsigned id = 0;
    std::string root;
    uint32_t type = LxFSStoreDetail::kTypeFolder;
    bool present = false;
    int loadResult = LXFS_ENOTFOUND;
    LxFSIndex index;
    LxFSStoreDetail::FileSignature signature;
    unsigned generation = 0;
    std::set<std::string> openPaths; // files being written by this process
    bool full = false;               // no free block, and overwriting is off
    int indexFault = 0;              // LXFS_EFULL or LXFS_EIO while index.bin cannot be written
    int dataFault = 0;               // the same for the recordings
    uint32_t dataFaultSerial = 0;    // files begun from this serial on tell whether recordings are written again
    bool unsaved = false;            // the index in memory holds what index.bin lacks
    uint32_t shownState = 0;         // the full and error bits as last logged
    bool shownStopped = false;       // and whether no stream wrote on it then
    // Streams that write on the disk (see LxFSWriter): key (StreamKey) → the block of their latest file.
    std::map<uint32_t, uint32_t> writers;
    uint64_t roomSeen = 0;   // the medium's room at the last look while the disk is full
    bool mediumFull = false; // and the medium had next to none when it filled (not a quota, nor a passing failure)
    int retryMs = 0;
    std::chrono::steady_clock::time_point retryAt;
    // Block folder → its change time at the last look for gone files, valid for one generation of the index.
    std::unordered_map<uint32_t, int64_t> folderSeen;
    unsigned folderSeenGeneration = 0;

    uint32_t StateBits() const
    {
        return (full ? LXFS_DISK_FULL : 0) | LxFSStoreDetail::FaultBits(indexFault) |
               LxFSStoreDetail::FaultBits(dataFault);
    }
    bool Faulty() const { return indexFault || dataFault; }
    // Streams write on it, or are about to: a file just begun counts too, unless writes are failing (then only its
    // data landing shows that the disk takes recordings again).
    bool Writing() const { return !writers.empty() || (!dataFault && !openPaths.empty()); }
    // Full for want of room on the medium, or of a free block: its free space is watched.
    bool WaitsForRoom() const { return Usable() && (StateBits() & LXFS_DISK_FULL); }
    // Files open and streams writing belong to one generation of the index.
    void ForgetWriting()
    {
        openPaths.clear();
        writers.clear();
    }

    std::string IndexPath() const { return root + "/" + LXFS_INDEX_NAME; }
    bool Usable() const { return loadResult == LXFS_OK; }
    std::string Name() const
    {
        return Usable() && !index.name.empty() ? index.name : LxFSStoreDetail::LastComponent(root);
    }
};
