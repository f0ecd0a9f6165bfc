#pragma once

#include "LxSysAutostart.h"
#include "LxSysNetwork.h"
#include "LxSysShell.h"
