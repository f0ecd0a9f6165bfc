#include "CLxMutex.h"

#include <chrono>

int CLxMutex::Enter(unsigned ms)
{
    if (ms == LX_INFINITE) {
        m_mutex.lock();
        return 0;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(ms)) ? 0 : -1;
}

void CLxMutex::Leave()
{
    m_mutex.unlock();
}
