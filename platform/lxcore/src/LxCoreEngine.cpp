#include "LxCoreEngine.h"

#include "LxCoreDefs.h"
#include "LxPlayer.h"
#include "PlayerHandles.h"

#include <cstdio>
#include <string>

namespace
{
std::string g_configFile;
}

int LxCoreInitialize(const char* configFile)
{
    g_configFile = configFile ? configFile : "";
    return LXERR_OK;
}

int LxCoreInvalidate()
{
    for (LXHANDLE p : lxcore::AllPlayers())
        LxPlayerClose(p);
    return LXERR_OK;
}
