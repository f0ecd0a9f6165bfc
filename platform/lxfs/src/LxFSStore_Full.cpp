/*
 * Tracks when a disk is full or failing and when it becomes usable again, and which streams write
 * on each disk. SaveLocked writes the index; on EFULL or EIO it marks the index unsaved with a
 * doubling back-off that RetryUnsavedLocked honours. ReportWriteError records a recording fault in
 * the same way. NoteNoRoomLocked takes a reading of the medium's free room, and WatchRoomLocked
 * acts once the room grows by kRoomStep. NoteStateLocked logs and counts each transition once. The
 * per-disk writers map, from stream key to block, decides whether a faulty disk still has streams
 * writing on it, and Writers() reports it.
 */
#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cstring>
#include <sys/statvfs.h>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

// Room free to ordinary writers, f_bavail × f_frsize. Returns false, leaving *room untouched, when
// statvfs fails or reports a zero fragment size.
bool MediumRoom(const std::string& root, uint64_t* room)
{
    struct statvfs vfs {
    };
    if (statvfs(root.c_str(), &vfs) != 0 || vfs.f_frsize == 0)
        return false;
    *room = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return true;
}

// Clamps a logical total and used pair to what the medium can hold. Example: total 100 and used
// 40, with the medium at 70 used and 20 free: free = min(60, 20) = 20, total = min(100, 90) = 90,
// used = 90 − 20 = 70. On a statvfs failure or inconsistent counts, both values are left as they
// were.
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

} // namespace LxFSStoreDetail

// On success it refreshes the signature and clears unsaved and indexFault; retryMs is reset only
// when no data fault still needs its back-off. Only EFULL and EIO are treated as passing: the disk
// stays unsaved and is retried. Any other code is returned without marking it unsaved.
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
    // Only the first EFULL of a run takes a new room reading; repeated retries leave roomSeen
    // alone.
    if (r == LXFS_EFULL && disk.indexFault != r)
        NoteNoRoomLocked(disk);
    disk.indexFault = r;
    // The first failure waits kFirstRetryMs, and each further failure doubles the wait up to
    // kLastRetryMs. retryMs and retryAt are shared with the data-fault path in ReportWriteError.
    disk.retryMs = disk.retryMs ? std::min(disk.retryMs * 2, kLastRetryMs) : kFirstRetryMs;
    disk.retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(disk.retryMs);
    NoteStateLocked(disk, error);
    return r;
}

// Saves the index of each usable disk that is still unsaved once its retryAt has passed.
void LxFSStore::RetryUnsavedLocked()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& d : m_disks)
        if (d->Usable() && d->unsaved && now >= d->retryAt)
            SaveLocked(*d);
}

// One log line per change of a disk's full or error state, however often the cause repeats, and when the last stream
// writing on a full or failing disk stops.
void LxFSStore::NoteStateLocked(Disk& disk, const std::string& reason)
{
    const uint32_t bits = disk.StateBits();
    // stopped means the disk is full or in error and no stream writes on it any more; this is the
    // second event worth a log line.
    const bool stopped = bits && !disk.Writing();
    if (bits == disk.shownState && stopped == disk.shownStopped)
        return;
    const uint32_t added = bits & ~disk.shownState;
    const uint32_t removed = disk.shownState & ~bits;
    const bool nowStopped = stopped && !disk.shownStopped;
    // m_resumes counts transitions in which any state bit was cleared.
    if (removed)
        ++m_resumes;
    if (added & LXFS_DISK_FULL)
        NoteNoRoomLocked(disk);
    disk.shownState = bits;
    disk.shownStopped = stopped;
    ++m_stateChanges;
    // When both bits are set, the message says "in error" rather than "full".
    const char* what = bits & LXFS_DISK_ERROR ? "in error" : "full";
    if (added || nowStopped)
        FS_LOG("LxFSStore", "disk %u (%s) is %s; %s: %s", disk.id, disk.root.c_str(), what,
               stopped ? "recording on it has stopped" : "the streams still writing on it stop one by one",
               reason.c_str());
    else if (removed)
        NELTA_LOG(NELTA_DBG_NOTICE, "disk %u (%s) is %s: %s", disk.id, disk.root.c_str(),
                  bits ? what : "writable again", reason.c_str());
}

void LxFSStore::NoteNoRoomLocked(Disk& disk)
{
    // Room made on it is looked for from now on, against what the medium has now.
    disk.roomSeen = 0;
    // mediumFull records whether the medium itself had less than kRoomStep free when the write
    // failed. Waiters on m_checkWake are woken so that they begin watching.
    disk.mediumFull = MediumRoom(disk.root, &disk.roomSeen) && disk.roomSeen < kRoomStep;
    m_checkWake.notify_all();
}

void LxFSStore::WatchRoomLocked(Disk& disk)
{
    uint64_t room = 0;
    if (!MediumRoom(disk.root, &room))
        return;
    // Room must grow by at least kRoomStep above the lowest level seen. A drop lowers roomSeen, so
    // later growth is measured from the low point. Example: with roomSeen R, a reading of R +
    // kRoomStep − 1 does nothing, and a reading below R becomes the new roomSeen.
    if (room < disk.roomSeen + kRoomStep) {
        disk.roomSeen = std::min(disk.roomSeen, room);
        return;
    }
    disk.roomSeen = room;
    // Recordings deleted free their blocks; other files deleted, room for the recordings.
    if (disk.full) {
        DropGoneLocked(disk);
        ClearFullIfFreeLocked(disk, "a block is free again");
    }
    // A medium that had room when a write failed for want of it says nothing by its free space.
    if (!disk.mediumFull || (disk.indexFault != LXFS_EFULL && disk.dataFault != LXFS_EFULL))
        return;
    // The index reaching the medium is a write that worked: the recordings are tried at once, not after the
    // failures' back-off.
    if (SaveLocked(disk) == LXFS_OK && disk.dataFault == LXFS_EFULL) {
        disk.dataFault = 0;
        disk.retryMs = 0;
        NoteStateLocked(disk, "room on the medium again");
    } else if (disk.dataFault == LXFS_EFULL) {
        // The save did not work, but the recording fault's next try is brought forward to now.
        disk.retryAt = std::chrono::steady_clock::now();
    }
}

// Clears the full state when overwrite is on, because old blocks can be reused, or when
// FindFreeLocked finds a free block.
void LxFSStore::ClearFullIfFreeLocked(Disk& disk, const char* why)
{
    uint32_t block = 0;
    if (!disk.full || !(m_overwrite || FindFreeLocked(disk, &block)))
        return;
    disk.full = false;
    NoteStateLocked(disk, why);
}

// Records that the ticket's stream writes on disk at ticket.block, first removing it from every
// other disk, so a stream is listed on at most one disk. Nothing is noted when the same block is
// already recorded.
void LxFSStore::NoteWriterLocked(Disk& disk, const LxFSTicket& ticket)
{
    const uint32_t key = StreamKey(ticket.record.channel, ticket.record.stream);
    for (auto& d : m_disks) {
        if (d.get() != &disk && d->writers.erase(key))
            NoteStateLocked(*d, "its streams moved to another disk");
    }
    const auto it = disk.writers.find(key);
    if (it != disk.writers.end() && it->second == ticket.block)
        return;
    disk.writers[key] = ticket.block;
    NoteStateLocked(disk, "a stream writes on it");
}

void LxFSStore::DropWriterLocked(uint16_t channel, uint8_t stream, const char* why)
{
    const uint32_t key = StreamKey(channel, stream);
    for (auto& d : m_disks)
        if (d->writers.erase(key))
            NoteStateLocked(*d, why);
}

void LxFSStore::EndStream(uint16_t channel, uint8_t stream)
{
    std::lock_guard<std::mutex> g(m_lock);
    DropWriterLocked(channel, stream, "a stream ended");
}

std::vector<LxFSWriter> LxFSStore::Writers() const
{
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<LxFSWriter> out;
    for (const auto& d : m_disks) {
        for (const auto& w : d->writers) {
            LxFSWriter writer;
            // Writers decodes the key with the channel above bit 8 and the stream in the low byte.
            writer.channel = static_cast<uint16_t>(w.first >> 8);
            writer.stream = static_cast<uint8_t>(w.first & 0xff);
            writer.diskId = d->id;
            writer.block = w.second;
            out.push_back(writer);
        }
    }
    return out;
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

// A file begun before the fault may still have had its bytes fit; only a later one shows that writes work again.
void LxFSStore::ClearDataFaultLocked(Disk& disk, const LxFSTicket& ticket)
{
    // dataFaultSerial is the next serial at the time of the fault. Example: with a fault at
    // nextSerial 50, a ticket with serial 49 that completes leaves the fault set, while serial 50
    // clears it.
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
    // A ticket from an older generation, issued before a format or rebuild, no longer concerns
    // this disk's state.
    if (!d || d->generation != ticket.generation)
        return;
    // err is an errno value; LxFSWriteErrorCode maps it to the store's fault code.
    const int fault = LxFSWriteErrorCode(err);
    if (fault == LXFS_EFULL && d->dataFault != fault)
        NoteNoRoomLocked(*d);
    d->dataFault = fault;
    d->dataFaultSerial = d->index.nextSerial;
    // Same doubling back-off as SaveLocked, on the same retryMs.
    d->retryMs = d->retryMs ? std::min(d->retryMs * 2, kLastRetryMs) : kFirstRetryMs;
    d->retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(d->retryMs);
    // The stream no longer writes; this disk's state is told once, with both changes.
    d->writers.erase(StreamKey(ticket.record.channel, ticket.record.stream));
    // Because the key was erased from this disk first, DropWriterLocked only notes other disks,
    // and this disk gets the single NoteStateLocked below.
    DropWriterLocked(ticket.record.channel, ticket.record.stream, "a stream's write failed on another disk");
    NoteStateLocked(*d, ticket.path + ": " + strerror(err));
}
