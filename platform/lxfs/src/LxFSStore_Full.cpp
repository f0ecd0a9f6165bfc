#include "LxFSStorePrivate.h"

#include <algorithm>
#include <cstring>
#include <sys/statvfs.h>

using namespace LxFSStoreDetail;

namespace LxFSStoreDetail
{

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
