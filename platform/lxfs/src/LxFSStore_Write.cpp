#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

uint16_t Clusters(uint64_t used, uint64_t blockBytes, uint32_t clusters)
{
    if (!blockBytes || !used)
        return 0;
    const uint64_t c = (used * clusters + blockBytes - 1) / blockBytes;
    return static_cast<uint16_t>(std::min<uint64_t>(c, clusters));
}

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

} // namespace LxFSStoreDetail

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
    const int r = BeginFileLocked(file, ticket);
    // A stream without a file writes nowhere; one with a new file writes once its data lands (Grow).
    if (r != LXFS_OK)
        DropWriterLocked(file.channel, file.stream, "a stream found no room");
    return r;
}

int LxFSStore::BeginFileLocked(const LxFSNewFile& file, LxFSTicket* ticket)
{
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
        // Told once per disk, with the stream that found no room gone from its writers.
        for (auto& d : m_disks)
            d->writers.erase(StreamKey(file.channel, file.stream));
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
    NoteStateLocked(*disk, "a file is begun on it");
    return LXFS_OK;
}

int LxFSStore::Grow(const LxFSTicket& ticket, uint64_t bytes)
{
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = FindLocked(ticket.diskId);
    if (!d || !d->Usable() || d->generation != ticket.generation || ticket.block >= d->index.blocks.size())
        return LXFS_ENOTFOUND;
    ClearDataFaultLocked(*d, ticket);
    NoteWriterLocked(*d, ticket);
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
    NoteWriterLocked(*d, ticket);
    // A save that fails keeps the record in memory: the next save that works writes it (SaveLocked).
    SaveLocked(*d);
    return LXFS_OK;
}

int LxFSStore::SalvageFile(const LxFSTicket& ticket)
{
    // Read back without the lock: the file is this caller's alone.
    LxOrvProbe probe;
    const int result = LxOrvProbeFile(ticket.path.c_str(), &probe);
    std::lock_guard<std::mutex> g(m_lock);
    Disk* d = EndTicketLocked(ticket);
    DropWriterLocked(ticket.record.channel, ticket.record.stream, "a stream's file failed");
    if (!d)
        return LXFS_ENOTFOUND;
    NoteStateLocked(*d, "a file failed");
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
    DropWriterLocked(ticket.record.channel, ticket.record.stream, "a stream's file was dropped");
    if (d)
        NoteStateLocked(*d, "a file was dropped");
}
