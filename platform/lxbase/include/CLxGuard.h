/*
 * Scoped lock for CLxMutex: entered when built, left when destroyed, and not copyable, so it is
 * left exactly once.
 */
#pragma once

#include "CLxMutex.h"

// Holds a CLxMutex for its own lifetime.
class CLxGuard
{
public:
    explicit CLxGuard(CLxMutex& mutex) : m_mutex(&mutex) { m_mutex->Enter(); }
    // A null mutex makes the guard do nothing.
    explicit CLxGuard(CLxMutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->Enter();
    }
    ~CLxGuard()
    {
        if (m_mutex)
            m_mutex->Leave();
    }
    CLxGuard(const CLxGuard&) = delete;
    CLxGuard& operator=(const CLxGuard&) = delete;

private:
    CLxMutex* m_mutex;
};
