#pragma once

#include <atomic>
#include <mutex>

// The management server's handle while one exists, whether it serves, and whether the client tables are
// set up. The window owns it and hands it to its pages; the exit worker holds a reference of its own.
struct ServerState {
    std::atomic<void*> handle{nullptr};
    std::atomic<bool> running{false};
    // Held while a thread other than the GUI thread may release the handle, and by GUI code reading it then.
    std::mutex handleMutex;
    // GUI thread only.
    bool clientTablesReady = false;

    // Stops and releases the server, once, whoever calls first.
    void StopAndRelease();
};
