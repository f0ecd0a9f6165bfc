// CPU cost of recording: 16 channels remuxing a looped 720p25 H.264 source into .orv files, measured as
// process CPU time over wall time. Usage: bench_recording [seconds] (default 10).

#include "DemoDisks.h"
#include "LxSRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Number of recorded channels; also divides the CPU figure per stream.
constexpr int kChannels = 16;

// RUSAGE_SELF covers all threads of this process. User and system seconds and microseconds are
// summed separately, then combined.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    // At least 2 seconds; a non-numeric argument makes atoi return 0, which becomes 2.
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    // Any nonzero result is reported as a missing H.264 encoder and ends the run.
    if (DemoWriteSample(dir.filePath("cam.mp4"), 1280, 720, 4, 5) != 0) {
        fprintf(stderr, "no H.264 encoder\n");
        return 1;
    }
    QDir().mkpath(dir.filePath("disk"));
    DemoEngineSettings settings;
    settings.capacityMB = 65536;
    settings.disks = QStringList{"disk"};
    settings.channels = DemoEngineChannels(kChannels, "cam.mp4", QString());
    DemoWriteEngineSettings(dir.filePath("dalixengine.ini"), settings);

    LxSRSetConfigFile(dir.filePath("dalixengine.ini").toUtf8().constData());
    LxSRInitialize();
    ILxFileSystem* fs = nullptr;
    LxFSGetFileSystem(&fs);
    // Formats the first configured disk after LxSRInitialize has loaded the settings, and before
    // the file system starts.
    LxFSStore::Instance().Format(LxFSStore::Instance().Disks().front().id);
    fs->Start();
    // The CPU baseline is taken after all setup, so only the recording span is charged.
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    LxSRStart(0);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    LxSRStop();
    const double cpu = CpuSeconds() - cpu0;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    fs->Stop();
    fs->Release();
    const auto disks = LxFSStore::Instance().Disks();
    printf("%d streams of 1280x720 at 25 fps for %.1f s: %u files, %.1f MB written\n", kChannels, elapsed,
           disks.front().recordCount, disks.front().usedBytes / 1e6);
    // Cores are CPU seconds over wall seconds: 8 s of CPU in 10 s is 0.8 cores, or 0.05 per
    // stream.
    printf("CPU: %.2f s = %.3f cores (%.4f cores per stream)\n", cpu, cpu / elapsed, cpu / elapsed / kChannels);
    LxSRInvalidate();
    return 0;
}
