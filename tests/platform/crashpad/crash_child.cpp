// Starts the crash handler, then crashes the way its third argument names.

#include "Crashpad.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

extern "C" __attribute__((noinline)) void CrashOnPurpose(const char* how)
{
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    // A write to a page without access faults for real, whatever the sanitizers check.
    const long page = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(p) = 1;
}

// The crash handler is this process's only child.
static long HandlerPid()
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLong() == getpid())
            return entry.toLong();
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const base::FilePath database(argv[2]);
    auto db = crashpad::CrashReportDatabase::Initialize(database);
    if (!db)
        return 3;
    db->GetSettings()->SetUploadsEnabled(false);
    crashpad::CrashpadClient client;
    if (!client.StartHandler(base::FilePath(argv[1]), database, database, std::string(), {{"product", "child"}}, {},
                             true, true) ||
        !client.WaitForHandlerStart(5000))
        return 4;
    if (std::strcmp(argv[3], "restart") == 0) {
        // A handler that dies after its start is started again.
        const long first = HandlerPid();
        if (first <= 0 || kill(pid_t(first), SIGKILL) != 0)
            return 5;
        long next = 0;
        for (int i = 0; i < 500 && (next == 0 || next == first); ++i) {
            QThread::msleep(10);
            next = HandlerPid();
        }
        if (next == 0 || next == first || !client.WaitForHandlerStart(5000))
            return 6;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    CrashOnPurpose(argv[3]);
    return 0;
}
