/*
 * Passes m_context first and code before sender; -1 with no function.
 */
#include "ILxCallback.h"

int ILxCallback::OnSignal(void* sender, unsigned code, void* param1, void* param2)
{
    if (!m_fn)
        return -1;
    return m_fn(m_context, code, sender, param1, param2);
}
