#pragma once

// Media and disk search of the recording file system.
//   media search root "lxfs://localhost/media": every recorder disk known to this machine;
//   disk search root "lxfs://local/": lists the recorder disks (each listed name is the disk's root folder).
// Results are CLxFileDesc records whose URI is a disk-record URL:
//   "lxfs://local/disk=<disk name>&path=<disk id, 32 hex digits>&filename=<block>_<serial>_<record
//   type>_<channel>_<stream>_<media type>"
// (channel and stream counted from 0), which the player engine opens. The disk id, not a folder, names the disk,
// so that a URL keeps finding its disk wherever that is mounted.
//
// Codes: 0 success, -3 no more results, -4 bad argument, -9 unknown root or disk, -1 other failure.

#include "CLxList.h"
#include "LxFSBase.h"

constexpr int LXSEARCH_OK = 0;
constexpr int LXSEARCH_EFAIL = -1;
constexpr int LXSEARCH_END = -3;
constexpr int LXSEARCH_EARG = -4;
constexpr int LXSEARCH_ENOTFOUND = -9;

// Opens a media search; the matching records are fixed when the search is created.
int LxMediaSearchCreate(void** handle, const char* url, ILxFSSearchParam* param, unsigned flag, unsigned reserved);
// Appends at most count descriptors to list; 0 while it delivered some, -3 once nothing is left.
int LxMediaSearchNext(void* handle, CLxFileDescList* list, int count);
int LxMediaSearchDelete(void* handle);
// Searches one disk (its name or root folder) in one call: 0 with results, -3 without.
int LxMediaSearch(const char* disk, ILxFSSearchParam* param, CLxFileDescList* list, unsigned flag, unsigned reserved1,
                  unsigned reserved2);

// Disk search: the output list receives each disk's name as a new 8-bit text (char*, freed by the list).
int LxDiskSearchCreate(void** handle, const char* url, CLxList* list);
int LxDiskSearch(void* handle, CLxList* list);
int LxDiskSearchDelete(void* handle);
// The recorder disks under url whose index cannot be read (damaged or of an unknown version): each one's root
// folder as a new 8-bit text (char*, freed by the list). They are not in the disk search and cannot be searched.
int LxDiskSearchDamaged(const char* url, CLxList* list);
