// A console start-up that crashes: the crash handler when it is staged in the folder given, else the fallback.
// With a second argument "early" it crashes before waiting for the handler to be ready.

#include "ConsoleShell.h"
#include "CrashCoreDump.h"

#include <QFile>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString folder = QFile::decodeName(argv[1]);
    const auto fallback = [&folder] {
        CrashCoreDumpSetFolder(QFile::encodeName(folder + "/crashdump").constData());
        CrashCoreDump();
        std::printf("fallback\n");
    };
    if (argc > 2 && qstrcmp(argv[2], "early") == 0) {
        CrashHandlerStart start(folder, CrashReportFolder::RecordServer, fallback);
        std::printf("handler\n");
    } else if (StartCrashpad(folder, CrashReportFolder::RecordServer)) {
        std::printf("handler\n");
    } else {
        fallback();
    }
    std::fflush(stdout);
    void* p = mmap(nullptr, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(p) = 1;
    return 0;
}
