// Media search over a disk index of 100 000 records: the first 256 results and the whole walk, set against
// reading and parsing index.bin itself.

#include "LxCore.h"
#include "LxFS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Number of index records written, and the figure printed with the file size.
constexpr int kRecords = 100000;

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.filePath("disk");
    QDir().mkpath(root);
    LxFSIndex idx;
    idx.name = "bench";
    idx.state = LXFS_DISK_FORMATTED;
    // 4 TiB in 1 GiB blocks, matching the 4096 blocks created below.
    idx.totalBytes = 4ull << 40;
    idx.blockBytes = 1ull << 30;
    idx.blocks.resize(4096);
    for (uint32_t i = 0; i < idx.blocks.size(); ++i)
        idx.blocks[i].index = i;
    const int64_t start = 1780000000000;
    for (int i = 0; i < kRecords; ++i) {
        LxFSIndexRecord r;
        r.serial = static_cast<uint32_t>(i + 1);
        // 25 records per block, so 100000 records fill blocks 0 to 3999.
        r.block = static_cast<uint32_t>(i / 25);
        // 16 channels times 2 alternating streams give 32 channel/stream pairs.
        r.channel = static_cast<uint16_t>(i % 16);
        r.stream = static_cast<uint8_t>(i % 2);
        r.codev = 1;
        r.width = 1280;
        r.height = 720;
        r.frameRate = 25;
        // Back-to-back one-minute recordings from a fixed epoch-millisecond start.
        r.startMs = start + i * 60000ll;
        r.endMs = r.startMs + 60000;
        r.size = 30u << 20;
        r.cuid = "CAM-" + std::to_string(i % 16);
        char name[32];
        // Record 0 is named "00000001_c000_s0.orv".
        snprintf(name, sizeof name, "%08d_c%03d_s%d.orv", i + 1, i % 16, i % 2);
        r.fileName = name;
        idx.records.push_back(r);
    }
    // The next serial follows the last one written (100000).
    idx.nextSerial = kRecords + 1;
    const std::string indexPath = (root + "/index.bin").toStdString();
    LxFSIndexSave(indexPath, idx);
    // One disk, at the path "disk" relative to the settings folder, where index.bin was saved.
    QSettings s(dir.filePath("dalixengine.ini"), QSettings::IniFormat);
    s.beginWriteArray("disks");
    s.setArrayIndex(0);
    s.setValue("path", "disk");
    s.endArray();
    s.sync();
    LxFSStore::Instance().SetConfigFile(dir.filePath("dalixengine.ini").toStdString());

    // The raw read and the full parse are the baselines the search is compared against.
    QElapsedTimer t;
    t.start();
    QFile f(QString::fromStdString(indexPath));
    f.open(QIODevice::ReadOnly);
    const qint64 bytes = f.readAll().size();
    const double readMs = Ms(t);
    t.restart();
    LxFSIndex parsed;
    LxFSIndexLoad(indexPath, &parsed);
    const double loadMs = Ms(t);

    ILxFSSearchParam param(1);
    param.SetChannelMask(0, ~0ull);
    param.SetChannelMask(1, ~0ull);
    // Creates a search and times the first batch of up to 256 into firstMs. When whole is set, it
    // keeps fetching until Next returns nonzero. It returns the total time, including deletion.
    auto run = [&](bool whole, double* firstMs, int* count) {
        QElapsedTimer w;
        w.start();
        void* h = nullptr;
        LxMediaSearchCreate(&h, "lxfs://localhost/media", &param, 0, 0);
        CLxFileDescList list(1);
        LxMediaSearchNext(h, &list, 256);
        *firstMs = Ms(w);
        while (whole && LxMediaSearchNext(h, &list, 256) == 0) {
        }
        *count = static_cast<int>(list.GetCount());
        LxMediaSearchDelete(h);
        return Ms(w);
    };
    double first = 0, firstCold = 0;
    int count = 0;
    // A single first-batch run before the timed walks gives the cold figure. The five whole walks
    // are then averaged, and first keeps the last round's value.
    run(false, &firstCold, &count);
    double walk = 0;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i)
        walk += run(true, &first, &count);
    walk /= rounds;
    printf("index.bin: %d records, %lld bytes\n", kRecords, static_cast<long long>(bytes));
    printf("read index.bin:          %8.2f ms\n", readMs);
    printf("read and parse index.bin:%8.2f ms\n", loadMs);
    printf("first 256 results (cold):%8.2f ms\n", firstCold);
    printf("first 256 results:       %8.2f ms\n", first);
    // How many times longer the full walk takes than loading the index.
    printf("whole walk (%d results): %8.2f ms = %.1f x parsing index.bin\n", count, walk, walk / loadMs);
    return 0;
}
