/*
 * Writes the program's log lines. Each line is filtered by mask and level, stamped with the time,
 * level, thread id and function, then appended to a file that is opened on first use and rotated
 * by size, and also to stderr when the environment asks for it. The settings, the path and the
 * open file are globals shared under g_lock. The path is chosen on first use unless it was set
 * before. A place that can't be opened clears the path, which ends file logging until a new path
 * is set. Qt messages and LxPrintf go through the same writer.
 */
#include "NeltaDebug.h"

#include "LxBase.h"

#include <QString>
#include <QtGlobal>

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

// Guards every global below; the helpers that touch those globals run with it held.
std::mutex g_lock;
unsigned g_mask = NELTA_DBG_MASK_ALL;
// With this default, only failures and warnings reach the log.
int g_level = NELTA_DBG_WARNING;
std::string g_path;
// Tells a path that is not yet chosen from a chosen empty one, which means no file at all.
bool g_pathChosen = false;
FILE* g_file = nullptr;
// Bytes in the open file, counted as lines go in, for the rotation check.
long long g_size = 0;
long long g_rotateBytes = NELTA_DBG_ROTATE_BYTES;
int g_rotateFiles = NELTA_DBG_ROTATE_FILES;

bool EchoToTerminal()
{
    // The environment is read once, on the first line that is written.
    static const bool echo = [] {
        const char* value = std::getenv("NELTA_LOG_STDERR");
        return value && std::strcmp(value, "1") == 0;
    }();
    return echo;
}

std::string ProgramPath()
{
    char buf[4096];
    // readlink writes no NUL, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = '\0';
    return buf;
}

void MakeFolders(const std::string& filePath)
{
    // The search starts past the first character, so "/var/log/x.log" creates "/var" and then
    // "/var/log" but never the file name. It stops at the first folder that fails for any reason
    // other than EEXIST.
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
    // Without a program path the name falls back to "nelta", which only NELTA_LOG_DIR can use;
    // otherwise there is no default file.
    const std::string name = slash == std::string::npos ? std::string("nelta") : exe.substr(slash + 1);
    const char* dir = std::getenv("NELTA_LOG_DIR");
    if (dir && *dir)
        return std::string(dir) + "/" + name + ".log";
    if (slash == std::string::npos)
        return std::string();
    return exe.substr(0, slash) + "/log/" + name + ".log";
}

void CloseFile()
{
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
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
        if (!g_file) {
            g_path.clear();
            return nullptr;
        }
        struct stat st;
        // The file is opened to append, so the size count carries on from what an existing file
        // already holds.
        g_size = fstat(fileno(g_file), &st) == 0 ? st.st_size : 0;
    }
    return g_file;
}

// Called with g_lock held, before a line of the given length is written: the file moves to .1, the
// older ones up by one, and the one past the kept count is gone.
void RotateFor(size_t length)
{
    // An empty file never rotates, so a single line longer than the limit is still written. A
    // 100-byte line on a file at 50 bytes below the limit rotates it first.
    if (!g_file || g_size == 0 || g_size + static_cast<long long>(length) <= g_rotateBytes)
        return;
    CloseFile();
    if (g_rotateFiles <= 0) {
        ::unlink(g_path.c_str());
    } else {
        ::unlink((g_path + "." + std::to_string(g_rotateFiles)).c_str());
        // Going from the top down keeps each rename from overwriting. With 3 files, .3 is removed,
        // .2 moves to .3, .1 to .2, and the file to .1.
        for (int i = g_rotateFiles - 1; i >= 1; --i)
            ::rename((g_path + "." + std::to_string(i)).c_str(), (g_path + "." + std::to_string(i + 1)).c_str());
        ::rename(g_path.c_str(), (g_path + ".1").c_str());
    }
    // Opens a fresh file at the same path; if that fails, the path is cleared and g_file stays
    // null.
    LogFile();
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
    // Levels 5 and above, as well as any level not listed, are shown as DEBUG.
    default:
        return "DEBUG";
    }
}

void QtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    int level = NELTA_DBG_DETAIL;
    switch (type) {
    case QtDebugMsg:
        level = NELTA_DBG_DETAIL;
        break;
    case QtInfoMsg:
        level = NELTA_DBG_INFO;
        break;
    case QtWarningMsg:
        level = NELTA_DBG_WARNING;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        level = NELTA_DBG_ERROR;
        break;
    }
    // Release builds of Qt carry no function name; the category says at least where it came from.
    const char* where = context.function ? context.function : (context.category ? context.category : "qt");
    NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, level, where, "%s", qUtf8Printable(text));
    // A fatal message is written to the log first, and the program aborts after that.
    if (type == QtFatalMsg)
        std::abort();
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
    CloseFile();
    // The new file is opened when the next line is written.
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

void NeltaDBG_SetRotation(long long maxBytes, int files)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A size that is not positive, or a negative count, restores the default.
    g_rotateBytes = maxBytes > 0 ? maxBytes : NELTA_DBG_ROTATE_BYTES;
    g_rotateFiles = files >= 0 ? files : NELTA_DBG_ROTATE_FILES;
}

void NeltaDBG_VPrintf_f(unsigned mask, int level, const char* function, const char* format, va_list args)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The filter is checked under the lock, and the lock is then let go while the line is
        // formatted.
        if (!(mask & g_mask) || level > g_level)
            return;
    }
    char message[2048];
    // The message is cut to fit 2048 bytes, and trailing newlines and carriage returns are
    // stripped because the line adds its own.
    std::vsnprintf(message, sizeof(message), format ? format : "", args);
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
    const size_t length = std::strlen(line);

    // One lock covers the echo, rotation and writing, so lines from different threads stay whole.
    std::lock_guard<std::mutex> guard(g_lock);
    if (EchoToTerminal())
        std::fputs(line, stderr);
    if (LogFile()) {
        RotateFor(length);
        // g_file is checked again because a failed reopen during rotation leaves it null; g_size
        // grows only for lines that went in.
        if (g_file && std::fputs(line, g_file) >= 0) {
            std::fflush(g_file);
            g_size += static_cast<long long>(length);
        }
    }
}

void NeltaDBG_Printf_f(unsigned mask, int level, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NeltaDBG_VPrintf_f(mask, level, function, format, args);
    va_end(args);
}

void NeltaDBG_CaptureQtMessages()
{
    qInstallMessageHandler(QtMessage);
}

// Declared in LxBase.h; defined here so that its lines join the program's log.
int LxPrintf(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    char text[2048];
    // Returns vsnprintf's count, which is the full length even when the buffer cut the text. The
    // line is logged at warning level, so it shows with the default level.
    const int n = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING, "LxPrintf", "%s", text);
    return n;
}
