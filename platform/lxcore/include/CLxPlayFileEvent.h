#pragma once

class CLxFileDesc;

// Payload of LXEVENT_FILE_CHANGED: the file of its list a player (or panel view) now plays.
// Valid only during the call.
class CLxPlayFileEvent
{
public:
    CLxFileDesc* fileDesc = nullptr;
    int fileIndex = -1;
};
