/*
 * Stops and releases the shared server handle once, then marks the server not running.
 */
#include "ServerState.h"

#include "LxSServer.h"

void ServerState::StopAndRelease()
{
    std::lock_guard<std::mutex> lock(handleMutex);
    if (void* server = handle.exchange(nullptr)) {
        LxSStopServer(server);
        LxSReleaseServer(server);
    }
    running = false;
}
