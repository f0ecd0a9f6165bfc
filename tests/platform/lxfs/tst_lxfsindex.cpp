/*
 * Tests the index file format alone. SampleIndex builds a three-block index with two records in
 * block 1, and Bytes serializes it. The slots parse it back, damage it, give it bad file names and
 * save it over itself. A failed parse must leave the output index as it was, serialization must
 * refuse names outside the block folder, and a save must leave no temporary file and no link where
 * the index belongs.
 */
#include "LxFSIndex.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

LxFSIndex SampleIndex()
{
    LxFSIndex idx;
    idx.name = "disk one";
    idx.state = LXFS_DISK_FORMATTED;
    idx.totalBytes = 4ull << 30;
    idx.blockBytes = 64ull << 20;
    idx.diskId[0] = 0xAB;
    idx.blocks.resize(3);
    for (uint32_t i = 0; i < 3; ++i)
        idx.blocks[i].index = i;
    // After the round trip, UsedBytes is expected to be 1000, matching both this figure and the
    // two 500-byte records.
    idx.blocks[1].state = LXFS_BLOCK_USED | LXFS_BLOCK_ACTIVE;
    idx.blocks[1].cuid = "CAM-1";
    idx.blocks[1].bytesUsed = 1000;
    idx.blocks[1].clustersUsed = 1;
    for (uint32_t s = 1; s <= 2; ++s) {
        LxFSIndexRecord r;
        r.serial = s;
        r.block = 1;
        r.channel = 5;
        r.stream = 1;
        r.startMs = 1700000000000 + s * 1000;
        r.endMs = r.startMs + 900;
        r.size = 500;
        r.cuid = "CAM-1";
        // The serial is padded to eight digits, e.g. s = 2 gives "00000002_c005_s1.orv".
        r.fileName = QString("%1_c005_s1.orv").arg(s, 8, 10, QChar('0')).toStdString();
        idx.records.push_back(r);
    }
    // One past the highest serial in use.
    idx.nextSerial = 3;
    return idx;
}

std::vector<uint8_t> Bytes(const LxFSIndex& idx)
{
    std::vector<uint8_t> b;
    // The return code is dropped; slots that test it call LxFSIndexSerialize directly.
    LxFSIndexSerialize(idx, &b);
    return b;
}

} // namespace

class TstLxFSIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTrip()
    {
        const LxFSIndex in = SampleIndex();
        const std::vector<uint8_t> b = Bytes(in);
        LxFSIndex out;
        QCOMPARE(LxFSIndexParse(b.data(), b.size(), &out), LXFS_OK);
        QCOMPARE(out.name, in.name);
        QCOMPARE(out.totalBytes, in.totalBytes);
        QCOMPARE(out.blocks.size(), size_t(3));
        QCOMPARE(out.blocks[1].cuid, std::string("CAM-1"));
        QCOMPARE(out.records.size(), size_t(2));
        QCOMPARE(out.records[1].fileName, in.records[1].fileName);
        QCOMPARE(out.records[1].startMs, in.records[1].startMs);
        QCOMPARE(out.UsedBytes(), uint64_t(1000));
    }

    // Every damaged form is refused and leaves the caller's index as it was.
    void damaged_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("flip");
        QTest::addColumn<int>("expected");
        // Size of the intact serialized sample; the cut and flip offsets below are taken against
        // it.
        const int size = static_cast<int>(Bytes(SampleIndex()).size());
        // Each row truncates to cut bytes and, when flip is not -1, XORs the byte at flip; offset
        // 8 must fail as a version error, every other row as a format error, including the row
        // that drops only the last byte.
        QTest::newRow("empty") << 0 << -1 << LXFS_EFORMAT;
        QTest::newRow("header only") << 40 << -1 << LXFS_EFORMAT;
        QTest::newRow("truncated record") << size - 10 << -1 << LXFS_EFORMAT;
        QTest::newRow("crc missing") << size - 1 << -1 << LXFS_EFORMAT;
        QTest::newRow("magic") << size << 0 << LXFS_EFORMAT;
        QTest::newRow("version") << size << 8 << LXFS_EVERSION;
        QTest::newRow("block count") << size << 36 << LXFS_EFORMAT;
        QTest::newRow("record byte") << size << size - 20 << LXFS_EFORMAT;
    }
    void damaged()
    {
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(int, expected);
        std::vector<uint8_t> b = Bytes(SampleIndex());
        // Resizing to the full size keeps every byte for the rows that only flip.
        b.resize(static_cast<size_t>(cut));
        if (flip >= 0)
            b[static_cast<size_t>(flip)] ^= 0x5A;
        LxFSIndex out;
        // A name set beforehand shows whether a failed parse wrote into the output.
        out.name = "untouched";
        QCOMPARE(LxFSIndexParse(b.data(), b.size(), &out), expected);
        QCOMPARE(out.name, std::string("untouched"));
    }

    // A file name that leaves its block folder is refused both ways.
    void hostileFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../../etc/x.orv";
        QTest::newRow("absolute") << "/tmp/x.orv";
        QTest::newRow("not orv") << "00000001.txt";
        QTest::newRow("hidden") << ".orv";
        QTest::newRow("control") << "a\nb.orv";
    }
    void hostileFileNames()
    {
        QFETCH(QString, name);
        LxFSIndex idx = SampleIndex();
        // Only the first record's name changes, so the refusal can only come from that name.
        idx.records[0].fileName = name.toStdString();
        std::vector<uint8_t> b;
        QCOMPARE(LxFSIndexSerialize(idx, &b), LXFS_EARG);
        QVERIFY(!LxFSIsValidFileName(name.toStdString()));
    }

    void saveReplacesAtomically()
    {
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/index.bin").toStdString();
        LxFSIndex idx = SampleIndex();
        QCOMPARE(LxFSIndexSave(path, idx), LXFS_OK);
        idx.name = "second";
        QCOMPARE(LxFSIndexSave(path, idx), LXFS_OK);
        LxFSIndex back;
        QCOMPARE(LxFSIndexLoad(path, &back), LXFS_OK);
        QCOMPARE(back.name, std::string("second"));
        // A successful save leaves no temporary behind, and loading a file that does not exist
        // gives LXFS_ENOTFOUND rather than a format error.
        QVERIFY(!QFile::exists(dir.path() + "/index.bin.new"));
        QCOMPARE(LxFSIndexLoad((dir.path() + "/missing.bin").toStdString(), &back), LXFS_ENOTFOUND);

        // A link planted where the temporary goes must not write through to its target.
        QFile victim(dir.path() + "/victim.txt");
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
        victim.close();
        QVERIFY(QFile::link(victim.fileName(), dir.path() + "/index.bin.new"));
        idx.name = "third";
        QCOMPARE(LxFSIndexSave(path, idx), LXFS_OK);
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep"));
        QCOMPARE(LxFSIndexLoad(path, &back), LXFS_OK);
        QCOMPARE(back.name, std::string("third"));
        // The index ends as a regular file, not as the planted link moved into place.
        QVERIFY(!QFileInfo(QString::fromStdString(path)).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TstLxFSIndex)
#include "tst_lxfsindex.moc"
