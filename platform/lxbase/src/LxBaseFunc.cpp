#include "LxBase.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

int LxPrintf(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

void LxSleepMS(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
