// Starts the crash handler, then crashes the way its third argument names.

#include "Crashpad.h"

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
    std::printf("ready\n");
    std::fflush(stdout);
    CrashOnPurpose(argv[3]);
    return 0;
}
