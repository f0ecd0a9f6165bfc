#pragma once

#include "ILxCallback.h"
#include "ILxSignal.h"
#include "LxCoreDefs.h"
#include "PlayerCore.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLxFileDesc;
class CLxFileDescList;

namespace lxcore
{

struct TaskObject;

// Brings a stream that dropped back: the player reopens it after a growing wait until the caller stops,
// closes or reopens the player.
struct StreamKeeper {
    std::mutex m;
    std::condition_variable cv;
    std::string url;
    bool live = false;       // the player holds one stream URL
    bool up = false;         // the stream played since the caller started it
    bool waiting = false;    // lost; reopened at due
    bool cleared = false;    // the lost stream's picture is taken off the view
    bool connecting = false; // reopened, its login not yet heard
    int attempt = 0;         // reconnects since the stream last played steadily
    int lastError = 0;
    std::chrono::steady_clock::time_point due;
    std::chrono::steady_clock::time_point upSince;
    unsigned generation = 0;
    bool quit = false;
    std::thread thread;
    // One Stop or Start of the core at a time: the keeper's or the caller's.
    std::mutex op;

    ~StreamKeeper();
    // Ends the keeper's thread; no reconnect is scheduled after it.
    void Quit();
};

// What a player handle points to.
struct PlayerObject {
    std::unique_ptr<PlayerCore> core;
    ILxSignal stream;
    ILxSignal draw;
    std::mutex drawLock;
    struct DrawFn {
        void* context;
        LxCallbackFn fn;
        std::unique_ptr<ILxCallback> callback;
    };
    std::vector<DrawFn> drawFns;
    LXHANDLE task = nullptr;
    // After core: it is stopped (and its thread joined) before the core goes.
    StreamKeeper keeper;
};

std::shared_ptr<PlayerObject> FindPlayer(LXHANDLE handle);
// Every live player handle (for the engine's invalidate).
std::vector<LXHANDLE> AllPlayers();

// Descriptors to play items; LXERR_* when none can be played.
int BuildItems(CLxFileDescList* files, std::vector<PlayItem>* items);
int ItemFromDesc(const CLxFileDesc& desc, PlayItem* item);

} // namespace lxcore
