#pragma once

#include "CLxGuard.h"
#include "CLxList.h"
#include "CLxMessage.h"
#include "CLxMutex.h"
#include "CLxObject.h"
#include "CLxString.h"
#include "CLxThread.h"
#include "CLxTime.h"
#include "CLxTimeout.h"
#include "CLxUrl.h"
#include "CLxXmlNode.h"
#include "ILxCallback.h"
#include "ILxSignal.h"

// printf-style line to the program's debug log (NeltaDebug.h, which defines it) as a warning; returns
// the length of the text.
int LxPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void LxSleepMS(unsigned ms);
