/*
 * Gives one process-wide Applicatioin from GetApp, built on first call. Its client handle is held
 * in a file-level atomic so any thread may set or read it.
 */
#include "Applicatioin.h"

#include <atomic>

namespace INFRA
{

namespace
{
std::atomic<void*> g_client{nullptr};
} // namespace

Applicatioin* Applicatioin::GetApp()
{
    static Applicatioin app;
    return &app;
}

void* Applicatioin::GetClientHandle() const
{
    return g_client.load();
}

void Applicatioin::SetClientHandle(void* handle)
{
    g_client.store(handle);
}

} // namespace INFRA
