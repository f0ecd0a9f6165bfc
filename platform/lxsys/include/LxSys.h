#pragma once

#include "LxSysAutostart.h"
#include "LxSysFiles.h"
#include "LxSysNetwork.h"
#include "LxSysSessionEnd.h"
#include "LxSysShell.h"
#include "LxSysWriteFailure.h"
