// A format killed (SIGKILL) at random moments: what is left is the old disk whole or the new one empty, before and
// after the next start, and never an index that lists a file already removed.

#include "DemoDisks.h"
#include "LxFS.h"
#include "LxFSDiskCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Small blocks and many one-byte files make a format take long enough for random kills to land
// inside it.
constexpr int kBlocks = 16;
constexpr int kRecords = 3000;
// Number of child processes killed, each on its own fresh copy of the old disk.
constexpr int kKills = 15;

// The child: formats the one disk of its settings once told to go.
int RunFormat(const char* ini)
{
    LxFSStore& store = LxFSStore::Instance();
    store.SetConfigFile(ini);
    const std::vector<LxFSDiskState> disks = store.Disks();
    // Exit codes 2, 3 and 4 tell apart a wrong disk count, a closed stdin and a failed format.
    if (disks.size() != 1)
        return 2;
    // "ready" tells the parent the settings are read and the disk found, so the kill delay
    // measures only the format; the child then blocks on stdin until "go" arrives.
    printf("ready\n");
    fflush(stdout);
    char line[8];
    if (!fgets(line, sizeof line, stdin))
        return 3;
    return store.Format(disks[0].id) == LXFS_OK ? 0 : 4;
}

// A disk full of recordings: a few bytes each, as a format never reads them.
bool WriteOldDisk(const QString& root, LxFSIndex* out)
{
    const std::string r = root.toStdString();
    LxFSIndex idx;
    idx.name = "old";
    idx.state = LXFS_DISK_FORMATTED;
    idx.blockBytes = 1 << 20;
    idx.totalBytes = idx.blockBytes * kBlocks;
    // Outcome tells the old disk from the formatted one by this id.
    for (int i = 0; i < 16; ++i)
        idx.diskId[i] = static_cast<uint8_t>(QRandomGenerator::global()->bounded(256));
    idx.blocks.resize(kBlocks);
    for (int b = 0; b < kBlocks; ++b) {
        idx.blocks[b].index = static_cast<uint32_t>(b);
        if (!QDir().mkpath(QString::fromStdString(LxFSBlockFolder(r, static_cast<uint32_t>(b)))))
            return false;
    }
    for (int i = 0; i < kRecords; ++i) {
        LxFSIndexRecord rec;
        rec.serial = idx.nextSerial++;
        rec.block = static_cast<uint32_t>(i % kBlocks);
        rec.startMs = 1700000000000 + i * 1000;
        rec.endMs = rec.startMs + 1000;
        rec.size = 1;
        rec.frames = 25;
        rec.cuid = "CAM-F";
        char name[64];
        // Names use the eight-digit serial followed by channel and stream, e.g. serial 7 gives
        // "00000007_c000_s0.orv".
        snprintf(name, sizeof name, "%08u_c000_s0.orv", rec.serial);
        rec.fileName = name;
        const int fd = open(LxFSRecordPath(r, rec).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, "x", 1) != 1)
            return false;
        close(fd);
        // Block totals are kept in step with the records so the saved index agrees with the files.
        LxFSIndexBlock& b = idx.blocks[rec.block];
        if (!b.files)
            b.startMs = rec.startMs;
        b.state = LXFS_BLOCK_USED;
        b.cuid = rec.cuid;
        b.endMs = rec.endMs;
        b.files++;
        b.frames += rec.frames;
        b.recordedSeconds += 1;
        b.bytesUsed += rec.size;
        b.clustersUsed = 1;
        idx.records.push_back(rec);
    }
    *out = idx;
    // Saved only after every file exists, so no listed record lacks its file.
    return LxFSIndexSave(r + "/" + LXFS_INDEX_NAME, idx) == LXFS_OK;
}

bool WriteSettings(const QString& ini)
{
    DemoEngineSettings settings;
    // 16 MB in 1 MB blocks matches the old disk's 16 blocks.
    settings.capacityMB = kBlocks;
    settings.blockMB = 1;
    settings.disks = QStringList{"disk"};
    return DemoWriteEngineSettings(ini, settings);
}

// Old whole (its id, every record, every file) or new empty (another id, no record); "old" or "new", else why not.
QString Outcome(const LxFSDiskCheck& c, const LxFSIndex& old)
{
    // Checks run in order: an unreadable index or a listed file that is gone fails at once; then
    // the disk id decides old or new, and the record count whether that state is whole.
    if (c.parse != LXFS_OK)
        return QString("index unreadable (code %1)").arg(c.parse);
    if (c.missing)
        return QString("%1 records whose file is gone").arg(c.missing);
    if (!memcmp(c.index.diskId, old.diskId, sizeof old.diskId))
        return c.index.records.size() == old.records.size() ? "old" : "old disk with records lost";
    return c.index.records.empty() ? "new" : "new disk with records";
}

} // namespace

class TstLxFSFormatKill : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Time of one uninterrupted format, measured in initTestCase; kill delays are drawn relative
    // to it.
    qint64 m_formatUs = 0;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // How long one format of such a disk takes here: the kills land within it.
        const QString ini = m_dir.filePath("probe/dalixengine.ini");
        LxFSIndex old;
        QVERIFY(WriteOldDisk(m_dir.filePath("probe/disk"), &old));
        QVERIFY(WriteSettings(ini));
        LxFSStore& store = LxFSStore::Instance();
        store.SetConfigFile(ini.toStdString());
        QElapsedTimer timer;
        timer.start();
        // The probe format also checks that a complete format ends "new", with no files and no
        // flags set.
        QCOMPARE(store.Format(store.Disks().at(0).id), LXFS_OK);
        m_formatUs = timer.nsecsElapsed() / 1000;
        const LxFSDiskCheck c = LxFSCheckDisk(m_dir.filePath("probe/disk"));
        QCOMPARE(Outcome(c, old), QString("new"));
        QCOMPARE(c.filesOnDisk, 0);
        QCOMPARE(c.index.flags, uint16_t(0));
        // Reset clears the shared store so that each run below opens its own settings afresh.
        store.Reset();
        qInfo("one format takes %lld us", m_formatUs);
    }

    void killedFormatLeavesOldOrNew()
    {
        // The seed is logged so a failing sequence of delays can be repeated.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        QMap<QString, int> seen;
        for (int run = 0; run < kKills; ++run) {
            const QString folder = m_dir.filePath(QString("run%1").arg(run));
            const QString root = folder + "/disk";
            const QString ini = folder + "/dalixengine.ini";
            LxFSIndex old;
            QVERIFY(WriteOldDisk(root, &old));
            QVERIFY(WriteSettings(ini));

            QProcess child;
            child.setStandardErrorFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), {"--format", ini});
            QVERIFY(child.waitForStarted(5000));
            QByteArray said;
            // Up to 100 waits of 100 ms each for the child's "ready" line.
            for (int i = 0; i < 100 && !said.contains("ready\n"); ++i)
                if (child.waitForReadyRead(100))
                    said += child.readAllStandardOutput();
            QVERIFY(said.contains("ready\n"));
            // Delays run from 0 up to 130 % of a measured format plus 1 ms, so some kills come
            // after the format has ended; e.g. a 50000 us format gives delays below 66000 us.
            const qint64 delayUs = random.bounded(int(m_formatUs * 13 / 10 + 1000));
            child.write("go\n");
            child.waitForBytesWritten(1000);
            QThread::usleep(static_cast<unsigned long>(delayUs));
            // SIGKILL, so the child runs no cleanup of its own.
            child.kill();
            QVERIFY(child.waitForFinished(5000));

            const QString where = QString("run %1, killed after %2 us").arg(run).arg(delayUs);
            const LxFSDiskCheck killed = LxFSCheckDisk(root);
            const QString left = Outcome(killed, old);
            QVERIFY2(left == "old" || left == "new", qPrintable(where + ": " + left));
            if (left == "old")
                QCOMPARE(killed.filesOnDisk, kRecords);
            // A kill during the format leaves LXFS_INDEX_FORMATTING set in the index; such runs
            // are tallied as "cut short" rather than by their outcome.
            const bool cutShort = killed.index.flags & LXFS_INDEX_FORMATTING;
            seen[cutShort ? "cut short" : left]++;

            // The next start finishes a format that was cut short: no old recording is entered into the new index.
            LxFSStore& store = LxFSStore::Instance();
            // Reset before SetConfigFile so Start opens this run's disk and finishes any format
            // that was cut short.
            store.Reset();
            store.SetConfigFile(ini.toStdString());
            QCOMPARE(store.Start(), LXFS_OK);
            store.Stop();
            const LxFSDiskCheck reopened = LxFSCheckDisk(root);
            // The restart must keep the outcome: an old disk stays whole, a new one ends empty
            // with flags cleared and no bytes used.
            QCOMPARE(Outcome(reopened, old), left);
            if (left == "new") {
                QCOMPARE(reopened.filesOnDisk, 0);
                QCOMPARE(reopened.index.flags, uint16_t(0));
                QCOMPARE(reopened.index.UsedBytes(), uint64_t(0));
            } else {
                QCOMPARE(reopened.filesOnDisk, kRecords);
            }
            store.Reset();
            QVERIFY(QDir(folder).removeRecursively());
        }
        qInfo("outcomes: %d old, %d new, %d cut short", seen.value("old"), seen.value("new"), seen.value("cut short"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Started with --format and a settings path, the same binary acts as the child process.
    if (argc == 3 && !strcmp(argv[1], "--format"))
        return RunFormat(argv[2]);
    TstLxFSFormatKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lxfsformatkill.moc"
