/*
 * Blocks the calling thread for at least the given milliseconds.
 */
#include "LxBase.h"

#include <chrono>
#include <thread>

void LxSleepMS(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
