/*
 * Tests the core's media and disk search entry points against two disks of 600 records each, plus
 * an empty folder, all named in a temporary settings file. WriteIndex saves each index and creates
 * an empty file at every record's path. initTestCase writes the settings and points LxFSStore at
 * them before any slot runs. The slots cover batched handle searches, record URLs in results,
 * single-disk searches by name or folder, the list of formatted disks, and the roots the create
 * calls refuse.
 */
#include "CLxUrl.h"
#include "LxCore.h"
#include "LxFS.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Per disk; records cycle through four blocks, four channels and two streams by index, so each
// channel or CUID holds a quarter of them.
constexpr int kRecords = 600;
// Start of the first record in epoch milliseconds; each following record begins one minute later
// and lasts 59 seconds.
constexpr int64_t kStart = 1780000000000;

// An index of many records, each with a file behind it: the engine forgets a record whose file is gone.
void WriteIndex(const QString& root, const char* name, uint8_t idByte)
{
    QDir().mkpath(root);
    LxFSIndex idx;
    idx.name = name;
    idx.state = LXFS_DISK_FORMATTED;
    idx.totalBytes = 4ull << 30;
    idx.blockBytes = 64ull << 20;
    idx.diskId[0] = idByte;
    idx.blocks.resize(4);
    for (uint32_t i = 0; i < 4; ++i)
        idx.blocks[i].index = i;
    for (int i = 0; i < kRecords; ++i) {
        LxFSIndexRecord r;
        r.serial = static_cast<uint32_t>(i + 1);
        r.block = static_cast<uint32_t>(i % 4);
        r.channel = static_cast<uint16_t>(i % 4);
        r.stream = static_cast<uint8_t>(i % 2);
        // Record i spans kStart + i minutes plus 59 s; for example, i = 10 starts at kStart +
        // 600000.
        r.startMs = kStart + i * 60000ll;
        r.endMs = r.startMs + 59000;
        r.size = 1000;
        r.cuid = "CAM-" + std::to_string(i % 4);
        r.fileName = std::to_string(i + 1) + ".orv";
        const QString path = QString::fromStdString(LxFSRecordPath(root.toStdString(), r));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        idx.records.push_back(r);
    }
    // Serials run from 1 to kRecords, so the next free one is kRecords + 1.
    idx.nextSerial = kRecords + 1;
    QCOMPARE(LxFSIndexSave((root + "/index.bin").toStdString(), idx), LXFS_OK);
}

} // namespace

class TstLxCoreSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        WriteIndex(m_dir.filePath("d1"), "first", 1);
        WriteIndex(m_dir.filePath("d2"), "second", 2);
        // This folder gets no index.bin, so it is configured but not a formatted disk.
        QDir().mkpath(m_dir.filePath("blank"));
        // Disk paths are written relative ("d1"), with the settings file in the same temporary
        // folder.
        QSettings s(m_dir.filePath("dalixengine.ini"), QSettings::IniFormat);
        s.beginWriteArray("disks");
        const char* disks[] = {"d1", "d2", "blank"};
        for (int i = 0; i < 3; ++i) {
            s.setArrayIndex(i);
            s.setValue("path", disks[i]);
        }
        s.endArray();
        s.sync();
        LxFSStore::Instance().SetConfigFile(m_dir.filePath("dalixengine.ini").toStdString());
    }

    void walksInBatches()
    {
        ILxFSSearchParam param(1);
        // All channels of mask 0 with stream 0: only the even-indexed half of each disk's records
        // can match.
        param.SetChannelMask(0, ~0ull);
        param.SetStreamType(0);
        param.SetMediaType(1);
        param.SetRecordType(223);
        void* h = nullptr;
        QCOMPARE(LxMediaSearchCreate(&h, "lxfs://localhost/media", &param, 0, 0), 0);
        QVERIFY(h);
        CLxFileDescList list(1);
        QList<unsigned> sizes;
        int r = 0;
        // Each call appends up to 256 results to the same list, so the counts grow 256, 512, then
        // 600 (the stream-0 half of both disks), and the call after the last batch returns
        // LXSEARCH_END.
        while ((r = LxMediaSearchNext(h, &list, 256)) == 0)
            sizes << list.GetCount();
        QCOMPARE(r, LXSEARCH_END);
        QCOMPARE(sizes, QList<unsigned>({256, 512, 600}));
        // Once the search has ended, further calls keep returning LXSEARCH_END.
        QCOMPARE(LxMediaSearchNext(h, &list, 256), LXSEARCH_END);
        QCOMPARE(LxMediaSearchDelete(h), 0);
        for (CLxFileDesc* d = list.GetHead(); d; d = list.GetNext(d))
            QCOMPARE(d->GetStreamType(), 0u);
        // Results run in start-time order from head to tail.
        QVERIFY(list.GetHead()->GetTimeS() <= list.GetTail()->GetTimeS());
    }

    // Result URLs follow the engine grammar and lead back to their record.
    void resultsCarryRecordUrls()
    {
        ILxFSSearchParam param(1);
        // CAM-3 holds the records with i % 4 == 3; searching disk "first" alone gives kRecords / 4
        // = 150.
        param.AddCUID("CAM-3");
        CLxFileDescList list(1);
        QCOMPARE(LxMediaSearch("first", &param, &list, 0, 0, 0), 0);
        QCOMPARE(list.GetCount(), unsigned(kRecords / 4));
        const CLxFileDesc* d = list.GetHead();
        CLxUrl url(d->GetURI());
        QVERIFY(url.IsValid());
        QCOMPARE(QString(url.GetScheme()), QString("lxfs"));
        QCOMPARE(QString(url.GetParam("disk")), QString("first"));
        // The filename parameter splits on '_' into six numbers, the fourth and fifth being
        // channel and stream.
        const QStringList numbers = QString(url.GetParam("filename")).split('_');
        QCOMPARE(numbers.size(), 6);
        QCOMPARE(numbers[3].toUInt(), d->GetChannel());
        QCOMPARE(numbers[4].toUInt(), d->GetStreamType());
        QCOMPARE(QString(d->GetCUID()), QString("CAM-3"));
        LxFSFound found;
        // A null path pointer is accepted when only the record is wanted.
        QCOMPARE(LxFSStore::Instance().ResolveRecordUri(d->GetURI(), nullptr, &found), LXFS_OK);
        QCOMPARE(found.record.channel, uint16_t(3));
    }

    void singleDiskSearch_data()
    {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("expected");
        // Ten minutes from kStart reach the start of record 10, so records 0 to 10 match; a
        // zero-length window at kStart still catches record 0.
        QTest::newRow("by name") << "second" << 10 << 11;
        QTest::newRow("by folder") << QDir(m_dir.filePath("d2")).canonicalPath() << 0 << 1;
        // A window ending five minutes before kStart lies before every record; an unformatted disk
        // gives the same end code, and an unknown name gives LXSEARCH_ENOTFOUND.
        QTest::newRow("nothing in range") << "second" << -5 << LXSEARCH_END;
        QTest::newRow("unformatted disk") << "blank" << 10 << LXSEARCH_END;
        QTest::newRow("unknown disk") << "third" << 10 << LXSEARCH_ENOTFOUND;
    }
    void singleDiskSearch()
    {
        QFETCH(QString, disk);
        QFETCH(int, minutes);
        QFETCH(int, expected);
        ILxFSSearchParam param(1);
        CLxTime s, e;
        // Negative minutes start the window an hour before kStart so that it ends before the first
        // record.
        s.FromEpochMS(minutes < 0 ? kStart - 3600000 : kStart);
        e.FromEpochMS(minutes < 0 ? kStart + minutes * 60000ll : kStart + minutes * 60000ll);
        param.SetTimeS(s);
        param.SetTimeE(e);
        CLxFileDescList list(1);
        const int r = LxMediaSearch(disk.toUtf8().constData(), &param, &list, 0, 0, 0);
        // A positive expectation is a result count; any other value is the expected return code,
        // with nothing listed.
        if (expected > 0) {
            QCOMPARE(r, 0);
            QCOMPARE(int(list.GetCount()), expected);
        } else {
            QCOMPARE(r, expected);
            QCOMPARE(list.GetCount(), 0u);
        }
    }

    void listsFormattedDisks()
    {
        void* h = nullptr;
        CLxList names(10);
        QCOMPARE(LxDiskSearchCreate(&h, "lxfs://local/", &names), 0);
        QCOMPARE(LxDiskSearch(h, &names), 0);
        QCOMPARE(LxDiskSearchDelete(h), 0);
        // Only d1 and d2 are listed, as canonical folder paths with d1 first; the blank folder is
        // left out.
        QCOMPARE(names.GetCount(), 2u);
        QCOMPARE(QString(static_cast<const char*>(names.GetAt(0))), QDir(m_dir.filePath("d1")).canonicalPath());
    }

    void refusesOtherRoots_data()
    {
        QTest::addColumn<QString>("url");
        // Only the local host with a bare path is accepted; another host, parameters after the
        // path or another scheme make both create calls fail.
        QTest::newRow("other host") << "lxfs://192.0.2.7/media";
        QTest::newRow("with parameters") << "lxfs://localhost/media&x=1";
        QTest::newRow("not lxfs") << "file://localhost/media";
    }
    void refusesOtherRoots()
    {
        QFETCH(QString, url);
        // Starting from a non-null handle shows that a refused create clears it.
        void* h = reinterpret_cast<void*>(1);
        ILxFSSearchParam param(1);
        QVERIFY(LxMediaSearchCreate(&h, url.toUtf8().constData(), &param, 0, 0) < 0);
        QVERIFY(!h);
        CLxList names;
        QVERIFY(LxDiskSearchCreate(&h, url.toUtf8().constData(), &names) < 0);
        QVERIFY(!h);
    }
};

QTEST_GUILESS_MAIN(TstLxCoreSearch)
#include "tst_lxcoresearch.moc"
