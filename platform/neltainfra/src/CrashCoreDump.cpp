/*
 * Installs handlers for five fatal signals that write a plain-text crash report into a folder and
 * then let the process die of the same signal. CrashCoreDumpSetFolder picks and creates the
 * folder, and CrashCoreDump installs the handlers, choosing a default folder itself if none was
 * set. The folder path, the install flag, the re-entry counter and the alternate signal stack are
 * file-level state. The handler reads them and only uses fixed buffers, raw syscalls and
 * hand-written number formatting. The folder must be set outside a crash, before or after
 * installing.
 */
#include "CrashCoreDump.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathSize = 4096;
constexpr int kBacktraceFrames = 64;

// Read by the handler: fixed storage, written only outside a crash.
char g_folder[kPathSize];
std::atomic<bool> g_installed{false};
std::atomic<int> g_inHandler{0};
char g_altStack[64 * 1024];

// Creates every directory prefix of path in turn, ending with the full path. The search starts at
// index 1 so a leading root slash gives no empty prefix: "/a/b" makes "/a" and then "/a/b". An
// existing directory is not an error; any other mkdir failure stops and returns false.
bool MakeFolders(const std::string& path)
{
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string dir = pos == std::string::npos ? path : path.substr(0, pos);
        if (!dir.empty() && mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            return true;
    }
}

// Returns "crashdump" beside the running executable, e.g. /opt/app/bin/tool gives
// /opt/app/bin/crashdump. readlink does not terminate its output, so one byte is kept free for the
// terminator written afterwards. If the link cannot be read, the relative "crashdump" is used.
std::string DefaultFolder()
{
    char exe[kPathSize];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "crashdump";
    exe[n] = '\0';
    std::string path(exe);
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/crashdump";
}

// Async-signal-safe text helpers: no allocation, no locale, no stdio.
size_t Append(char* out, size_t used, size_t size, const char* text)
{
    while (*text && used + 1 < size)
        out[used++] = *text++;
    out[used] = '\0';
    return used;
}

// Writes value in decimal. Digits come out least significant first and are copied back in reverse,
// so 305 is gathered as "503" and appended as "305". The do-while makes zero print as "0", and 24
// slots hold the 20 digits of the largest 64-bit value.
size_t AppendNumber(char* out, size_t used, size_t size, unsigned long long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n > 0 && used + 1 < size)
        out[used++] = digits[--n];
    out[used] = '\0';
    return used;
}

// Writes the whole buffer, resuming after partial writes and after EINTR. It gives up silently on
// any other error or on a zero-byte write.
void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// The report goes to <folder>/crash-<pid>-<seconds>.txt and lists the signal number and name,
// si_code, process, kernel thread id, time and up to 64 backtrace frames. backtrace_symbols_fd
// writes the frames straight to the descriptor without building strings in memory.
void OnCrash(int sig, siginfo_t* info, void*)
{
    // A crash inside the handler must not loop.
    if (g_inHandler.fetch_add(1) == 0) {
        const long now = static_cast<long>(time(nullptr));
        char path[kPathSize + 64];
        size_t used = Append(path, 0, sizeof(path), g_folder);
        used = Append(path, used, sizeof(path), "/crash-");
        used = AppendNumber(path, used, sizeof(path), static_cast<unsigned long long>(getpid()));
        used = Append(path, used, sizeof(path), "-");
        used = AppendNumber(path, used, sizeof(path), static_cast<unsigned long long>(now));
        Append(path, used, sizeof(path), ".txt");
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char head[512];
            size_t n = Append(head, 0, sizeof(head), "signal ");
            n = AppendNumber(head, n, sizeof(head), static_cast<unsigned long long>(sig));
            n = Append(head, n, sizeof(head), " (");
            n = Append(head, n, sizeof(head), SignalName(sig));
            n = Append(head, n, sizeof(head), ")\ncode ");
            n = AppendNumber(head, n, sizeof(head), info ? static_cast<unsigned long long>(info->si_code) : 0ULL);
            n = Append(head, n, sizeof(head), "\nprocess ");
            n = AppendNumber(head, n, sizeof(head), static_cast<unsigned long long>(getpid()));
            n = Append(head, n, sizeof(head), "\nthread ");
            n = AppendNumber(head, n, sizeof(head), static_cast<unsigned long long>(syscall(SYS_gettid)));
            n = Append(head, n, sizeof(head), "\ntime ");
            n = AppendNumber(head, n, sizeof(head), static_cast<unsigned long long>(now));
            n = Append(head, n, sizeof(head), " (seconds since 1970, UTC)\nbacktrace:\n");
            WriteAll(fd, head, n);
            void* frames[kBacktraceFrames];
            const int count = backtrace(frames, kBacktraceFrames);
            backtrace_symbols_fd(frames, count, fd);
            close(fd);
        }
    }
    // Die of the same signal, as without us.
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

// A null or empty folder selects DefaultFolder(). A path of kPathSize bytes or more, or one whose
// directories cannot be created, returns -1 and leaves the stored folder unchanged. The length
// check keeps the copied text and its terminator inside g_folder.
int CrashCoreDumpSetFolder(const char* folder)
{
    const std::string path = folder && *folder ? std::string(folder) : DefaultFolder();
    if (path.size() >= kPathSize)
        return -1;
    if (!MakeFolders(path))
        return -1;
    std::memcpy(g_folder, path.c_str(), path.size() + 1);
    return 0;
}

// Returns an empty string until a folder has been set.
const char* CrashCoreDumpGetFolder()
{
    return g_folder;
}

// Returns 0 on success and -1 if no folder could be made or any sigaction failed. Handlers that
// did install stay in place after a failure. Only the first call installs anything, so later calls
// return 0 at once.
int CrashCoreDump()
{
    if (g_folder[0] == '\0' && CrashCoreDumpSetFolder(nullptr) != 0)
        return -1;
    if (g_installed.exchange(true))
        return 0;
    // backtrace() loads its unwinder on first use; do that now, not inside a crash.
    void* warm[2];
    backtrace(warm, 2);

    // SA_ONSTACK runs the handler on this separate stack, so a stack-overflow SIGSEGV still has
    // room to write its report. The stack is registered for the calling thread.
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = OnCrash;
    // SA_RESETHAND puts the default action back on entry, so a second fault of the same signal
    // inside the handler ends the process directly.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    int result = 0;
    for (int sig : kSignals) {
        if (sigaction(sig, &action, nullptr) != 0)
            result = -1;
    }
    return result;
}
