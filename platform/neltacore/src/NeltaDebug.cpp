#include "NeltaDebug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{

std::mutex g_lock;
unsigned g_mask = 0x7fff;
int g_level = NELTA_DBG_WARNING;
std::string g_path;
bool g_pathChosen = false;
FILE* g_file = nullptr;

std::string ProgramPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = '\0';
    return buf;
}

void MakeFolders(const std::string& filePath)
{
    for (size_t pos = filePath.find('/', 1); pos != std::string::npos; pos = filePath.find('/', pos + 1)) {
        const std::string dir = filePath.substr(0, pos);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return;
    }
}

std::string DefaultPath()
{
    const std::string exe = ProgramPath();
    const size_t slash = exe.rfind('/');
    const std::string name = slash == std::string::npos ? std::string("nelta") : exe.substr(slash + 1);
    const char* dir = std::getenv("NELTA_LOG_DIR");
    if (dir && *dir)
        return std::string(dir) + "/" + name + ".log";
    if (slash == std::string::npos)
        return std::string();
    return exe.substr(0, slash) + "/log/" + name + ".log";
}

// Called with g_lock held.
FILE* LogFile()
{
    if (!g_pathChosen) {
        g_path = DefaultPath();
        g_pathChosen = true;
    }
    if (!g_file && !g_path.empty()) {
        MakeFolders(g_path);
        g_file = std::fopen(g_path.c_str(), "a");
        // Give up on an unwritable place rather than retrying on every line.
        if (!g_file)
            g_path.clear();
    }
    return g_file;
}

const char* LevelName(int level)
{
    switch (level) {
    case NELTA_DBG_ERROR:
        return "ERROR";
    case NELTA_DBG_WARNING:
        return "WARN";
    case NELTA_DBG_NOTICE:
        return "NOTICE";
    case NELTA_DBG_INFO:
        return "INFO";
    default:
        return "DEBUG";
    }
}

} // namespace

void NeltaDBG_SetLevelMask(unsigned mask, int level)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_mask = mask;
    g_level = level;
}

void NeltaDBG_GetLevelMask(unsigned* mask, int* level)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (mask)
        *mask = g_mask;
    if (level)
        *level = g_level;
}

void NeltaDBG_SetLogFile(const char* path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
    g_path = (path && *path) ? std::string(path) : DefaultPath();
    g_pathChosen = true;
}

const char* NeltaDBG_GetLogFile()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_pathChosen) {
        g_path = DefaultPath();
        g_pathChosen = true;
    }
    // The string lives as long as the path is not changed.
    return g_path.c_str();
}

void NeltaDBG_Printf_f(unsigned mask, int level, const char* function, const char* format, ...)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!(mask & g_mask) || level > g_level)
            return;
    }
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format ? format : "", args);
    va_end(args);
    size_t len = std::strlen(message);
    while (len > 0 && (message[len - 1] == '\n' || message[len - 1] == '\r'))
        message[--len] = '\0';

    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

    char line[2400];
    std::snprintf(line, sizeof(line), "%s.%03ld [%s] [%ld] %s: %s\n", stamp, static_cast<long>(now.tv_usec / 1000),
                  LevelName(level), static_cast<long>(syscall(SYS_gettid)), function ? function : "?", message);

    std::lock_guard<std::mutex> guard(g_lock);
    std::fputs(line, stderr);
    if (FILE* file = LogFile()) {
        std::fputs(line, file);
        std::fflush(file);
    }
}
