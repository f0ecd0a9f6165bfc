/*
 * Builds the engine's player functions into a read-only table once. GridPlayer returns a separate
 * writable copy taken from that table on first use, so entries replaced in the copy leave
 * EnginePlayerCalls unchanged.
 */
#include "GridPlayerCalls.h"

#include "LxPlayer.h"

namespace INFRA
{

const GridPlayerCalls& EnginePlayerCalls()
{
    // The casts select the overload of LxPlayerGetState and of LxPlayerDetachDraw whose signature
    // matches each slot. The two detach slots take different overloads of the same engine
    // function.
    static const GridPlayerCalls engine = {
        static_cast<int (*)(LXHANDLE, unsigned*)>(&LxPlayerGetState),
        &LxPlayerRefresh,
        &LxPlayerStop,
        &LxPlayerClose,
        static_cast<int (*)(LXHANDLE, void*, LxCallbackFn)>(&LxPlayerDetachDraw),
        static_cast<int (*)(LXHANDLE, CLxObject*, LxSignalProc)>(&LxPlayerDetachDraw),
        &LxPlayerDelete,
    };
    return engine;
}

GridPlayerCalls& GridPlayer()
{
    // The copy is made once, at the first call, from the engine table.
    static GridPlayerCalls calls = EnginePlayerCalls();
    return calls;
}

} // namespace INFRA
