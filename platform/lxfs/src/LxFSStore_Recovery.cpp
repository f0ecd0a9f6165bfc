/*
 * Reconciles a disk's index with the recordings in its block folders. ScanBlockFolders walks the
 * rec folder's bNNNN subfolders. RecoverLocked drops records whose files are gone and recounts the
 * blocks. It then either finishes an interrupted format by deleting unlisted files, or probes the
 * unlisted files in parallel and enters them through EnterProbedLocked. RebuildLocked replaces an
 * unreadable index from its salvaged header or a new one, keeping the damaged file aside, then
 * recovers and reactivates each stream's latest block. DropGoneLocked checks a running disk
 * against its folders, caching folder mtimes per generation, and DropRecordsLocked removes the
 * records and saves.
 */
#include "LxFSStorePrivate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

bool IsBlockFolderName(const char* name)
{
    // Exactly "b" plus four digits: "b0042" passes, while "b42" and "b00042" do not.
    if (name[0] != 'b' || strlen(name) != 5)
        return false;
    for (int i = 1; i < 5; ++i)
        if (!isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Every block's counters are rebuilt from the records alone through AddToBlock. Returns whether
// any block differs from before.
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
        // A block with no files that is not active is reset to a blank entry, keeping only its
        // index.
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

// Returns one past the highest block number that holds a validly named file, or 0 when the rec
// folder cannot be opened. Example: files in b0003 and b0010 give 11. A folder with no valid files
// does not raise the result. keep chooses which files are collected, and it is called for every
// valid file.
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
        // The name has already been checked to be four digits, so the block number is between 0
        // and 9999.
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

} // namespace LxFSStoreDetail

namespace
{

// The serial a recorder put at the front of a file name ("%08u_..."), 0 when there is none.
uint32_t SerialOfName(const std::string& name)
{
    uint64_t v = 0;
    size_t i = 0;
    for (; i < name.size() && i < 10 && isdigit(static_cast<unsigned char>(name[i])); ++i)
        v = v * 10 + static_cast<unsigned>(name[i] - '0');
    // Example: "00000123_cam.orv" gives 123. "123" gives 0 because no underscore follows the
    // digits, and so does a name starting with "_". At most 10 digits are read, and a value of
    // UINT32_MAX or more gives 0.
    return i > 0 && i < name.size() && name[i] == '_' && v < UINT32_MAX ? static_cast<uint32_t>(v) : 0;
}

// Probes the files on as many threads as the machine has cores, at most eight: beyond that the disk sets the pace.
void ProbeAll(std::vector<Unlisted>* files)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each worker claims the next index from the shared atomic, so each file is probed by
        // exactly one thread, and each writes only its own element.
        for (size_t i = next++; i < files->size(); i = next++)
            (*files)[i].result = LxOrvProbeFile((*files)[i].path.c_str(), &(*files)[i].probe);
    };
    // A few files (the usual restart) are not worth a thread.
    const size_t threads =
        files->size() < 4 ? 1 : std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, files->size()});
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i)
        pool.emplace_back(work);
    // The calling thread is one of the workers, so only threads − 1 extra threads are started.
    work();
    for (std::thread& t : pool)
        t.join();
}

bool IsPrintableText(const std::string& s)
{
    // Rejects the control bytes below 0x20 and DEL; bytes of 0x80 and above pass.
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

// A stream's block stays active across a stop and a crash, so that the stream carries on in it; only a block whose
// stream is no longer recorded (another camera, another record type, a channel gone) is sealed.
bool LxFSStore::SealStaleBlocksLocked(Disk& disk, const LxFSConfig& cfg)
{
    bool changed = false;
    for (LxFSIndexBlock& b : disk.index.blocks) {
        if (!(b.state & LXFS_BLOCK_ACTIVE))
            continue;
        bool served = false;
        // A block is still served only if its channel exists in cfg, its stream is 0 (main) or 1
        // (sub) with that source set, and its cuid and record type match the channel's.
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

// Adds one probed file to the index. Returns false when the probe failed, the block lies outside
// the index, the stream is not 0 to 2, the cuid is too long or not printable, the end is before
// the start, or the file cannot be stat'ed. serials, when given, replaces a linear search of the
// records for duplicate serials.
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
    // The serial in the file name is kept unless it is 0 or already used; otherwise the file gets
    // nextSerial.
    if (!r.serial || taken) {
        r.serial = idx.nextSerial++;
        if (serials)
            serials->insert(r.serial);
    }
    // nextSerial stays above every serial entered, so later recordings never reuse one.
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
    // Bytes × 8 over milliseconds gives bits per millisecond, that is kbit/s. Example: 1,000,000
    // bytes over 2000 ms gives 4000.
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
    // The dropped records leave block counters stale, so the blocks are recounted from what
    // remains.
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
            // Clearing the flag is a change, so the index is reported as changed.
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
    // Entering files in order of start time, then path, gives files without a usable serial new
    // serials in recording order.
    std::sort(files.begin(), files.end(), [](const Unlisted& a, const Unlisted& b) {
        return a.probe.startMs != b.probe.startMs ? a.probe.startMs < b.probe.startMs : a.path < b.path;
    });
    for (Unlisted& f : files) {
        // A file in a block folder beyond the index's block count is counted and left where it is.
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

// Returns false and leaves the disk as it is when the damaged file cannot be read, no block can be
// made, or the file cannot be kept aside. Otherwise it installs the new index, recovers the
// recordings, and saves.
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
    // With no usable header, the disk gets a fresh index sized as at a format, with 0 freed bytes.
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
    // Example: if ".damaged-<stamp>" already exists, "-2" is tried, then "-3", and so on.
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
    // The generation bump makes tickets issued for the old index stale, as at a format.
    ++disk.generation;
    disk.ForgetWriting();
    const Recovery rc = RecoverLocked(disk);
    // Each stream carries on in its latest block that has room.
    std::map<std::pair<uint16_t, uint8_t>, LxFSIndexBlock*> latest;
    // For each (channel, stream), the block with files and the latest endMs wins.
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

unsigned LxFSStore::DropGoneRecords()
{
    std::lock_guard<std::mutex> g(m_lock);
    unsigned dropped = 0;
    // Disks are not checked before the store has started.
    if (m_started)
        for (auto& d : m_disks)
            dropped += DropGoneLocked(*d);
    return dropped;
}

// Drops records whose files vanished while running and returns how many were dropped. Each block
// folder is looked at once per call. A folder whose mtime matches the cached value is not listed
// again, and its records are kept.
unsigned LxFSStore::DropGoneLocked(Disk& disk)
{
    LxFSIndex& idx = disk.index;
    if (!disk.Usable() || idx.records.empty())
        return 0;
    // A disk that is away (unplugged, its share gone) has lost no recordings: only a disk still there is looked at.
    if (!IsDirectory(disk.root + "/" + LXFS_REC_FOLDER) || !Signature(disk.IndexPath()).exists)
        return 0;
    // A new generation, after a format or rebuild, makes the cached folder times meaningless.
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
        // Unchanged since the last listing: the state stays Unchanged and its records are kept.
        if (seen != disk.folderSeen.end() && seen->second == changed)
            continue;
        DIR* d = opendir(dir.c_str());
        // A folder that cannot be opened also stays Unchanged.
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
        // A name missing from the listing is confirmed by stat returning ENOENT before its record
        // is dropped.
        gone[i] =
            look.state == Folder::Gone || (look.state == Folder::Listed && !look.names.count(r.fileName) &&
                                           stat(LxFSRecordPath(disk.root, r).c_str(), &st) != 0 && errno == ENOENT);
        count += gone[i] ? 1 : 0;
    }
    if (count)
        DropRecordsLocked(disk, gone, "while running");
    return count;
}

// Removes the records flagged in gone, which must have one entry per record, then recounts blocks,
// saves, and may clear the full state. A failed save leaves the index unsaved for retry, and the
// log line says so.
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
    ClearFullIfFreeLocked(disk, "recordings deleted freed a block");
    ++m_stateChanges;
    std::string names;
    for (uint32_t b : blocks) {
        // The block list in the log line is cut after about 60 characters.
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
