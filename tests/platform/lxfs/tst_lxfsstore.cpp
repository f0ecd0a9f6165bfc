/*
 * Tests LxFSStore, the shared instance that manages the disks named in an ini file: disk states,
 * searching, record URLs, formatting, lasting disk ids, the full-disk policy, block record types,
 * restarts, recovery of unlisted or deleted files, write faults and rebuilding a damaged index.
 * initTestCase encodes a clip, writes demo disk "alpha" plus blank and broken folders, and points
 * the store at m_ini. Each slot rewrites that ini with WriteConfig to choose its disks, and
 * cleanup stops the store after every slot. Record and Commit wrap the write path: BeginFile hands
 * out a ticket with a path, the clip is written there, and CommitFile enters the record with
 * values probed from the file.
 */
#include "DemoClip.h"
#include "DemoDisks.h"
#include "LxFS.h"
#include "LxFSDiskCheck.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

void WriteConfig(const QString& file, const QStringList& disks, int capacityMB = 4096, int blockMB = 64)
{
    // Removed first so that keys from an earlier slot, such as channels, do not carry over.
    QFile::remove(file);
    QSettings s(file, QSettings::IniFormat);
    // Capacity and block size in MB set how many blocks a format makes; e.g. 2 and 1 give the two
    // blocks checked in fullDiskFollowsPolicy.
    s.setValue("disks/capacity_mb", capacityMB);
    s.setValue("disks/block_mb", blockMB);
    s.beginWriteArray("disks");
    for (int i = 0; i < disks.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("path", disks[i]);
    }
    s.endArray();
}

const LxFSDiskState* Find(const std::vector<LxFSDiskState>& disks, const QString& root)
{
    // Disks report canonical roots, so the query path is canonicalized before comparing; null when
    // no disk matches.
    const std::string r = QDir(root).canonicalPath().toStdString();
    for (const LxFSDiskState& d : disks)
        if (d.root == r)
            return &d;
    return nullptr;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The one channel the engine records in these tests: both streams of camera cuid.
void AddChannel(const QString& ini, const QString& cuid)
{
    // Only array entry 0 is written, so a later call replaces the channel rather than adding one.
    QSettings s(ini, QSettings::IniFormat);
    s.beginWriteArray("channels");
    s.setArrayIndex(0);
    s.setValue("cuid", cuid);
    s.setValue("main", "main.mp4");
    s.setValue("sub", "sub.mp4");
    s.endArray();
}

// A block counts as used when it lists files or bytes.
int UsedBlocks(const LxFSIndex& index)
{
    return static_cast<int>(std::count_if(index.blocks.begin(), index.blocks.end(),
                                          [](const LxFSIndexBlock& b) { return b.files || b.bytesUsed; }));
}

} // namespace

class TstLxFSStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    qint64 m_start = 0;
    DemoClip m_clip;

    // Begins a file of channel 0 and writes a real recording (the clip) where the store put it.
    LxFSTicket Record(uint8_t stream, const QString& cuid, int64_t startMs)
    {
        LxFSNewFile nf;
        nf.stream = stream;
        nf.cuid = cuid.toStdString();
        LxFSTicket t;
        // A refused BeginFile yields an empty ticket, whose empty path callers check.
        if (LxFSStore::Instance().BeginFile(nf, &t) != LXFS_OK)
            return LxFSTicket();
        LxOrvInfo info;
        info.startMs = startMs;
        info.stream = stream;
        info.cuid = nf.cuid;
        // The clip is written with the given start, stream and CUID.
        m_clip.Write(t.path, &info);
        return t;
    }
    int Commit(const LxFSTicket& t)
    {
        // Start, end and frame count come from probing the file and the size from the file itself,
        // so the entered record matches what was written.
        LxOrvProbe p;
        LxOrvProbeFile(t.path.c_str(), &p);
        LxFSIndexRecord rec;
        rec.startMs = p.startMs;
        rec.endMs = p.endMs;
        rec.frames = p.frames;
        rec.size = static_cast<uint64_t>(QFileInfo(QString::fromStdString(t.path)).size());
        return LxFSStore::Instance().CommitFile(t, rec);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Silences FFmpeg logging during the encodes and probes below.
        av_log_set_level(AV_LOG_QUIET);
        QCOMPARE(m_clip.Encode(96, 64, 25, 50, 4), LXMEDIA_OK);
        m_ini = m_dir.filePath("dalixengine.ini");
        m_start = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).toMSecsSinceEpoch();
        QString error;
        // The search rows below rely on this demo disk holding eight records.
        QCOMPARE(DemoWriteDisk(m_dir.filePath("a"), "alpha", 0, 2, m_start, m_start + 3600000, 30, &error), 0);
        QVERIFY(QDir().mkpath(m_dir.filePath("blank")));
        QVERIFY(QDir().mkpath(m_dir.filePath("broken")));
        QFile bad(m_dir.filePath("broken/index.bin"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // An index.bin that begins like one but is cut short, so this disk cannot be parsed.
        bad.write("NLXFSIDX\x01\x00 truncated");
        bad.close();
        LxFSStore::Instance().SetConfigFile(m_ini.toStdString());
    }
    // Stopping after every slot lets the next one rewrite the ini and Start again.
    void cleanup() { LxFSStore::Instance().Stop(); }

    void listsDisksWithTheirStates()
    {
        // A configured folder that does not exist is left out, so three of the four entries are
        // listed.
        WriteConfig(m_ini, {"a", "blank", "broken", "missing"});
        const auto disks = LxFSStore::Instance().Disks();
        QCOMPARE(disks.size(), size_t(3));
        const LxFSDiskState* a = Find(disks, m_dir.filePath("a"));
        const LxFSDiskState* blank = Find(disks, m_dir.filePath("blank"));
        const LxFSDiskState* broken = Find(disks, m_dir.filePath("broken"));
        QVERIFY(a && blank && broken);
        QVERIFY(a->state & LXFS_DISK_FORMATTED);
        QCOMPARE(a->name, std::string("alpha"));
        QVERIFY(a->totalBytes > 0);
        QCOMPARE(a->recordCount, 8u);
        QVERIFY(!(blank->state & LXFS_DISK_FORMATTED));
        QCOMPARE(blank->totalBytes, uint64_t(0));
        // An unreadable index marks the disk in error and not formatted, and its blocks cannot be
        // read.
        QVERIFY(broken->state & LXFS_DISK_ERROR);
        QVERIFY(!(broken->state & LXFS_DISK_FORMATTED));
        std::vector<LxFSIndexBlock> blocks;
        QCOMPARE(LxFSStore::Instance().GetBlocks(broken->id, &blocks), LXFS_EFORMAT);
    }

    void search_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<qulonglong>("mask0");
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<uint>("typeMask");
        QTest::addColumn<int>("expected");
        // Stream -1 means both streams, mask 0 no channel mask and an empty cuid no CUID filter;
        // the type mask 2 matches no record on this disk.
        QTest::newRow("everything") << -1 << 0ull << "" << 120 << 0xffffffffu << 8;
        QTest::newRow("main stream") << 0 << 0ull << "" << 120 << 0xffffffffu << 4;
        QTest::newRow("channel 2 of the main stream") << -1 << 2ull << "" << 120 << 0xffffffffu << 2;
        QTest::newRow("one CUID") << -1 << 0ull << "CAM-0001" << 120 << 0xffffffffu << 4;
        QTest::newRow("first ten minutes") << -1 << 0ull << "" << 10 << 0xffffffffu << 4;
        QTest::newRow("event records only") << -1 << 0ull << "" << 120 << 2u << 0;
    }
    void search()
    {
        QFETCH(int, stream);
        QFETCH(qulonglong, mask0);
        QFETCH(QString, cuid);
        QFETCH(int, minutes);
        QFETCH(uint, typeMask);
        QFETCH(int, expected);
        WriteConfig(m_ini, {"a"});
        LxFSQuery q;
        q.startMs = m_start;
        q.endMs = m_start + minutes * 60000ll;
        q.stream = stream;
        if (mask0) {
            q.masksSet = true;
            q.channelMask[0] = mask0;
        }
        q.recordTypeMask = typeMask;
        if (!cuid.isEmpty())
            q.cuids.push_back(cuid.toStdString());
        std::vector<LxFSFound> found;
        QCOMPARE(LxFSStore::Instance().Search(q, std::string(), &found), LXFS_OK);
        QCOMPARE(static_cast<int>(found.size()), expected);
        // Results across disks come sorted by start time.
        for (size_t i = 1; i < found.size(); ++i)
            QVERIFY(found[i - 1].record.startMs <= found[i].record.startMs);
        // A disk name that is not configured gives LXFS_ENOTFOUND.
        QCOMPARE(LxFSStore::Instance().Search(q, "nosuchdisk", &found), LXFS_ENOTFOUND);
    }

    void recordUrlLeadsToItsFile()
    {
        WriteConfig(m_ini, {"a"});
        std::vector<LxFSFound> found;
        // A default query with a disk name returns every record of that disk.
        QCOMPARE(LxFSStore::Instance().Search(LxFSQuery(), "alpha", &found), LXFS_OK);
        QVERIFY(!found.empty());
        const std::string uri = LxFSStore::BuildRecordUri(found.back());
        // Built URLs name the local host, the disk by name and a path parameter.
        QVERIFY(QString::fromStdString(uri).startsWith("lxfs://local/disk=alpha&path="));
        std::string path;
        QCOMPARE(LxFSStore::Instance().ResolveRecordUri(uri, &path, nullptr), LXFS_OK);
        QVERIFY(QFile::exists(QString::fromStdString(path)));
        LxFSRecordRef ref;
        QCOMPARE(LxFSStore::ParseRecordUri(uri, &ref), LXFS_OK);
        QCOMPARE(ref.channel, uint32_t(found.back().record.channel));
        QCOMPARE(ref.stream, uint32_t(found.back().record.stream));
        // A filename of three numbers where six are expected, and a URL of another scheme, are
        // both refused with LXFS_EARG.
        QCOMPARE(LxFSStore::ParseRecordUri("lxfs://local/disk=a&path=x&filename=1_2_3", &ref), LXFS_EARG);
        QCOMPARE(LxFSStore::ParseRecordUri("filer://local/type=rec&format=orv&filename=/etc/passwd", &ref), LXFS_EARG);
    }

    // Format touches the disk asked for, and there only the engine's own files.
    void formatTouchesOnlyItsDisk()
    {
        QString error;
        QCOMPARE(DemoWriteDisk(m_dir.filePath("f"), "foxtrot", 0, 1, m_start, m_start + 600000, 30, &error), 0);
        WriteConfig(m_ini, {"a", "f"});
        // Read before the format to show that disk a's index stays byte-for-byte the same.
        const QByteArray indexA = ReadAll(m_dir.filePath("a/index.bin"));
        QVERIFY(QDir().mkpath(m_dir.filePath("f/nelta_rec/b0000")));
        // Files the engine did not write, at the root, in the recordings folder and inside a block
        // folder, must all survive the format.
        for (const char* keep : {"f/keep.txt", "f/nelta_rec/notes.txt", "f/nelta_rec/b0000/other.txt"}) {
            QFile k(m_dir.filePath(keep));
            QVERIFY(k.open(QIODevice::WriteOnly));
            k.write("mine");
        }
        const auto disks = LxFSStore::Instance().Disks();
        const LxFSDiskState* f = Find(disks, m_dir.filePath("f"));
        QVERIFY(f && f->recordCount > 0);
        QCOMPARE(LxFSStore::Instance().Format(f->id), LXFS_OK);

        const auto after = LxFSStore::Instance().Disks();
        // The formatted disk keeps its id and name while its record count drops to zero.
        QCOMPARE(Find(after, m_dir.filePath("f"))->id, f->id);
        QCOMPARE(Find(after, m_dir.filePath("f"))->recordCount, 0u);
        QCOMPARE(Find(after, m_dir.filePath("f"))->name, std::string("foxtrot"));
        QCOMPARE(ReadAll(m_dir.filePath("a/index.bin")), indexA);
        for (const char* keep : {"f/keep.txt", "f/nelta_rec/notes.txt", "f/nelta_rec/b0000/other.txt"})
            QVERIFY2(QFile::exists(m_dir.filePath(keep)), keep);
        // Only the .orv recordings in the block folder are removed.
        QCOMPARE(QDir(m_dir.filePath("f/nelta_rec/b0000")).entryList({"*.orv"}, QDir::Files).size(), 0);
        // An id held by no disk is refused.
        QCOMPARE(LxFSStore::Instance().Format(999999), LXFS_ENOTFOUND);
    }

    void formatRepairsDamagedIndex()
    {
        WriteConfig(m_ini, {"broken"});
        const auto disks = LxFSStore::Instance().Disks();
        QCOMPARE(disks.size(), size_t(1));
        QVERIFY(disks[0].state & LXFS_DISK_ERROR);
        // A disk whose index cannot be read still formats, and is formatted afterwards.
        QCOMPARE(LxFSStore::Instance().Format(disks[0].id), LXFS_OK);
        QVERIFY(LxFSStore::Instance().Disks()[0].state & LXFS_DISK_FORMATTED);
    }

    // Format must not hit another disk after a re-plug: numbers are never handed to another disk.
    void numbersSurviveReplug()
    {
        QString error;
        QCOMPARE(DemoWriteDisk(m_dir.filePath("g"), "golf", 0, 1, m_start, m_start + 600000, 30, &error), 0);
        // idA is taken while a is configured; the ini then swaps a for g.
        WriteConfig(m_ini, {"a", "blank"});
        auto disks = LxFSStore::Instance().Disks();
        const unsigned idA = Find(disks, m_dir.filePath("a"))->id;
        WriteConfig(m_ini, {"g", "blank"});
        disks = LxFSStore::Instance().Disks();
        const unsigned idG = Find(disks, m_dir.filePath("g"))->id;
        // g gets a new id, and a's id is refused while a is absent instead of reaching g.
        QVERIFY(idG != idA);
        QCOMPARE(LxFSStore::Instance().Format(idA), LXFS_ENOTFOUND);
        QVERIFY(Find(LxFSStore::Instance().Disks(), m_dir.filePath("g"))->recordCount > 0);
        WriteConfig(m_ini, {"blank", "a"});
        // When a returns, even at another place in the list, it gets its old id back.
        QCOMPARE(Find(LxFSStore::Instance().Disks(), m_dir.filePath("a"))->id, idA);

        // A copy of a disk in another folder is another disk.
        QVERIFY(QDir().mkpath(m_dir.filePath("acopy")));
        // acopy's index is a byte copy, disk id included, yet acopy gets a number of its own.
        QVERIFY(QFile::copy(m_dir.filePath("a/index.bin"), m_dir.filePath("acopy/index.bin")));
        WriteConfig(m_ini, {"a", "acopy"});
        disks = LxFSStore::Instance().Disks();
        QCOMPARE(Find(disks, m_dir.filePath("a"))->id, idA);
        QVERIFY(Find(disks, m_dir.filePath("acopy"))->id != idA);
    }

    // The demo generator writes disks and settings the store reads, and keeps what exists on a second run.
    void demoDataIsReadableAndKept()
    {
        QTemporaryDir stage;
        QString error;
        // Generated twice into the same folder; the second run must leave index and settings
        // byte-identical.
        QCOMPARE(DemoGenerate(stage.path(), &error), 0);
        const QByteArray index = ReadAll(stage.filePath("disks/demo1/index.bin"));
        const QByteArray ini = ReadAll(stage.filePath("dalixengine.ini"));
        QCOMPARE(DemoGenerate(stage.path(), &error), 0);
        QCOMPARE(ReadAll(stage.filePath("disks/demo1/index.bin")), index);
        QCOMPARE(ReadAll(stage.filePath("dalixengine.ini")), ini);

        const LxFSConfig cfg = LxFSReadConfig(stage.filePath("dalixengine.ini").toStdString());
        QCOMPARE(cfg.disks.size(), size_t(2));
        QCOMPARE(cfg.channels.size(), size_t(3));
        QVERIFY(QFile::exists(QString::fromStdString(cfg.channels[0].mainSource)));
        QVERIFY(QFile::exists(QString::fromStdString(cfg.channels[0].subSource)));
        // The store reads the demo settings for one Disks call only and then returns to m_ini
        // before the checks.
        LxFSStore::Instance().SetConfigFile(stage.filePath("dalixengine.ini").toStdString());
        const auto disks = LxFSStore::Instance().Disks();
        LxFSStore::Instance().SetConfigFile(m_ini.toStdString());
        QCOMPARE(disks.size(), size_t(2));
        QCOMPARE(disks[0].name, std::string("demo1"));
        QVERIFY(disks[0].totalBytes >> 30 >= 1);
        QVERIFY(disks[0].recordCount > 10);
        QVERIFY(disks[1].recordCount > 5);
    }

    void fullDiskFollowsPolicy()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("small")));
        WriteConfig(m_ini, {"small"}, 2, 1);
        auto& store = LxFSStore::Instance();
        // Two 1 MB blocks, checked by the line below.
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Disks()[0].blockCount, 2u);
        QCOMPARE(store.Start(), LXFS_OK);
        // Each fill begins a file on its own channel, writes one byte and commits it with a
        // reported size of 1 MB, filling its block.
        auto fill = [&](uint16_t channel) {
            LxFSNewFile nf;
            nf.channel = channel;
            nf.cuid = "CAM-9";
            LxFSTicket t;
            int r = store.BeginFile(nf, &t);
            if (r != LXFS_OK)
                return r;
            QFile f(QString::fromStdString(t.path));
            f.open(QIODevice::WriteOnly);
            f.write("x");
            f.close();
            LxFSIndexRecord rec;
            rec.startMs = m_start + channel * 1000;
            rec.endMs = rec.startMs + 500;
            rec.size = 1 << 20;
            return store.CommitFile(t, rec);
        };
        QCOMPARE(fill(0), LXFS_OK);
        QCOMPARE(fill(1), LXFS_OK);
        store.SetOverwriteWhenFull(false);
        // With overwriting off, a third channel finds no free block: LXFS_EFULL, and the disk
        // shows full.
        QCOMPARE(fill(2), LXFS_EFULL);
        QVERIFY(store.Disks()[0].state & LXFS_DISK_FULL);
        store.SetOverwriteWhenFull(true);
        // Overwriting must not lose the oldest block while the index that drops it cannot be written.
        QVERIFY(QDir().mkpath(m_dir.filePath("small/index.bin.new")));
        // With a folder where index.bin.new goes, every index save fails, so the overwrite must
        // fail and keep both records and their files.
        QVERIFY(fill(2) < 0);
        QVERIFY(QDir().rmdir(m_dir.filePath("small/index.bin.new")));
        std::vector<LxFSFound> kept;
        QCOMPARE(store.Search(LxFSQuery(), std::string(), &kept), LXFS_OK);
        QCOMPARE(kept.size(), size_t(2));
        for (const LxFSFound& k : kept)
            QVERIFY(QFile::exists(QString::fromStdString(LxFSRecordPath(k.disk->root, k.record))));
        // Once saves work, the oldest block (channel 0) is reclaimed: channels 1 and 2 remain, and
        // block 0 holds just the new file.
        QCOMPARE(fill(2), LXFS_OK);
        std::vector<LxFSFound> found;
        store.Search(LxFSQuery(), std::string(), &found);
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0].record.channel, uint16_t(1));
        QCOMPARE(found[1].record.channel, uint16_t(2));
        QCOMPARE(QDir(m_dir.filePath("small/nelta_rec/b0000")).entryList({"*.orv"}, QDir::Files).size(), 1);
        // The policy belongs to the shared store, so it is reset for later slots.
        store.SetOverwriteWhenFull(false);
    }

    void blockRecordTypeFollowsFiles_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("blockType");
        // Each row expects the block type 1 << fileType: 0 gives 1, 1 gives 2, 4 gives 16.
        QTest::newRow("schedule") << 0 << 1;
        QTest::newRow("event, not shown as schedule") << 1 << 2;
        QTest::newRow("manual") << 4 << 16;
    }
    void blockRecordTypeFollowsFiles()
    {
        QFETCH(int, fileType);
        QFETCH(int, blockType);
        QVERIFY(QDir().mkpath(m_dir.filePath("types")));
        WriteConfig(m_ini, {"types"}, 2, 1);
        auto& store = LxFSStore::Instance();
        const unsigned id = store.Disks()[0].id;
        QCOMPARE(store.Format(id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        LxFSNewFile nf;
        nf.recordType = static_cast<uint16_t>(fileType);
        LxFSTicket t;
        QCOMPARE(store.BeginFile(nf, &t), LXFS_OK);
        std::vector<LxFSIndexBlock> blocks;
        QCOMPARE(store.GetBlocks(id, &blocks), LXFS_OK);
        // The block has its type as soon as the file begins, before any commit; AbortFile then
        // releases the ticket.
        QCOMPARE(int(blocks[t.block].recordType), blockType);
        store.AbortFile(t);
    }

    // A file open while index.bin is replaced must not be entered into the new index, nor read past its blocks.
    void openFileDroppedWhenIndexReplaced()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("swap")));
        WriteConfig(m_ini, {"swap"}, 4, 1);
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        LxFSNewFile nf;
        nf.cuid = "CAM-S";
        LxFSTicket first, second;
        QCOMPARE(store.BeginFile(nf, &first), LXFS_OK);
        nf.channel = 1;
        QCOMPARE(store.BeginFile(nf, &second), LXFS_OK);
        // The second channel's file lies in a later block, which the replacement index below no
        // longer has.
        QVERIFY(second.block > 0);

        const std::string indexPath = m_dir.filePath("swap/index.bin").toStdString();
        LxFSIndex other;
        QCOMPARE(LxFSIndexLoad(indexPath, &other), LXFS_OK);
        other.name = "other";
        // The replacement keeps a single empty block and no records.
        other.blocks.resize(1);
        other.blocks[0] = LxFSIndexBlock();
        other.records.clear();
        QCOMPARE(LxFSIndexSave(indexPath, other), LXFS_OK);
        store.Disks();

        // Growing the file in the vanished block and committing the first ticket both fail, and
        // index.bin stays the replacement's.
        QVERIFY(store.Grow(second, 10) < 0);
        LxFSIndexRecord rec;
        rec.startMs = m_start;
        rec.endMs = m_start + 1000;
        rec.size = 10;
        QVERIFY(store.CommitFile(first, rec) < 0);
        LxFSIndex after;
        QCOMPARE(LxFSIndexLoad(indexPath, &after), LXFS_OK);
        QCOMPARE(after.records.size(), size_t(0));
        QCOMPARE(after.name, std::string("other"));
    }

    // Restarts (clean or not) keep each stream in its block; a camera swapped on the channel seals it.
    void restartsKeepTheirBlocks()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("restart")));
        WriteConfig(m_ini, {"restart"}, 8, 1);
        AddChannel(m_ini, "CAM-R");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        for (int round = 0; round < 20; ++round) {
            QCOMPARE(store.Start(), LXFS_OK);
            // Both streams record each round, rounds ten seconds apart.
            const LxFSTicket main = Record(0, "CAM-R", m_start + round * 10000);
            const LxFSTicket sub = Record(1, "CAM-R", m_start + round * 10000);
            QVERIFY(!main.path.empty() && !sub.path.empty());
            QCOMPARE(Commit(main), LXFS_OK);
            // Every other round the sub stream's file is still being written when the engine goes.
            if (round % 2)
                QCOMPARE(Commit(sub), LXFS_OK);
            store.Stop();
        }
        QCOMPARE(store.Start(), LXFS_OK);
        LxFSDiskCheck c = LxFSCheckDisk(m_dir.filePath("restart"));
        // Twenty restarts still leave one block per stream and 40 records, so the sub files left
        // unfinished were entered at the next start; byte totals match the files.
        QCOMPARE(UsedBlocks(c.index), 2);
        QCOMPARE(c.index.records.size(), size_t(40));
        QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
        QCOMPARE(c.missing, 0);

        // A different CUID on channel 0 takes a third block.
        const LxFSTicket other = Record(0, "CAM-NEW", m_start + 500000);
        QCOMPARE(Commit(other), LXFS_OK);
        store.Stop();
        c = LxFSCheckDisk(m_dir.filePath("restart"));
        QCOMPARE(UsedBlocks(c.index), 3);
        // With CAM-NEW configured on the channel, only its block may stay active after the start;
        // the CAM-R blocks are sealed.
        AddChannel(m_ini, "CAM-NEW");
        QCOMPARE(store.Start(), LXFS_OK);
        std::vector<LxFSIndexBlock> blocks;
        QCOMPARE(store.GetBlocks(store.Disks()[0].id, &blocks), LXFS_OK);
        for (const LxFSIndexBlock& b : blocks)
            QVERIFY(!(b.state & LXFS_BLOCK_ACTIVE) || b.cuid == "CAM-NEW");
    }

    // Files the index does not list are entered as far as they play; what does not play at all goes.
    void startRecoversUnlistedFiles()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("crash")));
        WriteConfig(m_ini, {"crash"}, 4, 1);
        AddChannel(m_ini, "CAM-K");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        // The first recording is committed; the next two stay open.
        QCOMPARE(Commit(Record(0, "CAM-K", m_start)), LXFS_OK);
        const LxFSTicket cut = Record(0, "CAM-K", m_start + 2000);
        const LxFSTicket headerOnly = Record(1, "CAM-K", m_start + 2000);
        const QString cutPath = QString::fromStdString(cut.path);
        const QByteArray whole = ReadAll(cutPath);
        // Two thirds of one file is kept and only 200 bytes of the other, as after a crash during
        // writing.
        WriteAll(cutPath, whole.left(whole.size() * 2 / 3));
        WriteAll(QString::fromStdString(headerOnly.path), ReadAll(QString::fromStdString(headerOnly.path)).left(200));
        const QString folder = QFileInfo(cutPath).path();
        // An .orv name that is no recording, and a non-.orv file the engine must leave alone.
        WriteAll(folder + "/00000099_c000_s0.orv", "not a recording");
        WriteAll(folder + "/notes.txt", "mine");
        store.Stop();

        QCOMPARE(store.Start(), LXFS_OK);
        const LxFSDiskCheck c = LxFSCheckDisk(m_dir.filePath("crash"));
        // After the restart there are two records: the committed one and the cut file entered with
        // the frames that play; the header-only file and the fake .orv are gone.
        QCOMPARE(c.index.records.size(), size_t(2));
        const LxFSIndexRecord& r = c.index.records[1];
        QCOMPARE(r.serial, cut.serial);
        QCOMPARE(r.fileName, cut.record.fileName);
        QCOMPARE(r.cuid, std::string("CAM-K"));
        QCOMPARE(r.startMs, m_start + 2000);
        QVERIFY(r.frames > 10 && r.frames < 50);
        // Duration is frames times 40 ms, e.g. 20 frames give 800 ms.
        QCOMPARE(r.endMs - r.startMs, int64_t(r.frames) * 40);
        QCOMPARE(r.size, uint64_t(whole.size() * 2 / 3));
        QCOMPARE(c.filesOnDisk, 2);
        QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
        QVERIFY(QFile::exists(folder + "/notes.txt"));
        // Serials of dropped files are not handed out again.
        QVERIFY(c.index.nextSerial > std::max(cut.serial, headerOnly.serial));
        QCOMPARE(UsedBlocks(c.index), 1);
    }

    // An index that cannot be written: the disk is in error meanwhile, a finished recording stays entered and
    // reaches index.bin by itself once saves work again. A recording that cannot be written: the disk shows full or
    // in error until data reaches it; what of the file plays is entered, what does not is removed.
    void writeFaultsShowAndPass()
    {
        const QString root = m_dir.filePath("fault");
        QVERIFY(QDir().mkpath(root));
        WriteConfig(m_ini, {"fault"}, 4, 1);
        AddChannel(m_ini, "CAM-W");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        auto state = [&] { return store.Disks()[0].state; };
        // Counter taken before the fault to show the fault is signalled.
        const unsigned changes = store.StateChanges();
        const LxFSTicket first = Record(0, "CAM-W", m_start);
        // A folder in the temporary's place: every save fails, and not for want of room.
        QVERIFY(QDir().mkpath(root + "/index.bin.new"));
        // The commit succeeds and the record is searchable, though index.bin still lists none; the
        // disk shows formatted and in error.
        QCOMPARE(Commit(first), LXFS_OK);
        QCOMPARE(state() & (LXFS_DISK_FORMATTED | LXFS_DISK_ERROR | LXFS_DISK_FULL),
                 LXFS_DISK_FORMATTED | LXFS_DISK_ERROR);
        QVERIFY(store.StateChanges() != changes);
        std::vector<LxFSFound> found;
        QCOMPARE(store.Search(LxFSQuery(), "fault", &found), LXFS_OK);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(LxFSCheckDisk(root).index.records.size(), size_t(0));
        QVERIFY(QDir().rmdir(root + "/index.bin.new"));
        // Polls up to five seconds for the store's own retry to clear the error.
        QTRY_VERIFY_WITH_TIMEOUT(!(state() & LXFS_DISK_ERROR), 5000);
        QCOMPARE(LxFSCheckDisk(root).index.records.size(), size_t(1));

        const LxFSTicket cut = Record(0, "CAM-W", m_start + 5000);
        // A read-only error shows as error; a later ENOSPC replaces it with full alone.
        store.ReportWriteError(cut, EROFS);
        QVERIFY(state() & LXFS_DISK_ERROR);
        store.ReportWriteError(cut, ENOSPC);
        QCOMPARE(state() & (LXFS_DISK_ERROR | LXFS_DISK_FULL), LXFS_DISK_FULL);
        // The bytes of a file begun before the failure prove nothing; those of a file begun after it do.
        QCOMPARE(store.Grow(cut, 100), LXFS_OK);
        QVERIFY(state() & LXFS_DISK_FULL);
        const LxFSTicket later = Record(1, "CAM-W", m_start + 5000);
        QCOMPARE(store.Grow(later, 100), LXFS_OK);
        // Growth of a file begun after the failure clears both flags.
        QCOMPARE(state() & (LXFS_DISK_ERROR | LXFS_DISK_FULL), 0u);
        store.AbortFile(later);
        const QString cutPath = QString::fromStdString(cut.path);
        const QByteArray whole = ReadAll(cutPath);
        WriteAll(cutPath, whole.left(whole.size() * 2 / 3));
        // The cut file is trimmed to two thirds before salvaging, so only what plays is entered.
        store.ReportWriteError(cut, ENOSPC);
        QCOMPARE(store.SalvageFile(cut), LXFS_OK);
        const LxFSTicket headerOnly = Record(0, "CAM-W", m_start + 10000);
        WriteAll(QString::fromStdString(headerOnly.path), ReadAll(QString::fromStdString(headerOnly.path)).left(200));
        // A file with only a header cannot be salvaged: LXFS_EFORMAT, and the file is removed.
        QCOMPARE(store.SalvageFile(headerOnly), LXFS_EFORMAT);
        QVERIFY(!QFile::exists(QString::fromStdString(headerOnly.path)));

        const LxFSDiskCheck c = LxFSCheckDisk(root);
        QCOMPARE(c.index.records.size(), size_t(2));
        const LxFSIndexRecord& salvaged = c.index.records[1];
        QCOMPARE(salvaged.serial, cut.serial);
        QCOMPARE(salvaged.cuid, std::string("CAM-W"));
        QVERIFY(salvaged.frames > 10 && salvaged.frames < 50);
        QCOMPARE(salvaged.size, uint64_t(whole.size() * 2 / 3));
        QCOMPARE(c.missing, 0);
        QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
        // The disk stays shown full until a recording reaches it again.
        QVERIFY(state() & LXFS_DISK_FULL);
    }

    // A disk without a free block said recording stopped while streams still wrote in theirs, and stayed full after
    // a block was freed. It stops only with its last writer, and takes recordings again once a block is free.
    void fullDiskStopsWithItsLastWriter()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("writers")));
        WriteConfig(m_ini, {"writers"}, 2, 1);
        AddChannel(m_ini, "CAM-F");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        // Only the full and writing bits are watched.
        auto state = [&] { return store.Disks()[0].state & (LXFS_DISK_FULL | LXFS_DISK_WRITING); };
        auto writers = [&] {
            QStringList w;
            for (const LxFSWriter& writer : store.Writers())
                w << QString("%1/%2@%3").arg(writer.channel).arg(writer.stream).arg(writer.block);
            return w;
        };
        const LxFSTicket main = Record(0, "CAM-F", m_start);
        const LxFSTicket sub = Record(1, "CAM-F", m_start);
        QCOMPARE(state(), LXFS_DISK_WRITING);
        QCOMPARE(store.Grow(main, 100), LXFS_OK);
        QCOMPARE(store.Grow(sub, 100), LXFS_OK);
        // Each stream holds its own block, so the two-block disk has none left.
        QCOMPARE(writers(), QStringList({QString("0/0@%1").arg(main.block), QString("0/1@%1").arg(sub.block)}));

        // No block for a third stream: full, while the two go on in theirs.
        const unsigned changes = store.StateChanges();
        LxFSNewFile third;
        third.channel = 1;
        third.cuid = "CAM-F";
        LxFSTicket none;
        QCOMPARE(store.BeginFile(third, &none), LXFS_EFULL);
        QCOMPARE(state(), LXFS_DISK_FULL | LXFS_DISK_WRITING);
        QVERIFY(store.StateChanges() != changes);
        // The main stream fills its block and finds no other.
        LxFSIndexRecord whole;
        whole.startMs = m_start;
        whole.endMs = m_start + 1000;
        whole.size = 1 << 20;
        // A 1 MB commit fills main's block, and the next file for that stream finds no block
        // either.
        QCOMPARE(store.CommitFile(main, whole), LXFS_OK);
        LxFSNewFile next;
        next.cuid = "CAM-F";
        QCOMPARE(store.BeginFile(next, &none), LXFS_EFULL);
        // The main stream has stopped writing; only the sub stream is still listed.
        QCOMPARE(writers(), QStringList({QString("0/1@%1").arg(sub.block)}));
        QCOMPARE(state(), LXFS_DISK_FULL | LXFS_DISK_WRITING);
        // The last writer ends: now recording on the disk has stopped.
        QCOMPARE(Commit(sub), LXFS_OK);
        const unsigned beforeEnd = store.StateChanges();
        // Ending the sub stream of channel 0 removes the last writer, and only then does WRITING
        // clear.
        store.EndStream(0, 1);
        QVERIFY(writers().isEmpty());
        QCOMPARE(state(), LXFS_DISK_FULL);
        QVERIFY(store.StateChanges() != beforeEnd);

        // The full block's recording deleted: the disk takes recordings again, and the streams that wait are told.
        const unsigned resumes = store.Resumes();
        QVERIFY(QDir(QFileInfo(QString::fromStdString(main.path)).path()).removeRecursively());
        // One record is dropped; the freed block clears FULL and advances the resume counter.
        QCOMPARE(store.DropGoneRecords(), 1u);
        QCOMPARE(state(), 0u);
        QVERIFY(store.Resumes() != resumes);
        LxFSTicket again;
        QCOMPARE(store.BeginFile(next, &again), LXFS_OK);
        // The new file lands in main's old block.
        QCOMPARE(again.block, main.block);
        store.AbortFile(again);
    }

    // Files deleted behind the engine's back (a whole block folder, a single file): the next start drops their
    // records and counts the blocks again; a block left without files and held by no stream is free again.
    void startDropsRecordsOfGoneFiles()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath("gone")));
        WriteConfig(m_ini, {"gone"}, 8, 1);
        AddChannel(m_ini, "CAM-G");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        std::vector<LxFSTicket> mains, subs;
        for (int i = 0; i < 3; ++i) {
            mains.push_back(Record(0, "CAM-G", m_start + i * 2000));
            subs.push_back(Record(1, "CAM-G", m_start + i * 2000));
            QCOMPARE(Commit(mains.back()), LXFS_OK);
            QCOMPARE(Commit(subs.back()), LXFS_OK);
        }
        // A stream that no longer records leaves its block sealed: once empty, it is free.
        store.Stop();
        AddChannel(m_ini, "CAM-OTHER");
        // With the store stopped, the folder of the main block (all three mains) and one sub file
        // are deleted.
        QVERIFY(QDir(QFileInfo(QString::fromStdString(mains[0].path)).path()).removeRecursively());
        QVERIFY(QFile::remove(QString::fromStdString(subs[1].path)));

        QCOMPARE(store.Start(), LXFS_OK);
        const LxFSDiskCheck c = LxFSCheckDisk(m_dir.filePath("gone"));
        QCOMPARE(c.missing, 0);
        // Of six records, the three mains go with their folder and one sub with its file, leaving
        // two.
        QCOMPARE(c.index.records.size(), size_t(2));
        QCOMPARE(c.filesOnDisk, 2);
        QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
        const LxFSIndexBlock& mainBlock = c.index.blocks[mains[0].block];
        QCOMPARE(mainBlock.files, 0u);
        // The emptied main block has no files and no state bits, as no stream holds it now that
        // CAM-OTHER is on the channel.
        QCOMPARE(mainBlock.state, 0u);
        const LxFSIndexBlock& subBlock = c.index.blocks[subs[0].block];
        QCOMPARE(subBlock.files, 2u);
        // The sub block's times and frames are counted again from its two remaining records.
        QCOMPARE(subBlock.startMs, c.index.records[0].startMs);
        QCOMPARE(subBlock.endMs, c.index.records[1].endMs);
        QCOMPARE(subBlock.frames, c.index.records[0].frames + c.index.records[1].frames);
        // The freed block takes new recordings.
        LxFSNewFile nf;
        nf.cuid = "CAM-OTHER";
        LxFSTicket t;
        QCOMPARE(store.BeginFile(nf, &t), LXFS_OK);
        QCOMPARE(t.block, mains[0].block);
        store.AbortFile(t);
    }

    // Files deleted while the engine runs: a block folder under a recording disk, a single file, a file being written
    // and one a reader fails to open. Each is dropped from the index without a restart, and index.bin follows.
    void goneWhileRunningIsDropped()
    {
        const QString root = m_dir.filePath("running");
        QVERIFY(QDir().mkpath(root));
        WriteConfig(m_ini, {"running"}, 8, 1);
        AddChannel(m_ini, "CAM-R");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        // The thread looks only when asked to by these steps, until the last one.
        store.SetGoneCheckInterval(std::chrono::hours(1));
        QCOMPARE(store.Start(), LXFS_OK);
        std::vector<LxFSTicket> mains, subs;
        for (int i = 0; i < 3; ++i) {
            mains.push_back(Record(0, "CAM-R", m_start + i * 2000));
            subs.push_back(Record(1, "CAM-R", m_start + i * 2000));
            QCOMPARE(Commit(mains.back()), LXFS_OK);
            QCOMPARE(Commit(subs.back()), LXFS_OK);
        }
        QCOMPARE(store.Disks()[0].recordCount, 6u);
        // Nothing is gone yet.
        QCOMPARE(store.DropGoneRecords(), 0u);

        // The disk away (its recordings folder gone with it) has lost nothing.
        QVERIFY(QDir(root).rename("nelta_rec", "away"));
        // With the whole recordings folder missing, nothing is dropped.
        QCOMPARE(store.DropGoneRecords(), 0u);
        QVERIFY(QDir(root).rename("away", "nelta_rec"));

        // A file being written whose folder goes is never entered; the folder's records go with it.
        const LxFSTicket open = Record(0, "CAM-R", m_start + 10000);
        // The new main file reuses the main stream's block, so deleting its folder also removes
        // the three main recordings.
        QCOMPARE(open.block, mains[0].block);
        const unsigned changes = store.StateChanges();
        QVERIFY(QDir(QFileInfo(QString::fromStdString(open.path)).path()).removeRecursively());
        // Committing a file whose folder is gone gives LXFS_ENOTFOUND; the three mains go, three
        // subs remain, and a state change is signalled.
        QCOMPARE(Commit(open), LXFS_ENOTFOUND);
        QCOMPARE(store.Disks()[0].recordCount, 3u);
        QVERIFY(store.StateChanges() != changes);
        LxFSDiskCheck c = LxFSCheckDisk(root);
        QCOMPARE(c.index.records.size(), size_t(3));
        QCOMPARE(c.missing, 0);
        QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
        QCOMPARE(c.index.blocks[mains[0].block].files, 0u);

        // A reader that fails to open a record: the record goes at once.
        std::vector<LxFSFound> found;
        QCOMPARE(store.Search(LxFSQuery(), std::string(), &found), LXFS_OK);
        QCOMPARE(found.size(), size_t(3));
        const std::string uri = LxFSStore::BuildRecordUri(found[0]);
        QVERIFY(QFile::remove(QString::fromStdString(LxFSRecordPath(found[0].disk->root, found[0].record))));
        std::string path;
        // Resolving a record whose file was deleted fails and drops that record at once, 3 to 2.
        QCOMPARE(store.ResolveRecordUri(uri, &path, nullptr), LXFS_ENOTFOUND);
        QCOMPARE(store.Disks()[0].recordCount, 2u);

        // A block folder deleted under the running disk, found by the periodic look alone.
        QVERIFY(QDir(QFileInfo(QString::fromStdString(subs[2].path)).path()).removeRecursively());
        store.SetGoneCheckInterval(std::chrono::milliseconds(20));
        // With a 20 ms interval the background check finds the deleted sub block folder and drops
        // the last two records within 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(store.Disks()[0].recordCount, 0u, 30000);
        c = LxFSCheckDisk(root);
        QCOMPARE(c.index.records.size(), size_t(0));
        QCOMPARE(c.index.blocks[subs[0].block].files, 0u);
        QCOMPARE(c.index.UsedBytes(), uint64_t(0));
        // Set to a longer interval again before later slots.
        store.SetGoneCheckInterval(std::chrono::seconds(20));
    }

    // Damage anywhere in index.bin: the disk is in error (never unformatted) until a start rebuilds it with
    // every recording; the damaged file stays beside the new one.
    void damagedIndexIsRebuilt_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("cut short") << true;
        QTest::newRow("byte changed") << false;
    }
    void damagedIndexIsRebuilt()
    {
        QFETCH(bool, truncate);
        const QString root = m_dir.filePath(truncate ? "dmg-cut" : "dmg-flip");
        QVERIFY(QDir().mkpath(root));
        // Two 1 MB blocks; after one main and one sub record, index.bin is damaged at each byte
        // offset in turn.
        WriteConfig(m_ini, {QFileInfo(root).fileName()}, 2, 1);
        AddChannel(m_ini, "CAM-D");
        auto& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks()[0].id), LXFS_OK);
        QCOMPARE(store.Start(), LXFS_OK);
        QCOMPARE(Commit(Record(0, "CAM-D", m_start)), LXFS_OK);
        QCOMPARE(Commit(Record(1, "CAM-D", m_start)), LXFS_OK);
        store.Stop();
        const QString indexPath = root + "/index.bin";
        const QByteArray good = ReadAll(indexPath);
        const LxFSDiskCheck before = LxFSCheckDisk(root);
        QCOMPARE(before.index.records.size(), size_t(2));
        QDir dir(root);
        for (int at = 0; at < good.size(); ++at) {
            QByteArray bad = good;
            if (truncate)
                bad.truncate(at);
            else
                bad[at] = static_cast<char>(bad[at] ^ 0x5a);
            WriteAll(indexPath, bad);
            const QString where = QString("damage at %1").arg(at);
            const uint32_t state = store.Disks()[0].state;
            // A flip at offset 8 or 9 marks the disk obsolete rather than in error, and no rebuild
            // is tried.
            if (!truncate && (at == 8 || at == 9)) {
                // Another version of the format is left as it is.
                QVERIFY2(state & LXFS_DISK_OBSOLETE, qPrintable(where));
                continue;
            }
            // Any other damage shows error and not formatted; Start then rebuilds both records
            // with the same names, end times and frames.
            QVERIFY2(state & LXFS_DISK_ERROR && !(state & LXFS_DISK_FORMATTED), qPrintable(where));
            QCOMPARE(store.Start(), LXFS_OK);
            const auto disks = store.Disks();
            QVERIFY2(disks[0].state & LXFS_DISK_FORMATTED, qPrintable(where));
            const LxFSDiskCheck c = LxFSCheckDisk(root);
            QCOMPARE(c.index.records.size(), size_t(2));
            QCOMPARE(c.missing, 0);
            QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
            QCOMPARE(c.index.blocks.size(), size_t(2));
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(c.index.records[i].fileName, before.index.records[i].fileName);
                QCOMPARE(c.index.records[i].endMs, before.index.records[i].endMs);
                QCOMPARE(c.index.records[i].frames, before.index.records[i].frames);
            }
            // Exactly one damaged copy sits beside index.bin, byte-identical to what was written;
            // it is deleted so the next offset starts with none.
            const QStringList kept = dir.entryList({"index.bin.damaged-*"}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(ReadAll(dir.filePath(kept[0])), bad);
            QVERIFY(dir.remove(kept[0]));
            store.Stop();
        }
    }
};

QTEST_GUILESS_MAIN(TstLxFSStore)
#include "tst_lxfsstore.moc"
