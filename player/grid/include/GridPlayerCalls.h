#pragma once

#include "ILxCallback.h"
#include "LxCoreDefs.h"

namespace INFRA
{

// The player calls a cell and its panel make. They go through this table so that a test can see
// which calls a cell makes and in what order; the program never changes it.
struct GridPlayerCalls {
    int (*getState)(LXHANDLE player, unsigned* state);
    int (*refresh)(LXHANDLE player, LXHANDLE window, int flags);
    int (*stop)(LXHANDLE player);
    int (*close)(LXHANDLE player);
    int (*detachDraw)(LXHANDLE player, void* context, LxCallbackFn fn);
    int (*detachDrawObject)(LXHANDLE player, CLxObject* receiver, LxSignalProc member);
    int (*destroy)(LXHANDLE player);
};

// The table in use; starts with the media engine's functions.
GridPlayerCalls& GridPlayer();
// The media engine's functions.
const GridPlayerCalls& EnginePlayerCalls();

} // namespace INFRA
