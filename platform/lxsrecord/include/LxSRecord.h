#pragma once

// The record-server engine: records the channels of its settings file onto the recorder disks and
// answers information queries about disks, channels, streams, blocks and recorded files.
//
// Settings: "dalixengine.ini" beside the executable (LxSRSetConfigFile names another), in INI format:
//   [engine]   listen = address the service port binds to (default 0.0.0.0)
//              security = folder the imported security file is kept in (default "security" beside the file)
//              file_seconds = length of one recorded file (default 60)
//   [disks]    size = N, then 1\path, 2\path, ...: folders that are recorder disks (relative to the file)
//              block_mb = size of a disk block in MiB when a disk is formatted (default 64)
//              capacity_mb = space a folder disk offers when formatted (default: its free space, at most 1 TiB)
//   [channels] size = N, then for each i: i\cuid, i\name, i\main, i\sub (stream sources: a file path or a
//              stream URL; a local file plays in a loop), i\record (record type: 0 schedule, 1 event, 4 manual)
//
// The service port only holds the port and accepts connections, which it closes: no client protocol is served.
// Disk-record URLs of found files open through LxFSStore::ResolveRecordUri (LxFSStore.h).
//
// Every call is safe from any thread, before LxSRStart and after LxSRStop. Information calls take a device URL
// (null, "" or "local" for this machine), create a new INeltaList through their out pointer when it holds null
// (else append to the list found there) and wait at most timeoutMs for the engine.

#include "LxBase.h"
#include "LxFS.h"
#include "LxFSBase.h"
#include "NeltaCore.h"

#include <cstdint>

constexpr int LXSR_OK = 0;
constexpr int LXSR_EFAIL = -1;
constexpr int LXSR_ENOTINIT = -2;
constexpr int LXSR_EARG = -4;
constexpr int LXSR_EIO = -5;
constexpr int LXSR_EBUSY = -7;
constexpr int LXSR_ENOTFOUND = -9;
constexpr int LXSR_EADDRINUSE = -10;
constexpr int LXSR_EDENIED = -13;

// Kinds of the engine's records (INeltaData::GetObjectID).
constexpr unsigned LXSR_OBJ_DISK = 1894;
constexpr unsigned LXSR_OBJ_BLOCK = 1895;
constexpr unsigned LXSR_OBJ_FILE = 1896;
constexpr unsigned LXSR_OBJ_STREAM = 1897;
constexpr unsigned LXSR_OBJ_CHANNEL = 1898;
constexpr unsigned LXSR_OBJ_DISKFORMAT = 1899;

// Recording states of a stream (tag_STMDATA::state) and record types of files.
constexpr unsigned short LXSR_REC_IDLE = 0;
constexpr unsigned short LXSR_REC_SCHEDULE = 1;
constexpr unsigned short LXSR_REC_EVENT = 2;
constexpr unsigned short LXSR_REC_MANUAL = 16;

// Codec codes of streams and files.
constexpr uint8_t LXSR_CODEC_H264 = 1;
constexpr uint8_t LXSR_CODEC_H265 = 2;
constexpr uint8_t LXSR_CODEC_PCMA = 4;
constexpr uint8_t LXSR_CODEC_PCMU = 5;

// A recorder disk. GetID is the disk number: stable while the process runs, never reused for another disk.
class IDalixDiskInfo : public INeltaData
{
public:
    virtual CLxFSDiskInfo& GetInfo() = 0;

protected:
    using INeltaData::INeltaData;
};

// One stream of a channel. GetID: 1 main stream, 2 sub stream.
class IDalixStreamInfo : public INeltaData
{
public:
    struct tag_STMDATA {
        uint16_t state; // LXSR_REC_*
        uint8_t codev;  // video codec code
        uint8_t codea;  // audio codec code
        uint16_t width;
        uint16_t height;
        uint16_t reserved;
        uint16_t frameRate;
        uint32_t bitRate; // kbit/s
        uint32_t frames;  // frames recorded since start
        uint32_t reserved2;
    };

    virtual tag_STMDATA& GetData() = 0;

protected:
    using INeltaData::INeltaData;
};

// One recording channel of the engine. GetID: the channel number, counted from 1.
class IDalixChanInfo : public INeltaData
{
public:
    virtual const char* GetCUID() const = 0;
    virtual const char* GetName() const = 0;
    virtual unsigned GetStreamNum() const = 0;
    // The stream at index (0 main, 1 sub), owned by the channel record; null when out of range.
    virtual IDalixStreamInfo* GetStreamInfo(unsigned index) = 0;

protected:
    using INeltaData::INeltaData;
};

// One block of a disk. GetID: the block index.
class IDalixBlockInfo : public INeltaData
{
public:
    virtual CLxFSBlockInfo& GetInfo() = 0;

protected:
    using INeltaData::INeltaData;
};

// One recorded file. GetID: its serial number on its disk.
class IDalixFileInfoAV : public INeltaData
{
public:
    virtual tag_LXFILEAVINFO& GetInfo() = 0;
    // UTF-8 file name (no folder) and the engine URL that opens the recording.
    virtual const char* GetFileName() const = 0;
    virtual const char* GetURI() const = 0;

protected:
    using INeltaData::INeltaData;
};

// A format request: SetID with the disk number (IDalixDiskInfo::GetID), SetAccess(0).
class IDalixDiskFormat : public INeltaData
{
public:
    static IDalixDiskFormat* CreateObject();
    virtual void SetAccess(int access) = 0;
    virtual int GetAccess() const = 0;

protected:
    using INeltaData::INeltaData;
};

// Reads the settings and opens the file system; called once at start-up (again after LxSRInvalidate).
int LxSRInitialize();
// Reads the settings from this file instead of the one beside the executable (before LxSRInitialize).
void LxSRSetConfigFile(const char* path);
// Binds the service port and starts recording the channels; LXSR_EADDRINUSE when the port cannot be bound.
int LxSRStart(unsigned short port);
// The port bound by LxSRStart, 0 when stopped.
unsigned short LxSRGetPort();
int LxSRStop();
// Stops everything and frees the engine.
int LxSRInvalidate();

// Disk rows: a formatted disk that cannot take recordings has LXFS_DISK_FULL (no room on the medium, or no free
// block with overwriting off) or LXFS_DISK_ERROR (read-only, I/O error) in its state; a damaged index shows
// LXFS_DISK_ERROR without LXFS_DISK_FORMATTED. LXFS_DISK_WRITING says streams still write on it (they stop one by
// one); without it, recording on the disk has stopped. Recording resumes by itself once writes work again; a full
// disk is watched for room, which is tried at once.
int LxSRGetDiskInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs);
// This machine's count of disk state changes the engine met by itself (a write failed, writes work again, a disk
// filled up, recordings deleted behind its back were dropped from the index): a console that sees it change
// refreshes its disk tables. Cheap enough to ask every second.
unsigned LxSRGetDiskStateChanges();
// A stream's state is recording while it writes on a disk (LxFSStore::Writers), idle otherwise; blocks
// (LxSRGetBlockInfo) are active while a stream writes in them.
int LxSRGetChanInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs);
// Rows are INeltaText records, one CUID each.
int LxSRGetCUIDInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs);
int LxSRGetBlockInfo(const char* url, unsigned diskId, unsigned flags, INeltaList** out, unsigned timeoutMs);
int LxSRGetFileInfo(const char* url, ILxFSSearchParam* param, INeltaList** out, unsigned timeoutMs);
// Formats the disk named by the request's ID; *answer (if given) receives null: the disk tables show the result.
int LxSRFormatDisk(const char* url, IDalixDiskFormat* request, INeltaData** answer, unsigned timeoutMs);
// Validates the security file and keeps a copy, owner-only, in the engine's security folder.
int LxSRImportSecurityFile(const char* path);
// Appends one IDalixFileInfoAV row per descriptor.
int LxSRFileDesc2DalixFileInfo(CLxFileDescList* list, INeltaList* out);
