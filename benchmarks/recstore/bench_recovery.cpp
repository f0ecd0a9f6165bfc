// What a crash costs a recorder disk:
//   1. the start after a crash on a disk whose index lists 100 000 recordings, with 16 files cut by the crash;
//   2. the start that rebuilds the damaged index of a disk holding 10 000 recordings;
//   3. the video lost per stream when the engine is killed (SIGKILL) while it records.
// Usage: bench_recovery [kills] (default 5). The recording runs in a child: bench_recovery --record <settings>.

#include "DemoClip.h"
#include "DemoDisks.h"
#include "LxSRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

constexpr int64_t kStartMs = 1767000000000;

// Channels reference main.mp4 and sub.mp4 by relative name; only LossPerCrash writes those files
// into the folder.
void WriteSettings(const QString& ini, int capacityMB, int blockMB, int channels, int fileSeconds)
{
    DemoEngineSettings settings;
    settings.fileSeconds = fileSeconds;
    settings.capacityMB = capacityMB;
    settings.blockMB = blockMB;
    settings.disks = QStringList{"disk"};
    settings.channels = DemoEngineChannels(channels, "main.mp4", "sub.mp4");
    DemoWriteEngineSettings(ini, settings);
}

// A formatted disk in dir/disk, as the store sees it.
LxFSStore& FreshDisk(const QString& dir, int capacityMB, int blockMB, int channels, int fileSeconds)
{
    // The store is a singleton, so Reset clears the previous disk before the new settings are read
    // and the first disk is formatted.
    QDir().mkpath(dir + "/disk");
    WriteSettings(dir + "/dalixengine.ini", capacityMB, blockMB, channels, fileSeconds);
    auto& store = LxFSStore::Instance();
    store.Reset();
    store.SetConfigFile((dir + "/dalixengine.ini").toStdString());
    store.Format(store.Disks().front().id);
    return store;
}

std::string IndexPath(const QString& dir)
{
    // canonicalPath is empty for a missing folder, so the disk folder must already exist.
    return QDir(dir + "/disk").canonicalPath().toStdString() + "/" + LXFS_INDEX_NAME;
}

// The start of a process that has not seen the disk before, in ms; *records: what the disk lists after it.
double TimedStart(const QString& dir, uint32_t* records)
{
    // Reset and reload the config so the timed Start sees the disk as a new process would. The
    // store is stopped again after reading the count.
    auto& store = LxFSStore::Instance();
    store.Reset();
    store.SetConfigFile((dir + "/dalixengine.ini").toStdString());
    QElapsedTimer t;
    t.start();
    store.Start();
    const double ms = t.nsecsElapsed() / 1e6;
    *records = store.Disks().front().recordCount;
    store.Stop();
    return ms;
}

// The name a recorder gives a file.
std::string FileName(uint32_t serial, int stream)
{
    // Channel is always 0 in the name: serial 12, stream 1 gives "00000012_c000_s1.orv".
    char name[64];
    snprintf(name, sizeof name, "%08u_c%03u_s%u.orv", serial, 0u, static_cast<unsigned>(stream));
    return name;
}

// Adds 100000 records at 64 per block (blocks 0 to 1562) to a fresh index, so the index must have
// at least 1564 blocks. It creates an empty file for each, then writes 16 truncated clips into the
// unlisted next block before saving the index.
void RecoverListedDisk(const DemoClip& clip)
{
    QTemporaryDir dir;
    FreshDisk(dir.path(), 1 << 20, 64, 1, 60);
    const std::string indexPath = IndexPath(dir.path());
    const std::string root = QDir(dir.filePath("disk")).canonicalPath().toStdString();
    LxFSIndex idx;
    LxFSIndexLoad(indexPath, &idx);
    constexpr uint32_t kRecords = 100000;
    constexpr uint32_t kPerBlock = 64;
    for (uint32_t i = 0; i < kRecords; ++i) {
        LxFSIndexRecord r;
        r.serial = idx.nextSerial++;
        r.block = i / kPerBlock;
        r.stream = static_cast<uint8_t>(i & 1);
        r.cuid = "CAM-0";
        r.startMs = kStartMs + i * 60000ll;
        r.endMs = r.startMs + 60000;
        // A size of 1 is recorded although the files are empty, so block usage is nonzero.
        r.size = 1;
        r.frames = 1500;
        r.fileName = FileName(r.serial, r.stream);
        idx.blocks[r.block].state = LXFS_BLOCK_USED;
        idx.blocks[r.block].files++;
        idx.blocks[r.block].bytesUsed += r.size;
        idx.records.push_back(r);
    }
    // Every listed file exists (empty: only the folder scan counts here).
    for (const LxFSIndexRecord& r : idx.records) {
        QDir().mkpath(QString::fromStdString(LxFSBlockFolder(root, r.block)));
        QFile f(QString::fromStdString(LxFSRecordPath(root, r)));
        f.open(QIODevice::WriteOnly);
    }
    // 16 streams cut by the crash, each 2/3 into a 60 s file.
    const uint32_t block = kRecords / kPerBlock + 1;
    QDir().mkpath(QString::fromStdString(LxFSBlockFolder(root, block)));
    for (int s = 0; s < 16; ++s) {
        LxOrvInfo info;
        info.startMs = kStartMs + kRecords * 60000ll;
        // 16 streams map to channels 0 to 7, each with streams 0 and 1.
        info.channel = s / 2;
        info.stream = s % 2;
        info.cuid = "CAM-0";
        const std::string path = LxFSBlockFolder(root, block) + "/" + FileName(idx.nextSerial++, s % 2);
        clip.Write(path, &info);
        QFile f(QString::fromStdString(path));
        // Cuts each written clip to two thirds of its length.
        f.resize(f.size() * 2 / 3);
    }
    // Saved after the cut files exist, and the index does not list them; the printed count after
    // start shows what was taken in.
    LxFSIndexSave(indexPath, idx);
    uint32_t records = 0;
    const double ms = TimedStart(dir.path(), &records);
    printf("start after a crash, %u records listed, 16 cut files: %.0f ms (%u records now)\n", kRecords, ms, records);
}

// Writes 10000 clips, 100 per block (blocks 0 to 99), starting 4000 ms apart, with the stream set
// by block parity. It then halves the index the format wrote, so the next start must rebuild it.
void RebuildDisk(const DemoClip& clip)
{
    QTemporaryDir dir;
    FreshDisk(dir.path(), 1 << 20, 64, 1, 60);
    const std::string root = QDir(dir.filePath("disk")).canonicalPath().toStdString();
    constexpr int kFiles = 10000;
    constexpr int kPerBlock = 100;
    for (int i = 0; i < kFiles; ++i) {
        const uint32_t block = static_cast<uint32_t>(i / kPerBlock);
        if (i % kPerBlock == 0)
            QDir().mkpath(QString::fromStdString(LxFSBlockFolder(root, block)));
        LxOrvInfo info;
        info.startMs = kStartMs + i * 4000ll;
        info.stream = static_cast<int>(block % 2);
        info.cuid = "CAM-0";
        clip.Write(LxFSBlockFolder(root, block) + "/" + FileName(static_cast<uint32_t>(i + 1), info.stream), &info);
    }
    QFile index(QString::fromStdString(IndexPath(dir.path())));
    index.resize(index.size() / 2);
    uint32_t records = 0;
    const double ms = TimedStart(dir.path(), &records);
    printf("rebuild of a damaged index, %d recordings, %u cores: %.0f ms (%u records found)\n", kFiles,
           std::thread::hardware_concurrency(), ms, records);
}

// The child: records until killed (two minutes at most).
int Record(const char* ini)
{
    av_log_set_level(AV_LOG_QUIET);
    LxSRSetConfigFile(ini);
    LxSRInitialize();
    ILxFileSystem* fs = nullptr;
    if (LxFSGetFileSystem(&fs) != 0)
        return 2;
    fs->Start();
    if (LxSRStart(0) != LXSR_OK)
        return 3;
    printf("recording\n");
    fflush(stdout);
    QThread::sleep(120);
    return 0;
}

// Each round starts the recorder child, waits up to 10 s for its line and lets it record 3000 to
// 7999 ms. It then kills it, starts the store and searches from 15 s before the kill. Loss per
// stream is the kill time minus that stream's latest end, or 15000 when nothing was found. The
// fixed seed repeats the delays across runs.
void LossPerCrash(int kills)
{
    QTemporaryDir dir;
    DemoWriteSample(dir.filePath("main.mp4"), 1280, 720, 4, 1);
    DemoWriteSample(dir.filePath("sub.mp4"), 352, 288, 4, 2);
    constexpr int kChannels = 4;
    // The parent keeps this store and starts and stops it each round on the disk the child writes.
    auto& store = FreshDisk(dir.path(), 4096, 64, kChannels, 60);
    QRandomGenerator random(7);
    std::vector<int64_t> losses;
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {"--record", dir.filePath("dalixengine.ini")});
        child.waitForReadyRead(10000);
        QThread::msleep(3000 + random.bounded(5000));
        const int64_t killed = QDateTime::currentMSecsSinceEpoch();
        child.kill();
        child.waitForFinished(5000);
        store.Start();
        std::vector<LxFSFound> found;
        LxFSQuery q;
        q.startMs = killed - 15000;
        store.Search(q, std::string(), &found);
        std::map<int, int64_t> lastEnd;
        for (const LxFSFound& f : found)
            lastEnd[f.record.channel * 2 + f.record.stream] =
                std::max(lastEnd[f.record.channel * 2 + f.record.stream], f.record.endMs);
        for (int s = 0; s < kChannels * 2; ++s)
            losses.push_back(lastEnd.count(s) ? killed - lastEnd[s] : 15000);
        store.Stop();
    }
    // Sorted for the median (the upper middle for even counts) and the worst value; the mean uses
    // integer division.
    std::sort(losses.begin(), losses.end());
    int64_t sum = 0;
    for (int64_t l : losses)
        sum += l;
    printf("video lost per stream and kill (%d kills, %d streams of 1280x720 and 352x288 at 25 fps): "
           "mean %lld ms, median %lld ms, worst %lld ms\n",
           kills, kChannels * 2, static_cast<long long>(sum / static_cast<int64_t>(losses.size())),
           static_cast<long long>(losses[losses.size() / 2]), static_cast<long long>(losses.back()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child mode is checked before anything else, so a recording child skips the benchmarks.
    if (argc == 3 && !strcmp(argv[1], "--record"))
        return Record(argv[2]);
    av_log_set_level(AV_LOG_QUIET);
    DemoClip cut;
    DemoClip small;
    if (cut.Encode(320, 180, 25, 60 * 25, 3) != 0 || small.Encode(320, 180, 25, 4 * 25, 4) != 0) {
        fprintf(stderr, "no H.264 encoder\n");
        return 1;
    }
    RecoverListedDisk(cut);
    RebuildDisk(small);
    // At least one kill; a non-numeric argument gives 1.
    LossPerCrash(argc > 1 ? std::max(1, atoi(argv[1])) : 5);
    return 0;
}
