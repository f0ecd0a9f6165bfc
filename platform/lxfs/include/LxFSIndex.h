#pragma once

// "index.bin", the root file of a recorder disk. Version 1, every integer little-endian:
//
//   header   magic "NLXFSIDX" (8) | u16 version | u16 flags | u32 state | u64 total bytes | u64 block bytes
//            | u32 clusters per block | u32 block count | u32 record count | u32 next serial | 16 bytes disk id
//            | i64 format time (ms since 1970 UTC) | u16 name length (at most 64) | name (UTF-8)
//   blocks   block count times: u32 index | u32 state | u16 clusters used | u16 channel | u8 stream
//            | u8 media type | u16 record type | i64 start ms | i64 end ms | u32 recorded seconds | u32 files
//            | u32 frames | u64 bytes used | u8 CUID length (at most 63) | CUID
//   records  record count times: u32 serial | u32 block | u16 channel | u8 stream | u8 media type
//            | u16 record type | u8 video codec | u8 audio codec | u16 width | u16 height | u16 frame rate
//            | u32 bit rate (kbit/s) | i64 start ms | i64 end ms | u64 size | u32 frames
//            | u8 CUID length (at most 63) | CUID | u8 file name length (at most 127) | file name
//   trailer  u32 CRC-32 (IEEE) of every byte before it
//
// Times are milliseconds since 1970-01-01 UTC. Channels and streams count from 0. A recorded file lives at
// <disk root>/LXFS_REC_FOLDER/b<block, 4 digits>/<file name>; file names are plain names ending in ".orv".
// The file is replaced atomically (written beside, synced, renamed), so a crash leaves the old or the new one.
// Header flags: LXFS_INDEX_FORMATTING while a format is under way (the new index is written first, then the previous
// format's recordings are removed): files the index does not list are then leftovers, removed and never entered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t LXFS_INDEX_VERSION = 1;
constexpr const char* LXFS_INDEX_NAME = "index.bin";
constexpr const char* LXFS_REC_FOLDER = "nelta_rec";
constexpr size_t LXFS_MAX_NAME = 64;
constexpr size_t LXFS_MAX_CUID = 63;
constexpr size_t LXFS_MAX_FILE_NAME = 127;
constexpr uint16_t LXFS_INDEX_FORMATTING = 0x1;

// Disk state word (bits as the disk-status dialog shows them).
constexpr uint32_t LXFS_DISK_MOUNTED = 0x1;
constexpr uint32_t LXFS_DISK_FORMATTED = 0x2;
constexpr uint32_t LXFS_DISK_READY = 0x4;
constexpr uint32_t LXFS_DISK_READING = 0x8;
constexpr uint32_t LXFS_DISK_WRITING = 0x10;
constexpr uint32_t LXFS_DISK_SLEEP = 0x20;
constexpr uint32_t LXFS_DISK_FULL = 0x40;
constexpr uint32_t LXFS_DISK_ERROR = 0x80;
constexpr uint32_t LXFS_DISK_OPENING = 0x200;
constexpr uint32_t LXFS_DISK_CLOSED = 0x400;
constexpr uint32_t LXFS_DISK_OBSOLETE = 0x800;

// Block state word.
constexpr uint32_t LXFS_BLOCK_USED = 0x1;
constexpr uint32_t LXFS_BLOCK_ACTIVE = 0x10;

constexpr int LXFS_OK = 0;
constexpr int LXFS_EFAIL = -1;
constexpr int LXFS_EARG = -4;
constexpr int LXFS_EIO = -5;
constexpr int LXFS_EFORMAT = -6;
constexpr int LXFS_EBUSY = -7;
constexpr int LXFS_ENOTFOUND = -9;
constexpr int LXFS_EVERSION = -11;
constexpr int LXFS_EFULL = -22;

struct LxFSIndexBlock {
    uint32_t index = 0;
    uint32_t state = 0;
    uint16_t clustersUsed = 0;
    uint16_t channel = 0;
    uint8_t stream = 0;
    uint8_t mediaType = 0;
    uint16_t recordType = 0;
    int64_t startMs = 0;
    int64_t endMs = 0;
    uint32_t recordedSeconds = 0;
    uint32_t files = 0;
    uint32_t frames = 0;
    uint64_t bytesUsed = 0;
    std::string cuid;
};

struct LxFSIndexRecord {
    uint32_t serial = 0;
    uint32_t block = 0;
    uint16_t channel = 0;
    uint8_t stream = 0;
    uint8_t mediaType = 1;
    uint16_t recordType = 0;
    uint8_t codev = 0;
    uint8_t codea = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t frameRate = 0;
    uint32_t bitRate = 0;
    int64_t startMs = 0;
    int64_t endMs = 0;
    uint64_t size = 0;
    uint32_t frames = 0;
    std::string cuid;
    std::string fileName;
};

struct LxFSIndex {
    uint16_t version = LXFS_INDEX_VERSION;
    uint16_t flags = 0;
    uint32_t state = 0;
    uint64_t totalBytes = 0;
    uint64_t blockBytes = 0;
    uint32_t clustersPerBlock = 256;
    uint32_t nextSerial = 1;
    uint8_t diskId[16] = {};
    int64_t formatTimeMs = 0;
    std::string name;
    std::vector<LxFSIndexBlock> blocks;
    std::vector<LxFSIndexRecord> records;

    uint64_t UsedBytes() const;
};

// Parses index.bin bytes; on failure returns LXFS_EFORMAT (damaged) or LXFS_EVERSION and leaves *out untouched.
int LxFSIndexParse(const uint8_t* data, size_t size, LxFSIndex* out);
// Serializes; LXFS_EARG when a field breaks the limits above.
int LxFSIndexSerialize(const LxFSIndex& index, std::vector<uint8_t>* out);
int LxFSIndexLoad(const std::string& path, LxFSIndex* out);
// The bytes of an index file (LXFS_EFORMAT when it is no regular file or far too large for one).
int LxFSReadIndexFile(const std::string& path, std::vector<uint8_t>* data);
// What a damaged index.bin still tells of its disk: the header fields (no blocks, no records) when they agree with
// each other (block count = total / block bytes); LXFS_EFORMAT when they do not.
int LxFSIndexSalvageHeader(const uint8_t* data, size_t size, LxFSIndex* out);
// Writes bytes to path through a synced temporary beside it and a rename. LXFS_EFULL when the medium has no room,
// LXFS_EIO for any other failure; error (if given) receives the reason instead of the log.
int LxFSWriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error = nullptr);
// Atomic replace of path.
int LxFSIndexSave(const std::string& path, const LxFSIndex& index, std::string* error = nullptr);
// LXFS_EFULL for an errno that says the medium has no room (ENOSPC, EDQUOT), else LXFS_EIO.
int LxFSWriteErrorCode(int err);
// A file name the index accepts: a plain name ending in ".orv".
bool LxFSIsValidFileName(const std::string& name);
// A block's record type from the record type of the files that fill it: files count 0 schedule, 1 event, 4 manual;
// blocks count 1 schedule, 2 event, 16 manual, as a stream's recording state does.
uint16_t LxFSBlockRecordType(uint16_t fileRecordType);
// The trailer checksum (CRC-32, IEEE).
uint32_t LxFSIndexCrc(const uint8_t* data, size_t size);
// Path of a record's file under a disk root.
std::string LxFSRecordPath(const std::string& root, const LxFSIndexRecord& record);
std::string LxFSBlockFolder(const std::string& root, uint32_t block);
