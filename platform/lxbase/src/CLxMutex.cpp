/*
 * Provides a recursive mutex with an optional timeout: the owner's thread id and a depth count let
 * the same thread Enter again, and only the Leave that brings the depth to zero unlocks.
 */
#include "CLxMutex.h"

#include <chrono>

int CLxMutex::Enter(unsigned ms)
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load() == self) {
        ++m_depth;
        return 0;
    }
    if (ms == LX_INFINITE)
        m_mutex.lock();
    else if (!m_mutex.try_lock_for(std::chrono::milliseconds(ms)))
        return -1;
    m_owner = self;
    m_depth = 1;
    return 0;
}

void CLxMutex::Leave()
{
    // A Leave from a thread that does not own the lock is ignored.
    if (m_owner.load() != std::this_thread::get_id())
        return;
    if (--m_depth == 0) {
        m_owner = std::thread::id();
        m_mutex.unlock();
    }
}
