#pragma once

#include "ILxCallback.h"
#include "ILxSignal.h"
#include "LxCoreDefs.h"
#include "PlayerCore.h"
#include "StreamKeeper.h"

#include <memory>
#include <mutex>
#include <vector>

class CLxFileDesc;
class CLxFileDescList;

namespace lxcore
{

struct TaskObject;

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
    std::unique_ptr<StreamKeeper> keeper;
};

std::shared_ptr<PlayerObject> FindPlayer(LXHANDLE handle);
// Every live player handle (for the engine's invalidate).
std::vector<LXHANDLE> AllPlayers();

// Descriptors to play items; LXERR_* when none can be played.
int BuildItems(CLxFileDescList* files, std::vector<PlayItem>* items);
int ItemFromDesc(const CLxFileDesc& desc, PlayItem* item);

} // namespace lxcore
