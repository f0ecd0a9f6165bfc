// A console start-up that crashes: the crash handler when it is staged in the folder given, else the fallback.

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
    if (StartCrashpad(folder, CrashReportFolder::RecordServer)) {
        std::printf("handler\n");
    } else {
        CrashCoreDumpSetFolder(QFile::encodeName(folder + "/crashdump").constData());
        CrashCoreDump();
        std::printf("fallback\n");
    }
    std::fflush(stdout);
    void* p = mmap(nullptr, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(p) = 1;
    return 0;
}
