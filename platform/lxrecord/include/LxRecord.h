#pragma once

// Descriptors of local recordings (.orv, .avi, .mp4).

#include "LxFSBase.h"

// Completes every descriptor whose URI reads a local recording ("filer://local/type=rec&format=..&filename=<path>"):
// start and end time, length in bytes, picture size, codecs and frame rate, read from the file through libavformat.
// Returns 0 when every such descriptor was filled, else the last negative code (the others are still filled).
int LxRecordGetFileDesc(CLxFileDescList* list);
