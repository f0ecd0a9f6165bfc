#pragma once

#include "CLxFSBlockInfo.h"
#include "CLxFSDiskInfo.h"
#include "CLxFileDesc.h"
#include "CLxFileDescList.h"
#include "ILxFSSearchParam.h"
#include "tag_LXFILEAVINFO.h"

class CLxString;

// The full path of the file that a write target ("filew://local/type=...&format=F&pathname=FOLDER")
// gets for a descriptor's range: FOLDER/<source>_<start>_<end>.F, with <source> the CUID and
// channel of a disk record or the base name of a local file, times as YYYYMMDDhhmmss, and
// characters that cannot stand in a file name replaced by "_". The same inputs always give the
// same name. 0; -1 for a null argument or a target without pathname.
int LxFSFileNameBuildFile(const CLxFileDesc* desc, const char* target, const CLxTime& start, const CLxTime& end,
                          CLxString* name);
