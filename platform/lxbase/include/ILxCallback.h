#pragma once

#include "CLxObject.h"

// A plain function as a signal receiver: fn(context, code, sender, param1, param2).
typedef int (*LxCallbackFn)(void* context, unsigned code, void* sender, void* param1, void* param2);

class ILxCallback : public CLxObject
{
public:
    ILxCallback(void* context, LxCallbackFn fn) : m_context(context), m_fn(fn) {}

    // Forwards a library event to fn, on the caller's thread; -1 without a function.
    int OnSignal(void* sender, unsigned code, void* param1, void* param2);

    void* GetContext() const { return m_context; }

private:
    void* m_context;
    LxCallbackFn m_fn;
};
