#pragma once

class CLxFileDesc;

// Payload of LXEVENT_FILE_CHANGED: the file of its list a player (or panel view) now plays; of
// LXEVENT_FILE_FAILED: a file that cannot play, with the code, the cause (LXFAIL_*) and FFmpeg's reason. Valid only
// during the call. A file is told once per opened list: passes over it later skip it quietly until it changes.
class CLxPlayFileEvent
{
public:
    CLxFileDesc* fileDesc = nullptr;
    int fileIndex = -1;
    int error = 0;
    int cause = 0;
    const char* reason = nullptr;
};
