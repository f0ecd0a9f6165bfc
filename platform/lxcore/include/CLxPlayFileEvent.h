#pragma once

class CLxFileDesc;

// Payload of LXEVENT_FILE_CHANGED: the file of its list a player (or panel view) now plays; of
// LXEVENT_FILE_FAILED: a file that cannot play, with the code and the reason. Valid only during the call.
class CLxPlayFileEvent
{
public:
    CLxFileDesc* fileDesc = nullptr;
    int fileIndex = -1;
    int error = 0;
    const char* reason = nullptr;
};
