// FFmpeg's libraries load when a program first calls into them, not when it starts: a console paints its
// window before the hundred-odd libraries they bring along are mapped. Every function of AvFunctions.inc is
// defined here under FFmpeg's own name and calls the real one, looked up on its first call.
#include "LxMedia.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace
{

enum AvLibrary { avformat, avcodec, avutil, swscale, swresample, kLibraryCount };

// The sonames this build was compiled against, from the headers' own major versions.
constexpr const char* kSoNames[kLibraryCount] = {
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
};

std::once_flag g_loadOnce;
void* g_handles[kLibraryCount] = {};
std::atomic<bool> g_loaded{false};

// A missing library is an installation fault no caller could recover from; say which one and stop.
[[noreturn]] void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "FFmpeg: cannot %s: %s\n", what, detail ? detail : "unknown error");
    std::abort();
}

void LoadLibraries()
{
    for (int i = 0; i < kLibraryCount; ++i) {
        g_handles[i] = dlopen(kSoNames[i], RTLD_LAZY | RTLD_LOCAL);
        if (!g_handles[i])
            Fail("load its libraries", dlerror());
    }
    g_loaded.store(true, std::memory_order_release);
}

void* Resolve(AvLibrary library, const char* name)
{
    std::call_once(g_loadOnce, LoadLibraries);
    void* symbol = dlsym(g_handles[library], name);
    if (!symbol)
        Fail("find a function", name);
    return symbol;
}

} // namespace

bool LxMediaLibrariesLoaded()
{
    return g_loaded.load(std::memory_order_acquire);
}

#define LX_AV_FUNCTION(library, ret, name, params, args)                                                       \
    extern "C" ret name params                                                                                 \
    {                                                                                                          \
        static const auto real = reinterpret_cast<decltype(&name)>(Resolve(library, #name));                 \
        return real args;                                                                                      \
    }
#include "AvFunctions.inc"
#undef LX_AV_FUNCTION
