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

// printf-style line to stderr; returns the number of bytes written.
int LxPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void LxSleepMS(unsigned ms);
