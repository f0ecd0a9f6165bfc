/*
 * Reads the per-disk indexes under the store mutex: one disk's block list and writers, a filtered
 * search across disks ordered by start time, and the lookup of a record URI to its file path. Each
 * public method takes m_lock itself, so a caller that already holds it would lock a non-recursive
 * mutex twice. Search and ResolveRecordUri rescan the disks before reading. Each result gets a
 * disk reference built fresh for that call.
 */
#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using namespace LxFSStoreDetail;

int LxFSStore::GetBlocks(unsigned diskId, std::vector<LxFSIndexBlock>* out, std::vector<uint32_t>* written)
{
    if (!out)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = FindLocked(diskId);
    if (!d)
        return LXFS_ENOTFOUND;
    // Before the store is started, the disk's index is refreshed on each call; once started, it is
    // read as it stands.
    if (!m_started)
        RefreshIndexLocked(*d);
    // An unusable disk hands back the result of its load instead of an error of its own.
    if (!d->Usable())
        return d->loadResult;
    *out = d->index.blocks;
    if (written) {
        written->clear();
        for (const auto& w : d->writers)
            written->push_back(w.second);
    }
    return LXFS_OK;
}

int LxFSStore::Search(const LxFSQuery& q, const std::string& disk, std::vector<LxFSFound>* out)
{
    if (!out)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    // An empty disk name selects every disk and so can never yield ENOTFOUND. A named disk that is
    // unusable still counts as found and gives OK with no hits.
    bool diskFound = disk.empty();
    struct Hit {
        const LxFSIndexRecord* record;
        const std::shared_ptr<const LxFSDiskRef>* disk;
    };
    std::vector<Hit> hits;
    std::vector<std::shared_ptr<const LxFSDiskRef>> refs;
    // Reserving up front keeps push_back from reallocating, so the owner pointers taken into refs
    // stay valid until the copy loop.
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
            // The record is kept if its range overlaps the query. Example: a record from 1000 to
            // 2000 ms passes for a query of 1500..3000 and is dropped for 2001..3000.
            if (r.endMs < q.startMs || r.startMs > q.endMs)
                continue;
            // Once masks are set, a channel of 64 or above never matches.
            if (q.masksSet && (r.channel >= 64 || !(q.channelMask[r.stream] >> r.channel & 1)))
                continue;
            if (q.stream >= 0 && r.stream != q.stream)
                continue;
            // Types 32 and up pass only when all 32 mask bits are set. Below 32, bit n selects
            // type n; for example, mask 0x12 keeps types 1 and 4.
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
    // Hits are appended after whatever out already holds.
    out->reserve(out->size() + hits.size());
    for (const Hit& h : hits)
        out->push_back(LxFSFound{*h.disk, *h.record});
    return diskFound ? LXFS_OK : LXFS_ENOTFOUND;
}

int LxFSStore::ResolveRecordUri(const std::string& uri, std::string* path, LxFSFound* found)
{
    LxFSRecordRef ref;
    if (ParseRecordUri(uri, &ref) != LXFS_OK)
        return LXFS_EARG;
    std::lock_guard<std::mutex> g(m_lock);
    RescanLocked();
    for (auto& d : m_disks) {
        // The first usable disk whose key matches decides the result: if it lacks the record, the
        // lookup ends with ENOTFOUND.
        if (!d->Usable() || HexId(d->index.diskId) != ref.diskKey)
            continue;
        for (const LxFSIndexRecord& r : d->index.records) {
            if (r.serial != ref.serial || r.block != ref.block)
                continue;
            struct stat st {
            };
            // Only ENOENT counts as gone; any other stat failure still resolves to the path.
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
