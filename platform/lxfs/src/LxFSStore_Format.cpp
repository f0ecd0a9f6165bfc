/*
 * Formats a recorder disk. Format takes the store lock, rescans, bumps the disk's generation and
 * measures the room the old recordings occupy. It then builds a new index with FreshIndexLocked
 * and saves it flagged LXFS_INDEX_FORMATTING, before any old file is touched. Once the save
 * succeeds, RemoveRecordings deletes the old files, and the flag is cleared with SaveLocked only
 * when none remain. If files remain, the flag stays on disk so that recovery at the next start
 * finishes the job.
 */
#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

// Unlinks each file in blockDir whose name LxFSIsValidFileName accepts and returns how many could
// not be removed. A file already gone (ENOENT) does not count. A folder that does not exist gives
// 0, and any other opendir failure gives 1.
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

} // namespace LxFSStoreDetail

namespace
{

// Upper bound on a capacity taken from the medium's free space in FreshIndexLocked; a configured
// capacityMB is not capped by it.
constexpr uint64_t kMaxAutoCapacity = 1024ull * 1024ull * kMB;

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
        // rmdir fails on a folder that still holds files, so a block folder with leftovers stays
        // in place; those files are already counted through RemoveBlockFiles.
        rmdir(blockDir.c_str());
    }
    closedir(d);
    // The recordings folder likewise goes only if every block folder in it could be removed.
    rmdir(rec.c_str());
    return left;
}

} // namespace

// Sizes the disk from cfg.capacityMB, or from the medium's available space plus freedBytes when
// that is 0 or the disk is a volume, then cuts it into equal blocks. Example: total 1000 MB with
// blockMB 256 gives blockBytes 256 MB, 3 blocks (indexes 0 to 2) and totalBytes 1000 MB. With a
// total of 100 MB, blockBytes shrinks to 100 MB and there is one block. If statvfs fails and
// capacityMB is 0, total stays 0, blockBytes becomes 0 and the index has no blocks.
void LxFSStore::FreshIndexLocked(const Disk& d, const LxFSConfig& cfg, uint64_t freedBytes, LxFSIndex* out)
{
    LxFSIndex idx;
    idx.name = LxFSSanitizedName(d.Name());
    idx.state = LXFS_DISK_FORMATTED;
    idx.clustersPerBlock = m_clusters;
    idx.formatTimeMs = static_cast<int64_t>(time(nullptr)) * 1000;
    // One random_device draw per byte, so each format gets a new disk id; Format puts it in the
    // IdMap key.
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
    // A blockMB of 0 is treated as 1.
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

// Returns LXFS_ENOTFOUND for an unknown disk, the save error if the new index cannot be written,
// and otherwise LXFS_OK, even when some old files could not be removed.
int LxFSStore::Format(unsigned diskId)
{
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    Disk* d = FindLocked(diskId);
    if (!d) {
        FS_LOG("LxFSStore::Format", "no recorder disk with number %u", diskId);
        return LXFS_ENOTFOUND;
    }
    // The config is read again at each format, from the default file when none was set.
    const LxFSConfig cfg = LxFSReadConfig(m_configFile.empty() ? LxFSDefaultConfigFile() : m_configFile);
    // Open files on this disk become stale: their writers drop them.
    ++d->generation;
    d->ForgetWriting();

    // The room the old recordings take is the new format's to count as free.
    uint64_t freed = 0;
    std::vector<Unlisted> old;
    // The filter accepts everything, so old collects every validly named file in any block folder,
    // listed or not.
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
        // The new index never reached the disk, so the stored signature is reset and the disk is
        // refreshed from the index file that is there.
        d->signature = FileSignature();
        RefreshIndexLocked(*d);
        return r;
    }
    // The key combines the new random id with the root, so this disk number stays bound to this
    // particular format of this folder.
    IdMap()["id:" + HexId(idx.diskId) + "@" + d->root] = d->id;
    d->index = std::move(idx);
    d->loadResult = LXFS_OK;
    d->signature = Signature(d->IndexPath());
    d->full = false;
    d->indexFault = d->dataFault = 0;
    d->unsaved = false;
    // The old files are deleted only after the new index, which lists none of them, is on disk.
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
