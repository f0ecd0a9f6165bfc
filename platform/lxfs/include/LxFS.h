#pragma once

// The recording file system: recorder disks (folders or mounted volumes with an "index.bin" at their root),
// their blocks and recorded ".orv" files. LxFSIndex.h documents index.bin; LxFSStore.h is the engine-side API.

#include "LxFSConfig.h"
#include "LxFSConvert.h"
#include "LxFSIndex.h"
#include "LxFSStore.h"

// The recording file-system object the consoles drive. Every user ends with Release.
class ILxFileSystem
{
public:
    virtual int Release() = 0;
    // Clusters per block (the consoles pass 256): the granularity of a block's fill level.
    virtual int SetupFirst(int clustersPerBlock) = 0;
    // Option bits; 0 is the normal mode (none defined yet, other values are refused).
    virtual int SetupSecond(int options) = 0;
    // *overwrite: false stops recording on a full disk, true overwrites the oldest block.
    virtual int SetDiskFullPolicy(bool* overwrite) = 0;
    // Opens the disks, recovering each from a crash or a damaged index (LxFSStore::Start); Stop closes them
    // (recording stops for want of a disk).
    virtual int Start() = 0;
    virtual int Stop() = 0;

protected:
    virtual ~ILxFileSystem() = default;
};

// Hands out the file-system object (one reference), or null when this machine has no recording file system:
// no engine settings file and no mounted recorder disk. Returns 0, or a negative code with *fs null.
int LxFSGetFileSystem(ILxFileSystem** fs);
