/*
 * Runs the store's lifecycle and disk discovery. Start rescans for disks (configured folders,
 * extra folders and mounted volumes that carry an index), rebuilds or recovers each index and
 * saves what changed, then starts a checker thread. The checker watches free space on full disks
 * and periodically drops records of gone files. All store state is guarded by m_lock, and Stop and
 * Reset join the checker only after releasing it. Mount lists, config contents and disk numbers
 * are cached in process-wide statics that outlive Reset.
 */
#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

// A missing file yields exists false with all other fields zero, so two looks at a missing file
// compare equal.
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
        // For example, 5 s plus 20 ns gives 5000000020.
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

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads exactly 16 bytes and writes 32 lowercase hex characters, high nibble first: 0xa7 becomes
// "a7".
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

// This is a function-local static, so numbers given out survive Reset and last for the process.
std::map<std::string, unsigned>& IdMap()
{
    static std::map<std::string, unsigned> ids;
    return ids;
}

} // namespace LxFSStoreDetail

namespace
{

// Resolves links and "..", so two spellings of one folder collapse to one root in RescanLocked. If
// realpath fails, the text is returned as given.
std::string CanonicalPath(const std::string& path)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf))
        return buf;
    return path;
}

// Octal escapes of /proc/self/mounts ("\040" for a blank).
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && isdigit(static_cast<unsigned char>(s[i + 1]))) {
            // Three octal digits form one byte: "\040" gives 4·8 = 32, a blank.
            out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Takes the mount point (second field) of each line and keeps only those under /media/,
// /run/media/ or /mnt/. The result is empty when the table cannot be opened.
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
    // These statics are shared by every caller and guarded by the local mutex.
    static std::mutex lock;
    static int watch = -1;
    static bool known = false;
    static std::vector<std::string> roots;
    std::lock_guard<std::mutex> g(lock);
    if (watch < 0)
        watch = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    // The poll uses a zero timeout, so it never blocks; a result of 0 means no mount change since
    // the last read, and the cached list is returned. The first call always reads, because known
    // is false.
    if (watch >= 0 && known) {
        pollfd p{watch, POLLPRI, 0};
        if (poll(&p, 1, 0) == 0)
            return roots;
    }
    roots = ReadMountedVolumes();
    // If the table could not be opened, known stays false and every call reads it again.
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
    // The config is read again when the file is missing, when the path differs, or when any
    // signature field changed. The signature is taken before locking.
    if (!signature.exists || path != cachedPath || !(signature == cachedSignature)) {
        cached = LxFSReadConfig(path);
        cachedPath = path;
        cachedSignature = signature;
    }
    return cached;
}

} // namespace

LxFSStore& LxFSStore::Instance()
{
    // The store is allocated once and never deleted, so it stays usable during static destruction.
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

// Returns true when the config file is readable or any mounted volume carries an index file; no
// rescan is done.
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
    // A value of 0 selects 256, and larger values are clamped: 70000 becomes 65535.
    m_clusters = clusters ? std::min<uint32_t>(clusters, 0xffff) : 256;
}

void LxFSStore::SetOverwriteWhenFull(bool overwrite)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_overwrite = overwrite;
    // With overwriting on, a full disk can reuse blocks, so every full flag is cleared. Turning
    // overwriting off leaves the flags as they are.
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

// Holds m_lock throughout. Unlike RescanLocked, it reads the config without the cache.
int LxFSStore::Start()
{
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    m_started = true;
    const LxFSConfig cfg = LxFSReadConfig(m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile);
    for (auto& d : m_disks) {
        // A disk whose index has the wrong format is rebuilt and then sealed, and it is saved only
        // when both steps succeed.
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
        ClearFullIfFreeLocked(*d, "a block is free after the start");
        // The index is saved only when recovery, sealing or an earlier failed save left something
        // to write.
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
    // A checker is created only when none runs; the stop and ask flags are cleared first so the
    // new loop does not exit at once.
    if (!m_checker.joinable()) {
        m_checkStop = false;
        m_goneLookAsked = false;
        m_checker = std::thread(&LxFSStore::CheckLoop, this);
    }
    return LXFS_OK;
}

// The thread is joined after the lock is released, because CheckLoop needs m_lock to see the stop
// flag; joining under the lock would deadlock.
int LxFSStore::Stop()
{
    std::thread checker;
    {
        std::lock_guard<std::mutex> g(m_lock);
        checker = TakeCheckerLocked();
        if (m_started) {
            m_started = false;
            for (auto& d : m_disks) {
                // Bumping the generation and forgetting writers ends this run's open files and
                // streams on every disk.
                ++d->generation;
                d->ForgetWriting();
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

// The caller must hold m_lock. Moving the thread out leaves m_checker not joinable, so a later
// Start can create a new one.
std::thread LxFSStore::TakeCheckerLocked()
{
    m_checkStop = true;
    m_checkWake.notify_all();
    return std::move(m_checker);
}

void LxFSStore::CheckLoop()
{
    using Clock = std::chrono::steady_clock;
    // m_lock is held all the time except while the loop waits in wait_until.
    std::unique_lock<std::mutex> g(m_lock);
    Clock::time_point lastGoneLook = Clock::now();
    while (!m_checkStop) {
        // While a disk waits for room, its free space is looked at often; a wake before the time only makes one
        // more cheap look.
        const bool watch =
            m_started && std::any_of(m_disks.begin(), m_disks.end(), [](const auto& d) { return d->WaitsForRoom(); });
        const Clock::time_point goneLookAt = lastGoneLook + m_checkInterval;
        // For example, with a 60 s interval and a disk waiting for room, the loop wakes at least
        // every 250 ms.
        m_checkWake.wait_until(g, watch ? std::min(goneLookAt, Clock::now() + kRoomWatch) : goneLookAt);
        if (m_checkStop || !m_started)
            continue;
        for (auto& d : m_disks)
            if (d->WaitsForRoom())
                WatchRoomLocked(*d);
        // The gone look runs when SetGoneCheckInterval asked for it or the interval has passed
        // since the last look.
        if (m_goneLookAsked || Clock::now() >= lastGoneLook + m_checkInterval) {
            m_goneLookAsked = false;
            lastGoneLook = Clock::now();
            for (auto& d : m_disks)
                DropGoneLocked(*d);
        }
    }
}

void LxFSStore::SetGoneCheckInterval(std::chrono::milliseconds interval)
{
    std::lock_guard<std::mutex> g(m_lock);
    // The interval is raised to at least 1 ms, and an immediate look is asked for.
    m_checkInterval = std::max(interval, std::chrono::milliseconds(1));
    m_goneLookAsked = true;
    m_checkWake.notify_all();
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

// Forgets disks and settings but leaves IdMap and m_nextId untouched, so disk numbers given before
// stay valid.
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

// Returns early when the file is unchanged and was loaded before. A missing index is looked at
// again on every call.
void LxFSStore::RefreshIndexLocked(Disk& disk)
{
    const FileSignature sig = Signature(disk.IndexPath());
    if (sig == disk.signature && disk.loadResult != LXFS_ENOTFOUND)
        return;
    // A missing index does not bump the generation, so writers are kept.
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
    disk.ForgetWriting();
    disk.unsaved = false;
    if (r == LXFS_OK) {
        disk.index = std::move(idx);
    } else {
        disk.index = LxFSIndex();
        FS_LOG("LxFSStore::RefreshIndex", "disk %s is in error: index code %d", disk.root.c_str(), r);
    }
}

// Candidates are gathered in order: configured disks, extra folders, then volumes. The first entry
// for a root wins, so a volume also listed in the config is typed as a folder. Disks not found
// again are dropped when m_disks is replaced.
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
            // An unusable disk that already has a number keeps it under its new key; otherwise the
            // next free number is taken. For example, disk 3 whose index became unreadable stays
            // 3.
            const unsigned n = disk->id && !disk->Usable() ? disk->id : m_nextId++;
            id = IdMap().emplace(key, n).first;
        }
        // A renumbered disk ends its writers, because their files belong to the old number.
        if (disk->id != id->second) {
            disk->id = id->second;
            ++disk->generation;
            disk->ForgetWriting();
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

// Rescans on every call and, once started, retries saving indexes that still have unsaved changes.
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
            if (m_started && d->Writing())
                s.state |= LXFS_DISK_WRITING;
            s.state |= d->StateBits();
            s.totalBytes = d->index.totalBytes;
            s.usedBytes = d->index.UsedBytes();
            // The index's figures are bounded by what the medium itself holds and has free.
            BoundByMedium(d->root, &s.totalBytes, &s.usedBytes);
            s.blockCount = static_cast<uint32_t>(d->index.blocks.size());
            s.recordCount = static_cast<uint32_t>(d->index.records.size());
        } else if (d->loadResult == LXFS_ENOTFOUND) {
            s.state = m_started ? LXFS_DISK_MOUNTED : LXFS_DISK_CLOSED;
        } else {
            // An index of an unknown version also sets the obsolete bit.
            s.state = LXFS_DISK_ERROR | (d->loadResult == LXFS_EVERSION ? LXFS_DISK_OBSOLETE : 0) |
                      (m_started ? LXFS_DISK_MOUNTED : LXFS_DISK_CLOSED);
        }
        out.push_back(s);
    }
    return out;
}
