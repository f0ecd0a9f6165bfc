// FFmpeg's libraries load when a program first calls into them, not when it starts: a console paints its
// window before the hundred-odd libraries they bring along are mapped. Every function of AvFunctions.inc is
// defined here under FFmpeg's own name and calls the real one, looked up on its first call.
#include "LxMedia.h"
#include "NeltaDebug.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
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
    NELTA_LOG(NELTA_DBG_ERROR, "FFmpeg: cannot %s: %s", what, detail ? detail : "unknown error");
    std::abort();
}

void RouteLog();

void LoadLibraries()
{
    for (int i = 0; i < kLibraryCount; ++i) {
        g_handles[i] = dlopen(kSoNames[i], RTLD_LAZY | RTLD_LOCAL);
        if (!g_handles[i])
            Fail("load its libraries", dlerror());
    }
    RouteLog();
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

namespace
{

int (*g_avLogLevel)() = nullptr;

// FFmpeg's level in the debug log's terms.
int NeltaLevel(int level)
{
    if (level <= AV_LOG_ERROR)
        return NELTA_DBG_ERROR;
    if (level <= AV_LOG_WARNING)
        return NELTA_DBG_WARNING;
    if (level <= AV_LOG_INFO)
        return NELTA_DBG_INFO;
    if (level <= AV_LOG_DEBUG)
        return NELTA_DBG_DETAIL;
    return NELTA_DBG_TRACE;
}

// FFmpeg's log goes to the program's debug log, not to the terminal. A message may come in pieces
// without a line end: each thread gathers its pieces until the line is whole.
void LogCallback(void* object, int level, const char* format, va_list args)
{
    if (level > g_avLogLevel())
        return;
    thread_local std::string pending;
    char piece[1024];
    std::vsnprintf(piece, sizeof piece, format, args);
    pending += piece;
    if (pending.empty() || (pending.back() != '\n' && pending.size() < 2048))
        return;
    const AVClass* avClass = object ? *static_cast<AVClass* const*>(object) : nullptr;
    const char* name = avClass && avClass->item_name ? avClass->item_name(object) : "FFmpeg";
    NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NeltaLevel(level), name, "%s", pending.c_str());
    pending.clear();
}

// Looked up here, not through the stand-ins, which would wait for this very load to finish.
void RouteLog()
{
    using SetCallback = void (*)(void (*)(void*, int, const char*, va_list));
    const auto setCallback = reinterpret_cast<SetCallback>(dlsym(g_handles[avutil], "av_log_set_callback"));
    g_avLogLevel = reinterpret_cast<int (*)()>(dlsym(g_handles[avutil], "av_log_get_level"));
    if (!setCallback || !g_avLogLevel)
        Fail("find a function", "av_log_set_callback");
    setCallback(LogCallback);
}

} // namespace
