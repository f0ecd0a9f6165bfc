#pragma once

#include "CLxFileDesc.h"
#include "CLxTime.h"

// A download or clip request that a caller lends to RecordClipDialog: the request text holds
// key=value parts joined by "&"; the dialog rewrites its "pathname=" and "format=" values.
struct ClipRequest {
    CLxFileDesc desc;
    CLxTime start;
    CLxTime end;
    char* text = nullptr;
    int format = 0;

    ClipRequest();
    ClipRequest(const ClipRequest&) = delete;
    ClipRequest& operator=(const ClipRequest&) = delete;
    ~ClipRequest();

    void Reset();
    // Stores a copy of value (null empties it) and returns the copy.
    const char* SetText(const char* value);
};
