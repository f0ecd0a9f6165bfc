/*
 * Starts an external crash handler program and, on a fatal signal, sends it one fixed-size
 * CrashMessage over a seqpacket socket, waiting for its reply before letting the process die.
 * StartHandler stores the handler's arguments in the shared HandlerState, and SpawnLocked starts
 * the program. A detached Monitor thread per spawn waits for the ready byte and publishes the
 * socket to the signal handler through g_crashFd. It then waits for the program to exit and may
 * spawn it again. The generation counter lets the Monitor of a replaced handler see that it is
 * stale and only close its socket.
 */
#include "CrashpadClient.h"

#include "CrashMessage.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <ucontext.h>
#include <unistd.h>

namespace crashpad
{

namespace
{

using internal::CrashMessage;

// The fatal signals that are caught. Each one is reset to its default and raised again after the
// report.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kAckTimeoutMs = 10000;
// Bounds both a synchronous StartHandler and how long a crash waits for a handler that is still
// starting.
constexpr int kSyncStartTimeoutMs = 10000;
// The restart budget for one StartHandler call, which resets restarts to 0.
constexpr int kMaxRestarts = 5;

// Starting lasts from a spawn until Monitor reads the ready byte or sees the socket fail.
enum class Phase { Idle, Starting, Ready, Failed };

// Shared by StartHandler, SpawnLocked, Monitor and WaitForHandlerStart; its fields are changed
// with mutex held.
struct HandlerState {
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Idle;
    std::vector<std::string> argv;
    bool restartable = false;
    int restarts = 0;
    // Bumped by each spawn and each replacement. A Monitor compares it with the value it was
    // started with.
    int generation = 0;
    // The client end of the socket pair, -1 when no handler runs.
    int fd = -1;
    pid_t pid = -1;
};

HandlerState& State()
{
    // Never destroyed, so detached Monitor threads can still use it while the process exits.
    static HandlerState* state = new HandlerState;
    return *state;
}

// Read by the signal handler, so kept outside the mutex.
std::atomic<int> g_crashFd{-1};
// Set by the first crashing thread. Later crashes park forever, and Monitor stops waiting on and
// restarting the handler once it is set.
std::atomic<bool> g_crashing{false};
std::atomic<bool> g_installed{false};
// Set while a spawned handler has not yet said it is ready.
std::atomic<bool> g_starting{false};

// The kernel thread id, sent in the message and used to aim tgkill at this thread.
pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// The interrupted program counter from the signal context; 0 with no context or on another
// architecture.
std::uint64_t ProgramCounter(void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uint64_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

void OnCrashSignal(int signo, siginfo_t* info, void* context)
{
    bool expected = false;
    if (!g_crashing.compare_exchange_strong(expected, true)) {
        // Another thread is already reporting; it ends the process.
        for (;;)
            pause();
    }
    // A crash before the handler is ready waits for it, so a caller may go on while it starts.
    const timespec step{0, 10 * 1000 * 1000};
    // Example: a crash 30 ms after a spawn sleeps in 10 ms steps until Monitor stores the socket
    // or clears g_starting on failure, at most kSyncStartTimeoutMs.
    for (int waited = 0; g_crashFd.load() < 0 && g_starting.load() && waited < kSyncStartTimeoutMs; waited += 10)
        nanosleep(&step, nullptr);
    const int fd = g_crashFd.load();
    if (fd >= 0) {
        CrashMessage message;
        // Zeroed so frameCount starts at 0 and unused frames and padding go out as zero.
        std::memset(&message, 0, sizeof(message));
        message.magic = internal::kCrashMagic;
        message.signo = signo;
        message.code = info ? info->si_code : 0;
        message.tid = CurrentThreadId();
        message.faultAddress = info ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
        message.pc = ProgramCounter(context);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        message.timeSeconds = now.tv_sec;
        message.timeNanoseconds = now.tv_nsec;
        void* frames[internal::kMaxFrames];
        const int count = backtrace(frames, internal::kMaxFrames);
        // Drop the frames of this handler: the walk through the signal frame reaches the faulting pc.
        int first = 0;
        // Example: with 12 frames and the pc at index 3, frames 3 to 11 are sent and frameCount is
        // 9. Without a match, first stays 0 and every frame is sent.
        for (int i = 0; i < count; ++i) {
            if (reinterpret_cast<std::uint64_t>(frames[i]) == message.pc) {
                first = i;
                break;
            }
        }
        for (int i = first; i < count; ++i)
            message.frames[message.frameCount++] = reinterpret_cast<std::uint64_t>(frames[i]);
        // MSG_NOSIGNAL keeps a closed handler socket from raising SIGPIPE here. A short or failed
        // send skips the wait.
        if (send(fd, &message, sizeof(message), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(message))) {
            pollfd pfd{fd, POLLIN, 0};
            // Waits up to kAckTimeoutMs. The reply byte is only consumed, whatever its value, and
            // a time-out or hangup goes straight on.
            if (poll(&pfd, 1, kAckTimeoutMs) > 0) {
                char done = 0;
                (void)!recv(fd, &done, 1, 0);
            }
        }
    }
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof(dfl));
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // With the default action restored, the repeated signal ends the process instead of entering
    // this handler again.
    sigaction(signo, &dfl, nullptr);
    // Unblock and deliver again so that the process ends with the original signal.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    // The signal is blocked while its own handler runs, so this one stays pending until the
    // unblock below delivers it.
    syscall(SYS_tgkill, getpid(), CurrentThreadId(), signo);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void InstallSignalHandlers()
{
    // Only the first call installs; later ones return at once.
    if (g_installed.exchange(true))
        return;
    // backtrace() loads the unwinder on first use, which must not happen inside a signal handler.
    void* warmup[2];
    // The warm-up call loads the unwinder now, outside any signal handler.
    backtrace(warmup, 2);

    // An alternate stack leaves room to report a stack overflow; SA_ONSTACK below selects it.
    // sigaltstack sets it for the calling thread only.
    static char altStack[64 * 1024];
    stack_t ss;
    std::memset(&ss, 0, sizeof(ss));
    ss.ss_sp = altStack;
    ss.ss_size = sizeof(altStack);
    sigaltstack(&ss, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signo : kCrashSignals)
        sigaction(signo, &action, nullptr);
}

void Monitor(int fd, pid_t pid, int generation);

// Caller holds the state's mutex.
bool SpawnLocked(HandlerState& state)
{
    // SOCK_SEQPACKET keeps each CrashMessage as one record. CLOEXEC keeps both ends out of other
    // children; the child's end is let through by the dup2 below.
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
        std::fprintf(stderr, "CrashpadClient::StartHandler: socketpair failed: %s\n", std::strerror(errno));
        return false;
    }
    std::vector<std::string> args = state.argv;
    // The child learns its socket's descriptor number from this argument; for example, sv[1] of 7
    // appends kHandshakeFdArgument followed by 7.
    args.push_back(std::string(internal::kHandshakeFdArgument) + std::to_string(sv[1]));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // posix_spawn shares the caller's memory until the exec, so its cost does not grow with the caller's
    // mappings, and the caller's pages are not left copy-on-write behind it as after a fork.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating a descriptor onto itself clears its close-on-exec flag in the child only.
    posix_spawn_file_actions_adddup2(&actions, sv[1], sv[1]);
    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        std::fprintf(stderr, "CrashpadClient::StartHandler: cannot start %s: %s\n", argv[0], std::strerror(spawnError));
        close(sv[0]);
        close(sv[1]);
        return false;
    }
    // Closing the parent's copy of the child's end lets Monitor see end-of-file once the child
    // exits.
    close(sv[1]);
    state.fd = sv[0];
    state.pid = pid;
    state.phase = Phase::Starting;
    g_starting.store(true);
    const int generation = ++state.generation;
    // Each spawn gets its own detached Monitor, which owns sv[0] from here on.
    std::thread(Monitor, sv[0], pid, generation).detach();
    return true;
}

void Monitor(int fd, pid_t pid, int generation)
{
    HandlerState& state = State();
    char byte = 0;
    // Returns the first byte, or 0 or -1 once the child exits or StartHandler shuts this socket
    // down.
    const ssize_t n = recv(fd, &byte, 1, 0);
    bool ready = n == 1 && byte == internal::kReadyByte;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // A stale generation leaves the phase, g_crashFd and g_starting to the newer spawn.
        if (state.generation == generation) {
            state.phase = ready ? Phase::Ready : Phase::Failed;
            if (ready)
                g_crashFd.store(fd);
            g_starting.store(false);
        }
    }
    state.changed.notify_all();
    if (ready) {
        // Watch for the handler going away without taking the bytes meant for the signal handler.
        pollfd pfd{fd, POLLRDHUP, 0};
        while (poll(&pfd, 1, -1) < 0 && errno == EINTR) {
        }
    }
    // During a crash the handler is left running: no reaping, no restart.
    if (g_crashing.load())
        return;
    waitpid(pid, nullptr, 0);
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.generation != generation) {
        close(fd);
        return;
    }
    int expected = fd;
    // Clears g_crashFd only if it still holds this socket.
    g_crashFd.compare_exchange_strong(expected, -1);
    close(fd);
    state.fd = -1;
    state.pid = -1;
    // Only a handler that had reported ready is restarted, so one that fails at start is not
    // spawned again and again.
    if (ready && state.restartable && state.restarts < kMaxRestarts) {
        ++state.restarts;
        std::fprintf(stderr, "CrashpadClient: handler ended, starting it again\n");
        if (SpawnLocked(state))
            return;
    }
    state.phase = Phase::Failed;
    state.changed.notify_all();
}

bool IsExecutable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

} // namespace

bool CrashpadClient::StartHandler(const base::FilePath& handler, const base::FilePath& database,
                                  const base::FilePath& metrics_dir, const std::string& url,
                                  const std::map<std::string, std::string>& annotations,
                                  const std::vector<std::string>& arguments, bool restartable, bool asynchronous_start,
                                  const std::vector<base::FilePath>& attachments)
{
    // Fails before touching any state when the handler cannot be run or the database path is
    // empty.
    if (!IsExecutable(handler.value())) {
        std::fprintf(stderr, "CrashpadClient::StartHandler: no handler program at %s\n", handler.value().c_str());
        return false;
    }
    if (database.empty())
        return false;

    HandlerState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Shutting down the old socket wakes the old Monitor, and the new generation makes it
        // treat itself as stale.
        if (state.fd >= 0) {
            // A new start replaces the running handler; it ends when its end of the socket closes.
            g_crashFd.store(-1);
            shutdown(state.fd, SHUT_RDWR);
            ++state.generation;
        }
        state.argv.clear();
        state.argv.push_back(handler.value());
        // The handler path is argv[0], followed by database, optional metrics, annotations as
        // key=value, then the caller's arguments.
        state.argv.push_back(internal::kDatabaseArgument + database.value());
        if (!metrics_dir.empty())
            state.argv.push_back(internal::kMetricsArgument + metrics_dir.value());
        for (const auto& annotation : annotations)
            state.argv.push_back(internal::kAnnotationArgument + annotation.first + "=" + annotation.second);
        for (const std::string& argument : arguments)
            state.argv.push_back(argument);
        state.restartable = restartable;
        state.restarts = 0;
        if (!SpawnLocked(state)) {
            state.phase = Phase::Failed;
            g_starting.store(false);
            return false;
        }
    }
    // Installed only after a spawn has succeeded; a repeated call keeps the first installation.
    InstallSignalHandlers();
    if (!asynchronous_start)
        return WaitForHandlerStart(kSyncStartTimeoutMs);
    return true;
}

// True only for Ready. A time-out, Failed, or Idle when nothing was started gives false.
bool CrashpadClient::WaitForHandlerStart(unsigned int timeout_ms)
{
    HandlerState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&state] { return state.phase != Phase::Starting; });
    return state.phase == Phase::Ready;
}

} // namespace crashpad
