#pragma once

// The recorder disks of this machine, as one process sees them: the folders listed in the engine settings file
// ("[disks]", see LxSRecord.h) and the mounted volumes with an index.bin at their root. Thread-safe.
// A process that records (LxFSStore::Start) owns the indexes of the disks it writes; a process that only reads
// (the player) reloads an index whenever the file changed.

#include "LxFSConfig.h"
#include "LxFSIndex.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

struct LxOrvProbe;

struct LxFSDiskState {
    unsigned id = 0;         // disk number: stable for the life of the process
    std::string root;        // the disk's folder
    std::string name;        // name kept in index.bin, else the folder's last component
    uint32_t state = 0;      // LXFS_DISK_*
    uint32_t type = 0;       // 1 folder listed in the settings, 2 mounted volume
    uint64_t totalBytes = 0; // 0 while unformatted or damaged; at most what the medium holds
    uint64_t usedBytes = 0;  // what of totalBytes is not free for recording, on the medium or in the index
    uint32_t blockCount = 0;
    uint32_t recordCount = 0;
};

// A search over recorded files.
struct LxFSQuery {
    int64_t startMs = 0; // files that overlap [startMs, endMs]
    int64_t endMs = INT64_MAX;
    bool masksSet = false;                 // false: every channel
    uint64_t channelMask[8] = {};          // per stream; bit i = channel i (counted from 0)
    int stream = -1;                       // -1 any stream
    uint32_t recordTypeMask = 0xffffffffu; // bit n = record type n
    int mediaType = 0;                     // 0 any
    std::vector<std::string> cuids;        // empty: any
};

// The disk a found file lies on; shared by every file found on it.
struct LxFSDiskRef {
    unsigned diskId = 0;
    std::string diskName;
    std::string root;
    std::string diskKey; // the disk's id in hex: names the disk in record URLs
};

struct LxFSFound {
    std::shared_ptr<const LxFSDiskRef> disk;
    LxFSIndexRecord record;
};

// What a disk-record URL names.
struct LxFSRecordRef {
    std::string diskName;
    std::string diskKey;
    uint32_t block = 0;
    uint32_t serial = 0;
    uint32_t recordType = 0;
    uint32_t channel = 0;
    uint32_t stream = 0;
    uint32_t mediaType = 0;
};

// Description of a file about to be recorded.
struct LxFSNewFile {
    uint16_t channel = 0;
    uint8_t stream = 0;
    uint16_t recordType = 0;
    std::string cuid;
};

// A stream that writes on a disk: data of its latest file reached the disk (LxFSStore::Grow or CommitFile), and the
// stream has neither failed nor ended since.
struct LxFSWriter {
    uint16_t channel = 0;
    uint8_t stream = 0;
    unsigned diskId = 0;
    uint32_t block = 0; // the block its latest file lies in
};

// A file being written: where, and what was reserved for it.
struct LxFSTicket {
    unsigned diskId = 0;
    uint32_t block = 0;
    uint32_t serial = 0;
    unsigned generation = 0;
    std::string path;
    LxFSIndexRecord record;
};

class LxFSStore
{
public:
    static LxFSStore& Instance();

    // Settings file to read the disk list from (empty: "dalixengine.ini" beside the executable).
    void SetConfigFile(const std::string& path);
    std::string ConfigFile() const;
    // Disk folders named elsewhere (the player engine's configuration file), listed beside the settings file's.
    void SetExtraDiskFolders(const std::vector<std::string>& folders);
    // True when a settings file exists or a mounted recorder disk is present.
    bool HasFileSystem();

    void SetClustersPerBlock(uint32_t clusters);
    void SetOverwriteWhenFull(bool overwrite);
    bool OverwriteWhenFull() const;

    // Opens the disks for writing (the record server) and closes them again. Start reconciles each disk with its
    // block folders: records whose file is gone are dropped and the blocks recounted; files the index does not
    // list are probed and entered (what cannot be played is removed), or removed unseen when a format was cut
    // short; a damaged index is rebuilt from the block folders, the damaged file kept as
    // "index.bin.damaged-<time>". Blocks stay with their streams across Stop and Start.
    // While started, a thread of the store looks at the block folders every interval (see DropGoneRecords).
    int Start();
    int Stop();
    bool IsStarted() const;

    // Recordings deleted behind the engine's back while it runs: records whose file is gone (its block folder or the
    // file itself) are dropped, the blocks counted again, one log line per disk, and StateChanges grows. A look is
    // cheap: one stat of each used block folder, a listing only of a folder that changed since the last look. Files
    // being written are never counted gone. Returns the number of records dropped.
    unsigned DropGoneRecords();
    // How often a started store looks (default 20 s), so that a recording gone shows within a minute.
    void SetGoneCheckInterval(std::chrono::milliseconds interval);

    // Rescans the disk list and reloads changed indexes; returns the disks ordered by number. A disk has
    // LXFS_DISK_WRITING while a stream writes on it (see LxFSWriter): one that is full or in error without it has
    // stopped taking recordings; with it, the streams still writing stop one by one.
    std::vector<LxFSDiskState> Disks();
    // written (if given) receives the blocks a stream writes in now, in the same look.
    int GetBlocks(unsigned diskId, std::vector<LxFSIndexBlock>* out, std::vector<uint32_t>* written = nullptr);
    // disk: empty for every disk, else a disk's name or root folder. Results ordered by start time.
    int Search(const LxFSQuery& query, const std::string& disk, std::vector<LxFSFound>* out);
    // Formats a known recorder disk: writes a fresh index.bin, then removes the engine's recordings. A crash at any
    // point leaves the old disk whole or the new one empty (see LXFS_INDEX_FORMATTING).
    int Format(unsigned diskId);

    // Writing, for the recorder: Begin picks a disk and block and reserves a file (LXFS_EFULL: every disk is full
    // and the policy is to stop); Grow reports its size as it grows, every byte so far having reached the disk (1:
    // the block is full, end the file; a negative code: the file is no longer wanted, drop it); Commit enters it
    // into the index. A disk that cannot be written is used only when no other disk can take the file.
    // What cannot be written to index.bin at once stays entered in memory and is written by the next save that
    // works: saves are retried with a growing interval (1 s to 30 s) while the engine runs. A disk without room is
    // watched instead: its free space is looked at four times a second, and room made on it is tried at once.
    int BeginFile(const LxFSNewFile& file, LxFSTicket* ticket);
    int Grow(const LxFSTicket& ticket, uint64_t bytes);
    int CommitFile(const LxFSTicket& ticket, const LxFSIndexRecord& record);
    void AbortFile(const LxFSTicket& ticket);
    // A write into a recording failed with errno err: its disk shows full (no room) or in error until data of a
    // file begun after the failure reaches it (Grow or Commit).
    void ReportWriteError(const LxFSTicket& ticket, int err);
    // Ends a file whose writing failed: enters what of it plays (as read back from the file) or removes it.
    int SalvageFile(const LxFSTicket& ticket);
    // A stream no longer records (its source ended, or the engine stops it): it writes on no disk any more.
    void EndStream(uint16_t channel, uint8_t stream);
    // The streams that write now, one look for all.
    std::vector<LxFSWriter> Writers() const;
    // Grows by one whenever a disk's full or error state changes by itself, the last stream writing on a full or
    // failing disk stops (or one writes on it again), or records of gone files are dropped, so that a console knows
    // when to look.
    unsigned StateChanges() const;
    // Grows by one whenever a disk's full or error state clears (in part): a writer that waits to try again after a
    // failure tries at once, so that every stream records again with the first.
    unsigned Resumes() const;

    // Disk-record URL of a found file and the way back to its file.
    static std::string BuildRecordUri(const LxFSFound& found);
    // Reads a disk-record URL without touching any disk; LXFS_EARG when it is not one.
    static int ParseRecordUri(const std::string& uri, LxFSRecordRef* ref);
    // LXFS_ENOTFOUND also when the record's file is gone: its record is dropped then (see DropGoneRecords).
    int ResolveRecordUri(const std::string& uri, std::string* path, LxFSFound* found);

    // Drops every disk and setting (tests, and the engine's invalidate).
    void Reset();

    struct Disk;

private:
    LxFSStore();
    ~LxFSStore();
    LxFSStore(const LxFSStore&) = delete;
    LxFSStore& operator=(const LxFSStore&) = delete;

    void RescanLocked();
    Disk* FindLocked(unsigned id);
    void RefreshIndexLocked(Disk& disk);
    int SaveLocked(Disk& disk);
    void RetryUnsavedLocked();
    // The disk a ticket's file still belongs to, the file no longer counted open; null (the file removed) when the
    // disk was formatted, replaced or stopped meanwhile.
    Disk* EndTicketLocked(const LxFSTicket& ticket);
    void ClearDataFaultLocked(Disk& disk, const LxFSTicket& ticket);
    void NoteStateLocked(Disk& disk, const std::string& reason);
    // The stream of ticket writes on its disk (its data reached it); it writes on no other.
    void NoteWriterLocked(Disk& disk, const LxFSTicket& ticket);
    void DropWriterLocked(uint16_t channel, uint8_t stream, const char* why);
    // A disk without room: its free space is looked at, and room made on it (recordings or other files deleted) is
    // tried at once.
    void WatchRoomLocked(Disk& disk);
    // A write failed for want of room: what the medium has now is what room made on it is measured against.
    void NoteNoRoomLocked(Disk& disk);
    // A disk marked full for want of a free block takes recordings again once one is free (or overwriting is on).
    void ClearFullIfFreeLocked(Disk& disk, const char* why);
    struct Reclaimed {
        LxFSIndexBlock block;
        std::vector<LxFSIndexRecord> records;
    };
    // Enters a file of a block folder as far as it plays (probe: what LxOrvProbeFile read, result its code);
    // serials (if given) holds the serials in use. False when nothing of it plays.
    bool EnterProbedLocked(Disk& disk, const std::string& name, uint32_t block, int result, const LxOrvProbe& probe,
                           std::unordered_set<uint32_t>* serials, LxFSIndexRecord* entered);
    int BeginFileLocked(const LxFSNewFile& file, LxFSTicket* ticket);
    bool FindActiveLocked(Disk& disk, const LxFSNewFile& file, uint32_t* block);
    bool FindFreeLocked(Disk& disk, uint32_t* block);
    int ReclaimOldestLocked(Disk& disk, uint32_t* block, Reclaimed* undo);
    bool PickLocked(const std::vector<Disk*>& disks, const LxFSNewFile& file, Disk** disk, uint32_t* block,
                    Reclaimed* undo, bool* reclaimed);
    // freedBytes: what the format removes, which the new index may count as free.
    void FreshIndexLocked(const Disk& disk, const LxFSConfig& cfg, uint64_t freedBytes, LxFSIndex* out);
    bool SealStaleBlocksLocked(Disk& disk, const LxFSConfig& cfg);
    struct Recovery {
        unsigned entered = 0;
        unsigned removed = 0;
        unsigned outside = 0;
        unsigned dropped = 0;   // records whose file is gone
        unsigned leftovers = 0; // files of a format cut short, removed
        bool recounted = false;
        int64_t ms = 0;
        bool Changed() const { return entered || removed || dropped || leftovers || recounted; }
    };
    Recovery RecoverLocked(Disk& disk);
    bool RebuildLocked(Disk& disk, const LxFSConfig& cfg);
    unsigned DropGoneLocked(Disk& disk);
    // Drops the records at whose indexes gone is true, then recounts, saves and tells (why: for the log line).
    void DropRecordsLocked(Disk& disk, const std::vector<bool>& gone, const char* why);
    // Tells the checker thread to end and hands it over, to be joined once the lock is released.
    std::thread TakeCheckerLocked();
    void CheckLoop();

    // Guards every member; the checker thread takes it for each look and sleeps on m_checkWake with it.
    mutable std::mutex m_lock;
    std::string m_configFile;
    std::vector<std::string> m_extraFolders;
    std::vector<std::unique_ptr<Disk>> m_disks;
    unsigned m_nextId = 1;
    uint32_t m_clusters = 256;
    bool m_overwrite = false;
    bool m_started = false;
    unsigned m_cursor = 0;
    unsigned m_stateChanges = 0;
    unsigned m_resumes = 0;
    std::thread m_checker;
    std::condition_variable m_checkWake;
    bool m_checkStop = false;
    bool m_goneLookAsked = false; // the checker looks for gone files at its next wake, not only at its interval
    std::chrono::milliseconds m_checkInterval{20000};
};
