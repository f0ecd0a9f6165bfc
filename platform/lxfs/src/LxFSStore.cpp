#include "LxFSStore.h"

#include "CLxUrl.h"
#include "LxFSConfig.h"
#include "LxFSNames.h"
#include "LxMedia.h"
#include "NeltaDebug.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace
{

constexpr uint32_t kTypeFolder = 1;
constexpr uint32_t kTypeVolume = 2;
constexpr uint64_t kMB = 1024ull * 1024ull;
constexpr uint64_t kMaxAutoCapacity = 1024ull * 1024ull * kMB;

#define FS_LOG(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_ERROR, fn, __VA_ARGS__)
#define FS_WARN(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, fn, __VA_ARGS__)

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

FileSignature Signature(const std::string& path)
{
    FileSignature s;
    struct stat st {
    };
    if (stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CanonicalPath(const std::string& path)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf))
        return buf;
    return path;
}

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HexId(const uint8_t* id)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += digits[id[i] >> 4];
        s += digits[id[i] & 15];
    }
    return s;
}

// Octal escapes of /proc/self/mounts ("\040" for a blank).
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> ReadMountedVolumes()
{
    std::vector<std::string> roots;
    FILE* f = fopen("/proc/self/mounts", "re");
    if (!f)
        return roots;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        char dev[1024], dir[1024];
        if (sscanf(line, "%1023s %1023s", dev, dir) != 2)
            continue;
        const std::string mount = UnescapeMount(dir);
        if (mount.rfind("/media/", 0) == 0 || mount.rfind("/run/media/", 0) == 0 || mount.rfind("/mnt/", 0) == 0)
            roots.push_back(mount);
    }
    fclose(f);
    return roots;
}

// The volumes mounted now. The table is read again only after the kernel reports a change: a /proc/self/mounts
// kept open polls with POLLPRI once after every mount and unmount, and the store asks at every lookup.
std::vector<std::string> MountedVolumes()
{
    static std::mutex lock;
    static int watch = -1;
    static bool known = false;
    static std::vector<std::string> roots;
    std::lock_guard<std::mutex> g(lock);
    if (watch < 0)
        watch = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (watch >= 0 && known) {
        pollfd p{watch, POLLPRI, 0};
        if (poll(&p, 1, 0) == 0)
            return roots;
    }
    roots = ReadMountedVolumes();
    known = watch >= 0;
    return roots;
}

// The settings as LxFSReadConfig gives them, read again only when the file itself changed. A relative name
// depends on the working folder and is always read.
LxFSConfig ReadConfigCached(const std::string& path)
{
    static std::mutex lock;
    static std::string cachedPath;
    static FileSignature cachedSignature;
    static LxFSConfig cached;
    if (path.empty() || path[0] != '/')
        return LxFSReadConfig(path);
    const FileSignature signature = Signature(path);
    std::lock_guard<std::mutex> g(lock);
    if (!signature.exists || path != cachedPath || !(signature == cachedSignature)) {
        cached = LxFSReadConfig(path);
        cachedPath = path;
        cachedSignature = signature;
    }
    return cached;
}

// Our recording folders are "b" and four digits.
bool IsBlockFolderName(const char* name)
{
    if (name[0] != 'b' || strlen(name) != 5)
        return false;
    for (int i = 1; i < 5; ++i)
        if (!isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes the .orv files of one block folder, and only those; returns how many could not be removed.
unsigned RemoveBlockFiles(const std::string& blockDir)
{
    DIR* b = opendir(blockDir.c_str());
    if (!b)
        return errno == ENOENT ? 0 : 1;
    unsigned left = 0;
    while (dirent* f = readdir(b)) {
        if (LxFSIsValidFileName(f->d_name) && unlink((blockDir + "/" + f->d_name).c_str()) != 0 && errno != ENOENT) {
            FS_LOG("RemoveBlockFiles", "cannot remove %s/%s: %s", blockDir.c_str(), f->d_name, strerror(errno));
            ++left;
        }
    }
    closedir(b);
    return left;
}

// Removes the engine's recordings under root: .orv files in the block folders, then the emptied folders. Returns
// how many files could not be removed.
unsigned RemoveRecordings(const std::string& root)
{
    const std::string rec = root + "/" + LXFS_REC_FOLDER;
    DIR* d = opendir(rec.c_str());
    if (!d)
        return errno == ENOENT ? 0 : 1;
    unsigned left = 0;
    while (dirent* e = readdir(d)) {
        if (!IsBlockFolderName(e->d_name))
            continue;
        const std::string blockDir = rec + "/" + e->d_name;
        left += RemoveBlockFiles(blockDir);
        rmdir(blockDir.c_str());
    }
    closedir(d);
    rmdir(rec.c_str());
    return left;
}

uint16_t Clusters(uint64_t used, uint64_t blockBytes, uint32_t clusters)
{
    if (!blockBytes || !used)
        return 0;
    const uint64_t c = (used * clusters + blockBytes - 1) / blockBytes;
    return static_cast<uint16_t>(std::min<uint64_t>(c, clusters));
}

// Enters a finished file into its block's counts; an empty block that no stream holds takes the file's stream.
void AddToBlock(LxFSIndex& idx, const LxFSIndexRecord& r)
{
    LxFSIndexBlock& b = idx.blocks[r.block];
    if (!b.files && !b.bytesUsed && !(b.state & LXFS_BLOCK_ACTIVE)) {
        b.channel = r.channel;
        b.stream = r.stream;
        b.mediaType = r.mediaType;
        b.recordType = LxFSBlockRecordType(r.recordType);
        b.cuid = r.cuid;
    }
    b.state |= LXFS_BLOCK_USED;
    if (b.files == 0 || r.startMs < b.startMs)
        b.startMs = r.startMs;
    b.endMs = std::max(b.endMs, r.endMs);
    b.files++;
    b.frames += r.frames;
    b.recordedSeconds += static_cast<uint32_t>((r.endMs - r.startMs) / 1000);
    b.bytesUsed += r.size;
    b.clustersUsed = Clusters(b.bytesUsed, idx.blockBytes, idx.clustersPerBlock);
    if (b.bytesUsed >= idx.blockBytes)
        b.state &= ~LXFS_BLOCK_ACTIVE;
}

// Counts every block's usage again from the records; a block left without files and held by no stream is free
// again. True when anything changed.
bool RecountBlocks(LxFSIndex& idx)
{
    const std::vector<LxFSIndexBlock> before = idx.blocks;
    for (LxFSIndexBlock& b : idx.blocks) {
        b.clustersUsed = 0;
        b.startMs = b.endMs = 0;
        b.recordedSeconds = b.files = b.frames = 0;
        b.bytesUsed = 0;
    }
    for (const LxFSIndexRecord& r : idx.records)
        AddToBlock(idx, r);
    bool changed = false;
    for (size_t i = 0; i < idx.blocks.size(); ++i) {
        LxFSIndexBlock& b = idx.blocks[i];
        if (!b.files && !(b.state & LXFS_BLOCK_ACTIVE)) {
            b = LxFSIndexBlock();
            b.index = static_cast<uint32_t>(i);
        }
        const LxFSIndexBlock& o = before[i];
        changed = changed || b.state != o.state || b.clustersUsed != o.clustersUsed || b.startMs != o.startMs ||
                  b.endMs != o.endMs || b.recordedSeconds != o.recordedSeconds || b.files != o.files ||
                  b.frames != o.frames || b.bytesUsed != o.bytesUsed || b.cuid != o.cuid || b.channel != o.channel ||
                  b.stream != o.stream;
    }
    return changed;
}

// A disk's space as recording can count on it: the index's figures, bounded by what the medium itself holds and has
// free. Other files on it, or a medium smaller than the index claims, fill it before the index's blocks do.
void BoundByMedium(const std::string& root, uint64_t* total, uint64_t* used)
{
    struct statvfs vfs {
    };
    if (statvfs(root.c_str(), &vfs) != 0 || vfs.f_frsize == 0 || vfs.f_bfree > vfs.f_blocks)
        return;
    const uint64_t mediumUsed = static_cast<uint64_t>(vfs.f_blocks - vfs.f_bfree) * vfs.f_frsize;
    const uint64_t mediumFree = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    const uint64_t free = std::min(*total > *used ? *total - *used : 0, mediumFree);
    *total = std::min(*total, mediumUsed + mediumFree);
    *used = *total > free ? *total - free : 0;
}

uint32_t FaultBits(int fault)
{
    return fault == 0 ? 0 : fault == LXFS_EFULL ? LXFS_DISK_FULL : LXFS_DISK_ERROR;
}

constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 30000;

// The serial a recorder put at the front of a file name ("%08u_..."), 0 when there is none.
uint32_t SerialOfName(const std::string& name)
{
    uint64_t v = 0;
    size_t i = 0;
    for (; i < name.size() && i < 10 && isdigit(static_cast<unsigned char>(name[i])); ++i)
        v = v * 10 + static_cast<unsigned>(name[i] - '0');
    return i > 0 && i < name.size() && name[i] == '_' && v < UINT32_MAX ? static_cast<uint32_t>(v) : 0;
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
                          std::vector<Unlisted>* out)
{
    uint32_t end = 0;
    const std::string rec = root + "/" + LXFS_REC_FOLDER;
    DIR* d = opendir(rec.c_str());
    if (!d)
        return 0;
    while (dirent* e = readdir(d)) {
        if (!IsBlockFolderName(e->d_name))
            continue;
        const uint32_t block = static_cast<uint32_t>(atoi(e->d_name + 1));
        const std::string dir = rec + "/" + e->d_name;
        DIR* b = opendir(dir.c_str());
        if (!b)
            continue;
        while (dirent* f = readdir(b)) {
            if (!LxFSIsValidFileName(f->d_name))
                continue;
            end = std::max(end, block + 1);
            if (keep(block, f->d_name)) {
                Unlisted u;
                u.block = block;
                u.name = f->d_name;
                u.path = dir + "/" + f->d_name;
                out->push_back(std::move(u));
            }
        }
        closedir(b);
    }
    closedir(d);
    return end;
}

// Probes the files on as many threads as the machine has cores, at most eight: beyond that the disk sets the pace.
void ProbeAll(std::vector<Unlisted>* files)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files->size(); i = next++)
            (*files)[i].result = LxOrvProbeFile((*files)[i].path.c_str(), &(*files)[i].probe);
    };
    // A few files (the usual restart) are not worth a thread.
    const size_t threads =
        files->size() < 4 ? 1 : std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, files->size()});
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

bool IsPrintableText(const std::string& s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

struct LxFSStore::Disk {
    unsigned id = 0;
    std::string root;
    uint32_t type = kTypeFolder;
    bool present = false;
    int loadResult = LXFS_ENOTFOUND;
    LxFSIndex index;
    FileSignature signature;
    unsigned generation = 0;
    std::set<std::string> openPaths; // files being written by this process
    bool full = false;               // no free block, and overwriting is off
    int indexFault = 0;              // LXFS_EFULL or LXFS_EIO while index.bin cannot be written
    int dataFault = 0;               // the same for the recordings
    uint32_t dataFaultSerial = 0;    // files begun from this serial on tell whether recordings are written again
    bool unsaved = false;            // the index in memory holds what index.bin lacks
    uint32_t shownState = 0;         // the full and error bits as last logged
    int retryMs = 0;
    std::chrono::steady_clock::time_point retryAt;
    // Block folder → its change time at the last look for gone files, valid for one generation of the index.
    std::unordered_map<uint32_t, int64_t> folderSeen;
    unsigned folderSeenGeneration = 0;

    uint32_t StateBits() const { return (full ? LXFS_DISK_FULL : 0) | FaultBits(indexFault) | FaultBits(dataFault); }
    bool Faulty() const { return indexFault || dataFault; }

    std::string IndexPath() const { return root + "/" + LXFS_INDEX_NAME; }
    bool Usable() const { return loadResult == LXFS_OK; }
    std::string Name() const { return Usable() && !index.name.empty() ? index.name : LastComponent(root); }
};

namespace
{
// Disk numbers live for the process: keyed by disk id once formatted, by folder before.
std::map<std::string, unsigned>& IdMap()
{
    static std::map<std::string, unsigned> ids;
    return ids;
}
} // namespace

LxFSStore& LxFSStore::Instance()
{
    static LxFSStore* store = new LxFSStore();
    return *store;
}

LxFSStore::LxFSStore() = default;
LxFSStore::~LxFSStore() = default;

void LxFSStore::SetConfigFile(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_configFile = path;
}

std::string LxFSStore::ConfigFile() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile;
}

bool LxFSStore::HasFileSystem()
{
    if (access(ConfigFile().c_str(), R_OK) == 0)
        return true;
    for (const std::string& v : MountedVolumes())
        if (access((v + "/" + LXFS_INDEX_NAME).c_str(), F_OK) == 0)
            return true;
    return false;
}

void LxFSStore::SetClustersPerBlock(uint32_t clusters)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_clusters = clusters ? std::min<uint32_t>(clusters, 0xffff) : 256;
}

void LxFSStore::SetOverwriteWhenFull(bool overwrite)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_overwrite = overwrite;
    if (overwrite) {
        for (auto& d : m_disks) {
            d->full = false;
            NoteStateLocked(*d, "overwriting is on");
        }
    }
}

bool LxFSStore::OverwriteWhenFull() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_overwrite;
}

// A stream's block stays active across a stop and a crash, so that the stream carries on in it; only a block whose
// stream is no longer recorded (another camera, another record type, a channel gone) is sealed.
bool LxFSStore::SealStaleBlocksLocked(Disk& disk, const LxFSConfig& cfg)
{
    bool changed = false;
    for (LxFSIndexBlock& b : disk.index.blocks) {
        if (!(b.state & LXFS_BLOCK_ACTIVE))
            continue;
        bool served = false;
        if (b.channel < cfg.channels.size() && b.stream < 2) {
            const LxFSChannelConfig& c = cfg.channels[b.channel];
            served = !(b.stream ? c.subSource : c.mainSource).empty() && c.cuid == b.cuid &&
                     LxFSBlockRecordType(c.recordType) == b.recordType;
        }
        if (!served) {
            b.state &= ~LXFS_BLOCK_ACTIVE;
            changed = true;
        }
    }
    return changed;
}

bool LxFSStore::EnterProbedLocked(Disk& disk, const std::string& name, uint32_t block, int result,
                                  const LxOrvProbe& probe, std::unordered_set<uint32_t>* serials,
                                  LxFSIndexRecord* entered)
{
    LxFSIndex& idx = disk.index;
    const std::string path = LxFSBlockFolder(disk.root, block) + "/" + name;
    const LxOrvInfo& tags = probe.info;
    struct stat st {
    };
    const bool ok = result == LXMEDIA_OK && block < idx.blocks.size() && tags.stream >= 0 && tags.stream < 3 &&
                    tags.cuid.size() <= LXFS_MAX_CUID && IsPrintableText(tags.cuid) && probe.endMs >= probe.startMs &&
                    stat(path.c_str(), &st) == 0;
    if (!ok)
        return false;
    LxFSIndexRecord r;
    r.serial = SerialOfName(name);
    const bool taken = serials ? !serials->insert(r.serial).second
                               : std::any_of(idx.records.begin(), idx.records.end(),
                                             [&r](const LxFSIndexRecord& o) { return o.serial == r.serial; });
    if (!r.serial || taken) {
        r.serial = idx.nextSerial++;
        if (serials)
            serials->insert(r.serial);
    }
    idx.nextSerial = std::max(idx.nextSerial, r.serial + 1);
    r.block = block;
    r.channel = static_cast<uint16_t>(tags.channel);
    r.stream = static_cast<uint8_t>(tags.stream);
    r.mediaType = 1;
    r.recordType = static_cast<uint16_t>(tags.recordType);
    r.codev = probe.codev;
    r.codea = probe.codea;
    r.width = probe.width;
    r.height = probe.height;
    r.frameRate = probe.frameRate;
    r.startMs = probe.startMs;
    r.endMs = probe.endMs;
    r.size = static_cast<uint64_t>(st.st_size);
    r.frames = probe.frames;
    const int64_t ms = r.endMs - r.startMs;
    r.bitRate = ms > 0 ? static_cast<uint32_t>(r.size * 8 / static_cast<uint64_t>(ms)) : 0;
    r.cuid = tags.cuid;
    r.fileName = name;
    AddToBlock(idx, r);
    idx.records.push_back(r);
    if (entered)
        *entered = std::move(r);
    return true;
}

LxFSStore::Recovery LxFSStore::RecoverLocked(Disk& disk)
{
    Recovery rc;
    LxFSIndex& idx = disk.index;
    // File name to record; the names stay put in the records until the scan is over.
    std::unordered_multimap<std::string_view, size_t> listed;
    listed.reserve(idx.records.size());
    for (size_t i = 0; i < idx.records.size(); ++i)
        listed.emplace(idx.records[i].fileName, i);
    std::vector<bool> seen(idx.records.size(), false);
    std::vector<Unlisted> files;
    ScanBlockFolders(
        disk.root,
        [&](uint32_t block, std::string_view name) {
            bool isListed = false;
            const auto range = listed.equal_range(name);
            for (auto it = range.first; it != range.second; ++it) {
                if (idx.records[it->second].block == block) {
                    seen[it->second] = true;
                    isListed = true;
                }
            }
            return !isListed && !disk.openPaths.count(LxFSBlockFolder(disk.root, block) + "/" + std::string(name));
        },
        &files);

    // A record whose file the scan did not see is dropped once the file is surely gone (not merely unreadable).
    std::vector<LxFSIndexRecord> kept;
    kept.reserve(idx.records.size());
    for (size_t i = 0; i < idx.records.size(); ++i) {
        struct stat st {
        };
        const std::string path = LxFSRecordPath(disk.root, idx.records[i]);
        if (!seen[i] && stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            FS_WARN("LxFSStore::Recover", "disk %u: %s is gone; its record is dropped", disk.id, path.c_str());
            ++rc.dropped;
            continue;
        }
        kept.push_back(std::move(idx.records[i]));
    }
    listed.clear();
    idx.records = std::move(kept);
    rc.recounted = RecountBlocks(idx);

    if (idx.flags & LXFS_INDEX_FORMATTING) {
        // What the index does not list belongs to the format that was being replaced.
        unsigned left = 0;
        for (const Unlisted& f : files) {
            if (unlink(f.path.c_str()) == 0 || errno == ENOENT)
                ++rc.leftovers;
            else
                ++left;
        }
        if (!left) {
            idx.flags &= ~LXFS_INDEX_FORMATTING;
            rc.recounted = true;
        }
        return rc;
    }
    if (files.empty())
        return rc;
    ProbeAll(&files);
    std::unordered_set<uint32_t> serials;
    serials.reserve(idx.records.size() + files.size());
    for (const LxFSIndexRecord& r : idx.records)
        serials.insert(r.serial);
    std::sort(files.begin(), files.end(), [](const Unlisted& a, const Unlisted& b) {
        return a.probe.startMs != b.probe.startMs ? a.probe.startMs < b.probe.startMs : a.path < b.path;
    });
    for (Unlisted& f : files) {
        if (f.block >= idx.blocks.size()) {
            ++rc.outside;
            continue;
        }
        LxFSIndexRecord r;
        if (EnterProbedLocked(disk, f.name, f.block, f.result, f.probe, &serials, &r)) {
            ++rc.entered;
            rc.ms += r.endMs - r.startMs;
            continue;
        }
        // Nothing of it can be played: a file cut before its first cluster, or not one of ours.
        if (unlink(f.path.c_str()) == 0)
            ++rc.removed;
        else
            FS_LOG("LxFSStore::Recover", "cannot remove %s: %s", f.path.c_str(), strerror(errno));
    }
    return rc;
}

bool LxFSStore::RebuildLocked(Disk& disk, const LxFSConfig& cfg)
{
    std::vector<uint8_t> damaged;
    if (LxFSReadIndexFile(disk.IndexPath(), &damaged) != LXFS_OK) {
        FS_LOG("LxFSStore::Rebuild", "disk %u (%s): the damaged index cannot be read; left as it is", disk.id,
               disk.root.c_str());
        return false;
    }
    LxFSIndex idx;
    const bool salvaged = LxFSIndexSalvageHeader(damaged.data(), damaged.size(), &idx) == LXFS_OK;
    if (!salvaged)
        FreshIndexLocked(disk, cfg, 0, &idx);
    std::vector<Unlisted> none;
    const uint32_t folders = ScanBlockFolders(
        disk.root, [](uint32_t, std::string_view) { return false; }, &none);
    // Every block folder gets its block back, even where the header no longer says how many there were.
    if (folders > idx.blocks.size() && idx.blockBytes) {
        const size_t from = idx.blocks.size();
        idx.blocks.resize(folders);
        for (size_t i = from; i < idx.blocks.size(); ++i)
            idx.blocks[i].index = static_cast<uint32_t>(i);
        idx.totalBytes = std::max<uint64_t>(idx.totalBytes, idx.blockBytes * folders);
    }
    if (idx.blocks.empty()) {
        FS_LOG("LxFSStore::Rebuild", "disk %u (%s): no room for a block; left as it is", disk.id, disk.root.c_str());
        return false;
    }

    // The damaged file is kept beside the new one, under a name of its own, before anything replaces it.
    char stamp[32];
    const time_t now = time(nullptr);
    tm t{};
    gmtime_r(&now, &t);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    std::string kept = disk.IndexPath() + ".damaged-" + stamp;
    for (int n = 2; access(kept.c_str(), F_OK) == 0; ++n)
        kept = disk.IndexPath() + ".damaged-" + stamp + "-" + std::to_string(n);
    // A second name for the same file costs no copy; a disk without links gets a copy.
    if (link(disk.IndexPath().c_str(), kept.c_str()) != 0 && LxFSWriteFileAtomic(kept, damaged) != LXFS_OK) {
        FS_LOG("LxFSStore::Rebuild", "disk %u (%s): the damaged index cannot be kept aside; left as it is", disk.id,
               disk.root.c_str());
        return false;
    }

    disk.index = std::move(idx);
    // Whatever the damaged file said of a format under way, the recordings in the folders are all that is left.
    disk.index.flags = 0;
    disk.loadResult = LXFS_OK;
    ++disk.generation;
    disk.openPaths.clear();
    const Recovery rc = RecoverLocked(disk);
    // Each stream carries on in its latest block that has room.
    std::map<std::pair<uint16_t, uint8_t>, LxFSIndexBlock*> latest;
    for (LxFSIndexBlock& b : disk.index.blocks) {
        if (!b.files)
            continue;
        LxFSIndexBlock*& l = latest[{b.channel, b.stream}];
        if (!l || b.endMs > l->endMs)
            l = &b;
    }
    for (auto& l : latest)
        if (l.second->bytesUsed < disk.index.blockBytes)
            l.second->state |= LXFS_BLOCK_ACTIVE;
    if (SaveLocked(disk) != LXFS_OK) {
        FS_LOG("LxFSStore::Rebuild", "disk %u (%s): the rebuilt index cannot be written", disk.id, disk.root.c_str());
        disk.signature = FileSignature();
        RefreshIndexLocked(disk);
        return false;
    }
    IdMap()["id:" + HexId(disk.index.diskId) + "@" + disk.root] = disk.id;
    FS_LOG("LxFSStore::Rebuild",
           "disk %u (%s): index was damaged, kept as %s; rebuilt from %s header with %u recordings (%lld s), "
           "%u unreadable files removed",
           disk.id, disk.root.c_str(), kept.c_str(), salvaged ? "its" : "a new", rc.entered,
           static_cast<long long>(rc.ms / 1000), rc.removed);
    return true;
}

int LxFSStore::Start()
{
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    m_started = true;
    const LxFSConfig cfg = LxFSReadConfig(m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile);
    for (auto& d : m_disks) {
        if (d->loadResult == LXFS_EFORMAT) {
            if (RebuildLocked(*d, cfg) && SealStaleBlocksLocked(*d, cfg))
                SaveLocked(*d);
            continue;
        }
        if (!d->Usable())
            continue;
        // Sealed first, so that the recount frees a sealed block left without files.
        const bool sealed = SealStaleBlocksLocked(*d, cfg);
        const Recovery rc = RecoverLocked(*d);
        if (!rc.Changed() && !sealed && !d->unsaved) {
            if (rc.outside)
                FS_LOG("LxFSStore::Start", "disk %u (%s): %u files lie beyond the last block; left alone", d->id,
                       d->root.c_str(), rc.outside);
            continue;
        }
        const int r = SaveLocked(*d);
        FS_WARN("LxFSStore::Start",
                "disk %u (%s): %u unlisted files entered (%lld s), %u unreadable removed, %u beyond the last "
                "block, %u records of gone files dropped, %u leftovers of a format removed%s",
                d->id, d->root.c_str(), rc.entered, static_cast<long long>(rc.ms / 1000), rc.removed, rc.outside,
                rc.dropped, rc.leftovers, r == LXFS_OK ? "" : "; the index cannot be written");
    }
    if (!m_checker.joinable()) {
        m_checkStop = false;
        m_checker = std::thread(&LxFSStore::CheckLoop, this);
    }
    return LXFS_OK;
}

int LxFSStore::Stop()
{
    std::thread checker;
    {
        std::lock_guard<std::mutex> g(m_lock);
        checker = TakeCheckerLocked();
        if (m_started) {
            m_started = false;
            for (auto& d : m_disks) {
                ++d->generation;
                d->openPaths.clear();
                // A last try for what the index still lacks; the next start finds the files anyway.
                if (d->Usable() && d->unsaved)
                    SaveLocked(*d);
            }
        }
    }
    if (checker.joinable())
        checker.join();
    return LXFS_OK;
}

std::thread LxFSStore::TakeCheckerLocked()
{
    m_checkStop = true;
    m_checkWake.notify_all();
    return std::move(m_checker);
}

void LxFSStore::CheckLoop()
{
    std::unique_lock<std::mutex> g(m_lock);
    while (!m_checkStop) {
        // A wake before the time (a new interval, or a spurious one) only makes one more cheap look.
        m_checkWake.wait_for(g, m_checkInterval);
        if (m_checkStop || !m_started)
            continue;
        for (auto& d : m_disks)
            DropGoneLocked(*d);
    }
}

void LxFSStore::SetGoneCheckInterval(std::chrono::milliseconds interval)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_checkInterval = std::max(interval, std::chrono::milliseconds(1));
    m_checkWake.notify_all();
}

unsigned LxFSStore::DropGoneRecords()
{
    std::lock_guard<std::mutex> g(m_lock);
    unsigned dropped = 0;
    if (m_started)
        for (auto& d : m_disks)
            dropped += DropGoneLocked(*d);
    return dropped;
}

unsigned LxFSStore::DropGoneLocked(Disk& disk)
{
    LxFSIndex& idx = disk.index;
    if (!disk.Usable() || idx.records.empty())
        return 0;
    // A disk that is away (unplugged, its share gone) has lost no recordings: only a disk still there is looked at.
    if (!IsDirectory(disk.root + "/" + LXFS_REC_FOLDER) || !Signature(disk.IndexPath()).exists)
        return 0;
    if (disk.folderSeenGeneration != disk.generation) {
        disk.folderSeen.clear();
        disk.folderSeenGeneration = disk.generation;
    }
    enum class Folder { Unchanged, Gone, Listed };
    struct Look {
        Folder state = Folder::Unchanged;
        std::unordered_set<std::string> names;
    };
    std::unordered_map<uint32_t, Look> looks;
    const int64_t nowNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (const LxFSIndexRecord& r : idx.records) {
        if (looks.count(r.block))
            continue;
        Look& look = looks[r.block];
        const std::string dir = LxFSBlockFolder(disk.root, r.block);
        struct stat st {
        };
        if (stat(dir.c_str(), &st) != 0) {
            // Only a folder surely gone takes its records along, never one merely unreadable.
            look.state = errno == ENOENT ? Folder::Gone : Folder::Unchanged;
            disk.folderSeen.erase(r.block);
            continue;
        }
        const int64_t changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        const auto seen = disk.folderSeen.find(r.block);
        if (seen != disk.folderSeen.end() && seen->second == changed)
            continue;
        DIR* d = opendir(dir.c_str());
        if (!d)
            continue;
        while (dirent* e = readdir(d))
            look.names.insert(e->d_name);
        closedir(d);
        look.state = Folder::Listed;
        // A folder changed within a coarse clock's grain of now may change again under the same time: it is listed
        // again at the next look.
        if (changed < nowNs - 2000000000)
            disk.folderSeen[r.block] = changed;
        else
            disk.folderSeen.erase(r.block);
    }
    std::vector<bool> gone(idx.records.size(), false);
    unsigned count = 0;
    for (size_t i = 0; i < idx.records.size(); ++i) {
        const LxFSIndexRecord& r = idx.records[i];
        const Look& look = looks[r.block];
        struct stat st {
        };
        gone[i] =
            look.state == Folder::Gone || (look.state == Folder::Listed && !look.names.count(r.fileName) &&
                                           stat(LxFSRecordPath(disk.root, r).c_str(), &st) != 0 && errno == ENOENT);
        count += gone[i] ? 1 : 0;
    }
    if (count)
        DropRecordsLocked(disk, gone, "while running");
    return count;
}

void LxFSStore::DropRecordsLocked(Disk& disk, const std::vector<bool>& gone, const char* why)
{
    LxFSIndex& idx = disk.index;
    std::set<uint32_t> blocks;
    std::vector<LxFSIndexRecord> kept;
    kept.reserve(idx.records.size());
    for (size_t i = 0; i < idx.records.size(); ++i) {
        if (gone[i])
            blocks.insert(idx.records[i].block);
        else
            kept.push_back(std::move(idx.records[i]));
    }
    const size_t dropped = idx.records.size() - kept.size();
    idx.records = std::move(kept);
    RecountBlocks(idx);
    const int saved = SaveLocked(disk);
    ++m_stateChanges;
    std::string names;
    for (uint32_t b : blocks) {
        if (names.size() > 60) {
            names += " ...";
            break;
        }
        names += (names.empty() ? "" : " ") + LastComponent(LxFSBlockFolder(disk.root, b));
    }
    FS_WARN("LxFSStore", "disk %u (%s): %zu records of files gone %s dropped, in %zu blocks (%s)%s", disk.id,
            disk.root.c_str(), dropped, why, blocks.size(), names.c_str(),
            saved == LXFS_OK ? "" : "; the index cannot be written yet");
}

bool LxFSStore::IsStarted() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_started;
}

void LxFSStore::SetExtraDiskFolders(const std::vector<std::string>& folders)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_extraFolders = folders;
}

void LxFSStore::Reset()
{
    std::thread checker;
    {
        std::lock_guard<std::mutex> g(m_lock);
        checker = TakeCheckerLocked();
        m_disks.clear();
        m_configFile.clear();
        m_extraFolders.clear();
        m_clusters = 256;
        m_overwrite = false;
        m_started = false;
    }
    if (checker.joinable())
        checker.join();
}

void LxFSStore::RefreshIndexLocked(Disk& disk)
{
    const FileSignature sig = Signature(disk.IndexPath());
    if (sig == disk.signature && disk.loadResult != LXFS_ENOTFOUND)
        return;
    if (!sig.exists) {
        disk.loadResult = LXFS_ENOTFOUND;
        disk.index = LxFSIndex();
        disk.signature = sig;
        return;
    }
    // A change under a recording process's feet is checked, never trusted blindly; the files it has open were
    // reserved in the index that is gone, so they are dropped rather than entered into another one.
    LxFSIndex idx;
    const int r = LxFSIndexLoad(disk.IndexPath(), &idx);
    disk.signature = sig;
    disk.loadResult = r;
    ++disk.generation;
    disk.openPaths.clear();
    disk.unsaved = false;
    if (r == LXFS_OK) {
        disk.index = std::move(idx);
    } else {
        disk.index = LxFSIndex();
        FS_LOG("LxFSStore::RefreshIndex", "disk %s is in error: index code %d", disk.root.c_str(), r);
    }
}

void LxFSStore::RescanLocked()
{
    struct Candidate {
        std::string root;
        uint32_t type;
    };
    std::vector<Candidate> found;
    const LxFSConfig cfg = ReadConfigCached(m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile);
    for (const std::string& p : cfg.disks)
        if (IsDirectory(p))
            found.push_back({CanonicalPath(p), kTypeFolder});
    for (const std::string& p : m_extraFolders)
        if (IsDirectory(p))
            found.push_back({CanonicalPath(p), kTypeFolder});
    for (const std::string& v : MountedVolumes())
        if (access((v + "/" + LXFS_INDEX_NAME).c_str(), F_OK) == 0)
            found.push_back({CanonicalPath(v), kTypeVolume});

    for (auto& d : m_disks)
        d->present = false;
    std::vector<std::unique_ptr<Disk>> next;
    for (const Candidate& c : found) {
        if (std::any_of(next.begin(), next.end(), [&](const auto& d) { return d->root == c.root; }))
            continue;
        auto it = std::find_if(m_disks.begin(), m_disks.end(), [&](const auto& d) { return d && d->root == c.root; });
        std::unique_ptr<Disk> disk;
        if (it != m_disks.end()) {
            disk = std::move(*it);
        } else {
            disk = std::make_unique<Disk>();
            disk->root = c.root;
        }
        disk->type = c.type;
        disk->present = true;
        RefreshIndexLocked(*disk);
        // Another disk plugged in at the same folder is another disk, with a number of its own; so is a copy of a
        // disk in another folder.
        const std::string key =
            disk->Usable() ? "id:" + HexId(disk->index.diskId) + "@" + disk->root : "root:" + disk->root;
        auto id = IdMap().find(key);
        if (id == IdMap().end()) {
            const unsigned n = disk->id && !disk->Usable() ? disk->id : m_nextId++;
            id = IdMap().emplace(key, n).first;
        }
        if (disk->id != id->second) {
            disk->id = id->second;
            ++disk->generation;
            disk->openPaths.clear();
        }
        next.push_back(std::move(disk));
    }
    std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    m_disks = std::move(next);
}

LxFSStore::Disk* LxFSStore::FindLocked(unsigned id)
{
    for (auto& d : m_disks)
        if (d->id == id)
            return d.get();
    return nullptr;
}

std::vector<LxFSDiskState> LxFSStore::Disks()
{
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    if (m_started)
        RetryUnsavedLocked();
    std::vector<LxFSDiskState> out;
    for (auto& d : m_disks) {
        LxFSDiskState s;
        s.id = d->id;
        s.root = d->root;
        s.name = d->Name();
        s.type = d->type;
        if (d->loadResult == LXFS_OK) {
            s.state = LXFS_DISK_FORMATTED | (m_started ? LXFS_DISK_MOUNTED | LXFS_DISK_READY : LXFS_DISK_CLOSED);
            if (m_started && !d->openPaths.empty())
                s.state |= LXFS_DISK_WRITING;
            s.state |= d->StateBits();
            s.totalBytes = d->index.totalBytes;
            s.usedBytes = d->index.UsedBytes();
            BoundByMedium(d->root, &s.totalBytes, &s.usedBytes);
            s.blockCount = static_cast<uint32_t>(d->index.blocks.size());
            s.recordCount = static_cast<uint32_t>(d->index.records.size());
        } else if (d->loadResult == LXFS_ENOTFOUND) {
            s.state = m_started ? LXFS_DISK_MOUNTED : LXFS_DISK_CLOSED;
        } else {
            s.state = LXFS_DISK_ERROR | (d->loadResult == LXFS_EVERSION ? LXFS_DISK_OBSOLETE : 0) |
                      (m_started ? LXFS_DISK_MOUNTED : LXFS_DISK_CLOSED);
        }
        out.push_back(s);
    }
    return out;
}

int LxFSStore::GetBlocks(unsigned diskId, std::vector<LxFSIndexBlock>* out)
{
    if (!out)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = FindLocked(diskId);
    if (!d)
        return LXFS_ENOTFOUND;
    if (!m_started)
        RefreshIndexLocked(*d);
    if (!d->Usable())
        return d->loadResult;
    *out = d->index.blocks;
    return LXFS_OK;
}

int LxFSStore::Search(const LxFSQuery& q, const std::string& disk, std::vector<LxFSFound>* out)
{
    if (!out)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    bool diskFound = disk.empty();
    struct Hit {
        const LxFSIndexRecord* record;
        const std::shared_ptr<const LxFSDiskRef>* disk;
    };
    std::vector<Hit> hits;
    std::vector<std::shared_ptr<const LxFSDiskRef>> refs;
    refs.reserve(m_disks.size());
    for (auto& d : m_disks) {
        if (!disk.empty() && disk != d->root && disk != d->Name())
            continue;
        diskFound = true;
        if (!d->Usable())
            continue;
        auto ref = std::make_shared<LxFSDiskRef>();
        ref->diskId = d->id;
        ref->diskName = d->Name();
        ref->root = d->root;
        ref->diskKey = HexId(d->index.diskId);
        refs.push_back(std::move(ref));
        const auto* owner = &refs.back();
        for (const LxFSIndexRecord& r : d->index.records) {
            if (r.endMs < q.startMs || r.startMs > q.endMs)
                continue;
            if (q.masksSet && (r.channel >= 64 || !(q.channelMask[r.stream] >> r.channel & 1)))
                continue;
            if (q.stream >= 0 && r.stream != q.stream)
                continue;
            if (r.recordType >= 32 ? q.recordTypeMask != 0xffffffffu : !(q.recordTypeMask >> r.recordType & 1))
                continue;
            if (q.mediaType && r.mediaType != q.mediaType)
                continue;
            if (!q.cuids.empty() && std::find(q.cuids.begin(), q.cuids.end(), r.cuid) == q.cuids.end())
                continue;
            hits.push_back({&r, owner});
        }
    }
    // Only pointers are ordered; each record is copied once.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.record->startMs < b.record->startMs; });
    out->reserve(out->size() + hits.size());
    for (const Hit& h : hits)
        out->push_back(LxFSFound{*h.disk, *h.record});
    return diskFound ? LXFS_OK : LXFS_ENOTFOUND;
}

void LxFSStore::FreshIndexLocked(const Disk& d, const LxFSConfig& cfg, uint64_t freedBytes, LxFSIndex* out)
{
    LxFSIndex idx;
    idx.name = LxFSSanitizedName(d.Name());
    idx.state = LXFS_DISK_FORMATTED;
    idx.clustersPerBlock = m_clusters;
    idx.formatTimeMs = static_cast<int64_t>(time(nullptr)) * 1000;
    std::random_device rd;
    for (uint8_t& b : idx.diskId)
        b = static_cast<uint8_t>(rd());
    uint64_t total = cfg.capacityMB * kMB;
    if (!total || d.type == kTypeVolume) {
        struct statvfs vfs {
        };
        if (statvfs(d.root.c_str(), &vfs) == 0)
            total =
                std::min<uint64_t>(static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize + freedBytes, kMaxAutoCapacity);
    }
    idx.blockBytes = std::max<uint64_t>(cfg.blockMB, 1) * kMB;
    if (total < idx.blockBytes)
        idx.blockBytes = total;
    const uint64_t count = idx.blockBytes ? total / idx.blockBytes : 0;
    idx.totalBytes = total;
    idx.blocks.resize(static_cast<size_t>(std::min<uint64_t>(count, 1u << 20)));
    for (size_t i = 0; i < idx.blocks.size(); ++i)
        idx.blocks[i].index = static_cast<uint32_t>(i);
    *out = std::move(idx);
}

int LxFSStore::Format(unsigned diskId)
{
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    Disk* d = FindLocked(diskId);
    if (!d) {
        FS_LOG("LxFSStore::Format", "no recorder disk with number %u", diskId);
        return LXFS_ENOTFOUND;
    }
    const LxFSConfig cfg = LxFSReadConfig(m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile);
    // Open files on this disk become stale: their writers drop them.
    ++d->generation;
    d->openPaths.clear();

    // The room the old recordings take is the new format's to count as free.
    uint64_t freed = 0;
    std::vector<Unlisted> old;
    ScanBlockFolders(
        d->root, [](uint32_t, std::string_view) { return true; }, &old);
    for (const Unlisted& f : old) {
        struct stat st {
        };
        if (stat(f.path.c_str(), &st) == 0)
            freed += static_cast<uint64_t>(st.st_blocks) * 512;
    }
    // The new index goes first, marked as a format under way: from then on no index lists an old recording, and
    // one left behind by a crash is removed by the next start, never entered.
    LxFSIndex idx;
    FreshIndexLocked(*d, cfg, freed, &idx);
    idx.flags |= LXFS_INDEX_FORMATTING;
    std::string error;
    const int r = LxFSIndexSave(d->IndexPath(), idx, &error);
    if (r != LXFS_OK) {
        FS_LOG("LxFSStore::Format", "disk %u (%s) not formatted: %s", d->id, d->root.c_str(), error.c_str());
        d->signature = FileSignature();
        RefreshIndexLocked(*d);
        return r;
    }
    IdMap()["id:" + HexId(idx.diskId) + "@" + d->root] = d->id;
    d->index = std::move(idx);
    d->loadResult = LXFS_OK;
    d->signature = Signature(d->IndexPath());
    d->full = false;
    d->indexFault = d->dataFault = 0;
    d->unsaved = false;
    const unsigned left = RemoveRecordings(d->root);
    if (left == 0) {
        d->index.flags &= ~LXFS_INDEX_FORMATTING;
        SaveLocked(*d);
    } else {
        FS_LOG("LxFSStore::Format", "disk %u (%s): %u old recordings could not be removed; the next start retries",
               d->id, d->root.c_str(), left);
    }
    NoteStateLocked(*d, "formatted");
    NELTA_LOG(NELTA_DBG_NOTICE, "disk %u (%s) formatted", d->id, d->root.c_str());
    return LXFS_OK;
}

int LxFSStore::SaveLocked(Disk& disk)
{
    std::string error;
    const int r = LxFSIndexSave(disk.IndexPath(), disk.index, &error);
    if (r == LXFS_OK) {
        disk.signature = Signature(disk.IndexPath());
        disk.unsaved = false;
        disk.indexFault = 0;
        if (!disk.dataFault)
            disk.retryMs = 0;
        NoteStateLocked(disk, "index written again");
        return r;
    }
    if (r != LXFS_EFULL && r != LXFS_EIO) {
        FS_LOG("LxFSStore::Save", "disk %u (%s): the index cannot be serialized (code %d)", disk.id, disk.root.c_str(),
               r);
        return r;
    }
    disk.unsaved = true;
    disk.indexFault = r;
    disk.retryMs = disk.retryMs ? std::min(disk.retryMs * 2, kLastRetryMs) : kFirstRetryMs;
    disk.retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(disk.retryMs);
    NoteStateLocked(disk, error);
    return r;
}

void LxFSStore::RetryUnsavedLocked()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& d : m_disks)
        if (d->Usable() && d->unsaved && now >= d->retryAt)
            SaveLocked(*d);
}

// One log line per change of a disk's full or error state, however often the cause repeats.
void LxFSStore::NoteStateLocked(Disk& disk, const std::string& reason)
{
    const uint32_t bits = disk.StateBits();
    if (bits == disk.shownState)
        return;
    const uint32_t added = bits & ~disk.shownState;
    if (disk.shownState & ~bits)
        ++m_resumes;
    disk.shownState = bits;
    ++m_stateChanges;
    if (added)
        FS_LOG("LxFSStore", "disk %u (%s) is %s; recording on it stops: %s", disk.id, disk.root.c_str(),
               bits & LXFS_DISK_ERROR ? "in error" : "full", reason.c_str());
    else
        NELTA_LOG(NELTA_DBG_NOTICE, "disk %u (%s) is %s: %s", disk.id, disk.root.c_str(),
                  bits ? (bits & LXFS_DISK_ERROR ? "in error" : "full") : "writable again", reason.c_str());
}

unsigned LxFSStore::StateChanges() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_stateChanges;
}

unsigned LxFSStore::Resumes() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_resumes;
}

int LxFSStore::ReclaimOldestLocked(Disk& disk, uint32_t* block, Reclaimed* undo)
{
    LxFSIndexBlock* oldest = nullptr;
    for (LxFSIndexBlock& b : disk.index.blocks) {
        if (b.state & LXFS_BLOCK_ACTIVE || (!b.files && !b.bytesUsed))
            continue;
        if (!oldest || b.endMs < oldest->endMs)
            oldest = &b;
    }
    if (!oldest)
        return LXFS_EFULL;
    const uint32_t idb = oldest->index;
    auto& recs = disk.index.records;
    const auto gone =
        std::stable_partition(recs.begin(), recs.end(), [idb](const LxFSIndexRecord& r) { return r.block != idb; });
    undo->block = *oldest;
    undo->records.assign(std::make_move_iterator(gone), std::make_move_iterator(recs.end()));
    recs.erase(gone, recs.end());
    *oldest = LxFSIndexBlock();
    oldest->index = idb;
    *block = idb;
    NELTA_LOG(NELTA_DBG_NOTICE, "disk %u: block %u overwritten", disk.id, idb);
    return LXFS_OK;
}

bool LxFSStore::FindActiveLocked(Disk& disk, const LxFSNewFile& file, uint32_t* block)
{
    for (LxFSIndexBlock& b : disk.index.blocks) {
        if (!(b.state & LXFS_BLOCK_ACTIVE) || b.channel != file.channel || b.stream != file.stream)
            continue;
        // The channel now records another camera or another way: its block is sealed, the stream moves on.
        if (b.cuid != file.cuid || b.recordType != LxFSBlockRecordType(file.recordType) ||
            b.bytesUsed >= disk.index.blockBytes) {
            b.state &= ~LXFS_BLOCK_ACTIVE;
            continue;
        }
        *block = b.index;
        return true;
    }
    return false;
}

bool LxFSStore::FindFreeLocked(Disk& disk, uint32_t* block)
{
    for (const LxFSIndexBlock& b : disk.index.blocks) {
        if (!(b.state & LXFS_BLOCK_ACTIVE) && !b.files && !b.bytesUsed) {
            *block = b.index;
            return true;
        }
    }
    return false;
}

// The stream's own active block first, then a free block on any of the disks, then (if allowed) the oldest block.
bool LxFSStore::PickLocked(const std::vector<Disk*>& usable, const LxFSNewFile& file, Disk** disk, uint32_t* block,
                           Reclaimed* undo, bool* reclaimed)
{
    for (Disk* d : usable) {
        if (FindActiveLocked(*d, file, block)) {
            *disk = d;
            return true;
        }
    }
    for (size_t i = 0; i < usable.size(); ++i) {
        Disk* d = usable[(m_cursor + i) % usable.size()];
        if (FindFreeLocked(*d, block)) {
            *disk = d;
            m_cursor = static_cast<unsigned>((m_cursor + i + 1) % usable.size());
            return true;
        }
    }
    if (!m_overwrite)
        return false;
    Disk* oldestDisk = nullptr;
    int64_t oldestEnd = INT64_MAX;
    for (Disk* d : usable) {
        for (const LxFSIndexBlock& b : d->index.blocks) {
            if (!(b.state & LXFS_BLOCK_ACTIVE) && (b.files || b.bytesUsed) && b.endMs < oldestEnd) {
                oldestEnd = b.endMs;
                oldestDisk = d;
            }
        }
    }
    if (!oldestDisk || ReclaimOldestLocked(*oldestDisk, block, undo) != LXFS_OK)
        return false;
    *disk = oldestDisk;
    *reclaimed = true;
    return true;
}

int LxFSStore::BeginFile(const LxFSNewFile& file, LxFSTicket* ticket)
{
    if (!ticket || file.stream >= 3 || file.cuid.size() > LXFS_MAX_CUID)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_started)
        return LXFS_EBUSY;
    RescanLocked();
    RetryUnsavedLocked();
    // A disk that cannot be written takes a file only when no other can, or when its next try is due: each such
    // file tries it again.
    std::vector<Disk*> writable, faulty;
    const auto now = std::chrono::steady_clock::now();
    for (auto& d : m_disks)
        if (d->Usable() && !d->index.blocks.empty())
            (d->Faulty() && now < d->retryAt ? faulty : writable).push_back(d.get());
    if (writable.empty() && faulty.empty())
        return LXFS_ENOTFOUND;
    Disk* disk = nullptr;
    uint32_t block = 0;
    Reclaimed undo;
    bool reclaimed = false;
    for (const std::vector<Disk*>* usable : {&writable, &faulty})
        if (!disk && !usable->empty())
            PickLocked(*usable, file, &disk, &block, &undo, &reclaimed);
    if (!disk) {
        for (std::vector<Disk*>* usable : {&writable, &faulty}) {
            for (Disk* d : *usable) {
                d->full = true;
                NoteStateLocked(*d, "no free block and overwriting is off");
            }
        }
        return LXFS_EFULL;
    }

    LxFSIndexBlock& b = disk->index.blocks[block];
    if (!(b.state & LXFS_BLOCK_ACTIVE)) {
        b.state = LXFS_BLOCK_USED | LXFS_BLOCK_ACTIVE;
        b.channel = file.channel;
        b.stream = file.stream;
        b.mediaType = 1;
        b.recordType = LxFSBlockRecordType(file.recordType);
        b.cuid = file.cuid;
    }
    LxFSTicket t;
    t.diskId = disk->id;
    t.block = block;
    const std::string folder = LxFSBlockFolder(disk->root, block);
    std::string mk = disk->root + "/" + LXFS_REC_FOLDER;
    mkdir(mk.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    for (;;) {
        t.serial = disk->index.nextSerial++;
        char name[64];
        snprintf(name, sizeof name, "%08u_c%03u_s%u.orv", t.serial, file.channel, file.stream);
        t.record = LxFSIndexRecord();
        t.record.fileName = name;
        t.path = folder + "/" + name;
        if (access(t.path.c_str(), F_OK) != 0)
            break;
    }
    t.record.serial = t.serial;
    t.record.block = block;
    t.record.channel = file.channel;
    t.record.stream = file.stream;
    t.record.recordType = file.recordType;
    t.record.cuid = file.cuid;
    // The serial is reserved on disk before the file exists, so that a crash never hands it out twice.
    const int r = SaveLocked(*disk);
    if (r != LXFS_OK) {
        // The index on disk still lists the overwritten block's files, which are all still there: take them back.
        if (reclaimed) {
            disk->index.blocks[block] = undo.block;
            for (LxFSIndexRecord& rec : undo.records)
                disk->index.records.push_back(std::move(rec));
        }
        return r;
    }
    // An overwritten block's files go only once the index no longer lists them; a crash before leaves them listed
    // and whole, after it leaves nothing that the index names.
    if (reclaimed)
        RemoveBlockFiles(folder);
    t.record.mediaType = 1;
    *ticket = t;
    ticket->generation = disk->generation;
    disk->openPaths.insert(t.path);
    return LXFS_OK;
}

int LxFSStore::Grow(const LxFSTicket& ticket, uint64_t bytes)
{
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = FindLocked(ticket.diskId);
    if (!d || !d->Usable() || d->generation != ticket.generation || ticket.block >= d->index.blocks.size())
        return LXFS_ENOTFOUND;
    ClearDataFaultLocked(*d, ticket);
    RetryUnsavedLocked();
    const LxFSIndexBlock& b = d->index.blocks[ticket.block];
    return b.bytesUsed + bytes >= d->index.blockBytes ? 1 : LXFS_OK;
}

LxFSStore::Disk* LxFSStore::EndTicketLocked(const LxFSTicket& ticket)
{
    Disk* d = FindLocked(ticket.diskId);
    if (!d || !d->Usable() || d->generation != ticket.generation || ticket.block >= d->index.blocks.size()) {
        unlink(ticket.path.c_str());
        return nullptr;
    }
    d->openPaths.erase(ticket.path);
    return d;
}

int LxFSStore::CommitFile(const LxFSTicket& ticket, const LxFSIndexRecord& record)
{
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = EndTicketLocked(ticket);
    if (!d)
        return LXFS_ENOTFOUND;
    struct stat st {
    };
    if (stat(ticket.path.c_str(), &st) != 0 && errno == ENOENT) {
        // Deleted while it was written (its block folder with it, most likely): never entered; what else went with
        // it is dropped now.
        FS_WARN("LxFSStore::CommitFile", "disk %u: %s is gone; not entered", d->id, ticket.path.c_str());
        d->folderSeen.erase(ticket.block);
        DropGoneLocked(*d);
        return LXFS_ENOTFOUND;
    }
    LxFSIndexRecord r = record;
    r.serial = ticket.serial;
    r.block = ticket.block;
    r.fileName = ticket.record.fileName;
    r.cuid = ticket.record.cuid;
    r.channel = ticket.record.channel;
    r.stream = ticket.record.stream;
    r.recordType = ticket.record.recordType;
    AddToBlock(d->index, r);
    d->index.records.push_back(r);
    ClearDataFaultLocked(*d, ticket);
    // A save that fails keeps the record in memory: the next save that works writes it (SaveLocked).
    SaveLocked(*d);
    return LXFS_OK;
}

// A file begun before the fault may still have had its bytes fit; only a later one shows that writes work again.
void LxFSStore::ClearDataFaultLocked(Disk& disk, const LxFSTicket& ticket)
{
    if (!disk.dataFault || ticket.serial < disk.dataFaultSerial)
        return;
    disk.dataFault = 0;
    if (!disk.indexFault)
        disk.retryMs = 0;
    NoteStateLocked(disk, "recordings are written again");
}

void LxFSStore::ReportWriteError(const LxFSTicket& ticket, int err)
{
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = FindLocked(ticket.diskId);
    if (!d || d->generation != ticket.generation)
        return;
    d->dataFault = LxFSWriteErrorCode(err);
    d->dataFaultSerial = d->index.nextSerial;
    d->retryMs = d->retryMs ? std::min(d->retryMs * 2, kLastRetryMs) : kFirstRetryMs;
    d->retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(d->retryMs);
    NoteStateLocked(*d, ticket.path + ": " + strerror(err));
}

int LxFSStore::SalvageFile(const LxFSTicket& ticket)
{
    // Read back without the lock: the file is this caller's alone.
    LxOrvProbe probe;
    const int result = LxOrvProbeFile(ticket.path.c_str(), &probe);
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = EndTicketLocked(ticket);
    if (!d)
        return LXFS_ENOTFOUND;
    // The file says what it holds; the ticket, whose stream it is.
    probe.info.channel = ticket.record.channel;
    probe.info.stream = ticket.record.stream;
    probe.info.recordType = ticket.record.recordType;
    probe.info.cuid = ticket.record.cuid;
    if (!EnterProbedLocked(*d, ticket.record.fileName, ticket.block, result, probe, nullptr, nullptr)) {
        unlink(ticket.path.c_str());
        return LXFS_EFORMAT;
    }
    SaveLocked(*d);
    return LXFS_OK;
}

void LxFSStore::AbortFile(const LxFSTicket& ticket)
{
    std::lock_guard<std::mutex> g(m_lock);
    unlink(ticket.path.c_str());
    Disk* d = FindLocked(ticket.diskId);
    if (d && d->generation == ticket.generation)
        d->openPaths.erase(ticket.path);
}

int LxFSStore::ResolveRecordUri(const std::string& uri, std::string* path, LxFSFound* found)
{
    LxFSRecordRef ref;
    if (ParseRecordUri(uri, &ref) != LXFS_OK)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    for (auto& d : m_disks) {
        if (!d->Usable() || HexId(d->index.diskId) != ref.diskKey)
            continue;
        for (const LxFSIndexRecord& r : d->index.records) {
            if (r.serial != ref.serial || r.block != ref.block)
                continue;
            struct stat st {
            };
            if (stat(LxFSRecordPath(d->root, r).c_str(), &st) != 0 && errno == ENOENT) {
                // A failed open is the first to know: the engine drops the record, and what went with it, at once.
                if (m_started) {
                    d->folderSeen.erase(r.block);
                    DropGoneLocked(*d);
                }
                return LXFS_ENOTFOUND;
            }
            if (path)
                *path = LxFSRecordPath(d->root, r);
            if (found) {
                auto disk = std::make_shared<LxFSDiskRef>();
                disk->diskId = d->id;
                disk->diskName = d->Name();
                disk->root = d->root;
                disk->diskKey = ref.diskKey;
                found->disk = disk;
                found->record = r;
            }
            return LXFS_OK;
        }
        return LXFS_ENOTFOUND;
    }
    return LXFS_ENOTFOUND;
}
