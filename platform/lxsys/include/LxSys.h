#pragma once

#include "LxSysAutostart.h"
#include "LxSysFiles.h"
#include "LxSysNetwork.h"
#include "LxSysShell.h"
