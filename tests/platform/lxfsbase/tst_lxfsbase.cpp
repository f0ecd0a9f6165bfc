/*
 * Qt Test cases for the file-system base layer: lists of file descriptors and who owns them,
 * copying lists, filling a descriptor from a packed AV record and writing it back,
 * search-parameter matching, building export file names, and disk and block info. Desc makes heap
 * descriptors for the list tests, and Uris reads a list's URIs in list order. Each slot builds its
 * own objects. initTestCase switches QStandardPaths into test mode before any other slot runs.
 */
#include "LxBase.h"
#include "LxFSBase.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace
{

// Allocates on the heap, so the caller owns the descriptor until a list takes it.
CLxFileDesc* Desc(const char* uri, uint64_t length = 0)
{
    auto* d = new CLxFileDesc(uri);
    d->SetLength(length);
    return d;
}

// Walks from the head through GetNext until it returns null, so the result keeps list order.
QStringList Uris(const CLxFileDescList& list)
{
    QStringList out;
    for (CLxFileDesc* d = list.GetHead(); d; d = list.GetNext(d))
        out << d->GetURI();
    return out;
}

} // namespace

class TestLxFSBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listOwnership()
    {
        CLxFileDescList list(1);
        QVERIFY(list.IsEmpty());
        CLxFileDesc* a = Desc("a", 10);
        CLxFileDesc* b = Desc("b", 20);
        CLxFileDesc* c = Desc("c", 30);
        QCOMPARE(list.Add(a), 0);
        QCOMPARE(list.Add(b), 0);
        QCOMPARE(list.Add(c), 0);
        // Adding a descriptor already in this list gives -2 and adding null gives -1, so the count
        // stays 3 and the total size is 10 + 20 + 30 = 60.
        QCOMPARE(list.Add(b), -2);
        QCOMPARE(list.Add(nullptr), -1);
        QCOMPARE(list.GetCount(), 3u);
        QCOMPARE(list.GetTotalSize(), uint64_t(60));
        // GetAt is zero-based: index 2 is c, the third one added.
        QCOMPARE(list.GetAt(2), c);
        QCOMPARE(list.GetTail(), c);

        CLxFileDescList other;
        // A descriptor owned by another list is refused with -2, and this list can neither walk
        // from it nor delete it.
        QCOMPARE(other.Add(a), -2);
        QVERIFY(!other.GetNext(a));
        QCOMPARE(other.Del(a), -1);

        QCOMPARE(list.Del(b), 0);
        QCOMPARE(Uris(list), QStringList({"a", "c"}));
        // Remove detaches without deleting: a's owner becomes null, which is what lets other take
        // it next.
        QCOMPARE(list.Remove(a), 0);
        QCOMPARE(a->GetOwner(), static_cast<CLxFileDescList*>(nullptr));
        QCOMPARE(other.Add(a), 0);
        // deleting a listed descriptor unlinks it first
        delete c;
        QVERIFY(list.IsEmpty());
        QVERIFY(!list.GetHead());
        list.Add(Desc("x"));
        // RemoveAll leaves a list that can still be filled, as the next line shows.
        list.RemoveAll();
        QCOMPARE(list.GetCount(), 0u);
        list.Add(Desc("left for the destructor"));
    }

    void listCopy()
    {
        // The source is on the heap so it can be deleted before the copies are checked, which
        // shows the copies hold no pointers into it.
        auto* source = new CLxFileDescList(1);
        source->Add(Desc("one", 1));
        source->Add(Desc("two", 2));
        CLxFileDescList copy(*source);
        CLxFileDescList assigned;
        assigned.Add(Desc("replaced"));
        // Assignment drops "replaced" and takes the source's entries; the self-assignment after it
        // must keep them.
        assigned = *source;
        assigned = assigned;
        delete source;
        // the copies own their own descriptors
        QCOMPARE(Uris(copy), QStringList({"one", "two"}));
        QCOMPARE(Uris(assigned), QStringList({"one", "two"}));
        // Each copied descriptor names the copy as its owner, and the sizes still sum to 1 + 2 =
        // 3.
        QCOMPARE(copy.GetHead()->GetOwner(), &copy);
        QCOMPARE(copy.GetTotalSize(), uint64_t(3));
    }

    void setupFromRecord()
    {
        // Builds the record as raw bytes at fixed offsets, so the test pins the record's layout
        // and not just its field order.
        unsigned char raw[sizeof(tag_LXFILEAVINFO)] = {};
        auto put16 = [&](size_t at, uint16_t v) { std::memcpy(raw + at, &v, 2); };
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(raw + at, &v, 4); };
        // Offsets, as the checks below show: 0 file number, 2 disk, 3 channel, 4 block, 7 stream
        // type, 8 video codec, 9 audio codec, 10 width, 12 height, 14 frame rate.
        put16(0, 345);
        raw[2] = 1;
        raw[3] = 5;
        put16(4, 12);
        raw[7] = 1;
        raw[8] = 2;
        raw[9] = 4;
        put16(10, 1920);
        put16(12, 1080);
        put16(14, 25);
        // 16 and 20 hold the packed start and end times, and 24 and 26 hold their milliseconds. 28
        // is the length, 32 the record type, and 50 the CUID.
        put32(16, CLxTime(2024, 5, 6, 7, 8, 9).GetPacked());
        put32(20, CLxTime(2024, 5, 6, 7, 18, 9).GetPacked());
        put16(24, 120);
        put16(26, 980);
        put32(28, 123456789);
        put16(32, 4);
        // a CUID that fills its field without a terminator
        std::memset(raw + 50, 'C', LX_CUID_SIZE);
        tag_LXFILEAVINFO info;
        std::memcpy(&info, raw, sizeof(info));

        CLxFileDesc d;
        QCOMPARE(d.Setup(nullptr), -1);
        QCOMPARE(d.Setup(&info), 0);
        QCOMPARE(d.GetChannel(), 5u);
        QCOMPARE(d.GetStreamType(), 1u);
        QCOMPARE(d.GetVideoCodec(), uint8_t(2));
        QCOMPARE(d.GetAudioCodec(), uint8_t(4));
        QCOMPARE(d.GetWidth(), uint16_t(1920));
        QCOMPARE(d.GetHeight(), uint16_t(1080));
        QCOMPARE(d.GetFrameRate(), 25);
        QCOMPARE(d.GetLength(), uint64_t(123456789));
        QCOMPARE(d.GetRecordType(), uint16_t(4));
        QCOMPARE(d.GetTimeS(), CLxTime(2024, 5, 6, 7, 8, 9, 120));
        QCOMPARE(d.GetTimeE(), CLxTime(2024, 5, 6, 7, 18, 9, 980));
        // The span is 10 minutes plus 980 − 120 ms: 600000 + 860 = 600860.
        QCOMPARE(CLxTime::GetTimeSpan(d.GetTimeE(), d.GetTimeS()), int64_t(600860));
        // A CUID that fills its field is read back whole, so the descriptor keeps room for a
        // terminator of its own.
        QCOMPARE(QString(d.GetCUID()), QString(LX_CUID_SIZE, 'C'));

        tag_LXFILEAVINFO back;
        d.GetAVInfo(&back);
        QCOMPARE(back.fileNo, uint16_t(345));
        QCOMPARE(back.blockNo, uint16_t(12));
        QCOMPARE(back.diskNo, uint8_t(1));
        // Written back, the CUID is cut to fit and its last byte becomes the terminator.
        QCOMPARE(back.cuid[LX_CUID_SIZE - 1], '\0');
        // Every byte before the CUID round-trips unchanged.
        QCOMPARE(std::memcmp(&back, &info, 50), 0);
    }

    void searchParam_data()
    {
        QTest::addColumn<unsigned>("channel");
        QTest::addColumn<unsigned>("stream");
        QTest::addColumn<unsigned>("recordType");
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<bool>("match");
        // The window set below runs from 8:00 to 12:00, and any overlap matches: 7 to 9 passes,
        // while 6 to 7 and 13 to 14 do not.
        QTest::newRow("inside") << 3u << 1u << 0u << "cam1" << 10 << 11 << true;
        QTest::newRow("overlaps start") << 3u << 1u << 1u << "cam1" << 7 << 9 << true;
        QTest::newRow("before") << 3u << 1u << 0u << "cam1" << 6 << 7 << false;
        QTest::newRow("after") << 3u << 1u << 0u << "cam1" << 13 << 14 << false;
        QTest::newRow("channel not in mask") << 20u << 1u << 0u << "cam1" << 10 << 11 << false;
        QTest::newRow("other stream") << 3u << 0u << 0u << "cam1" << 10 << 11 << false;
        QTest::newRow("record type 5 off") << 3u << 1u << 5u << "cam1" << 10 << 11 << false;
        QTest::newRow("manual") << 3u << 1u << 4u << "cam1" << 10 << 11 << true;
        QTest::newRow("other cuid") << 3u << 1u << 0u << "cam2" << 10 << 11 << false;
    }

    void searchParam()
    {
        QFETCH(unsigned, channel);
        QFETCH(unsigned, stream);
        QFETCH(unsigned, recordType);
        QFETCH(QString, cuid);
        QFETCH(int, startHour);
        QFETCH(int, endHour);
        QFETCH(bool, match);
        ILxFSSearchParam p(1);
        CLxTime t;
        t.Set(2024, 1, 1, 8, 0, 0);
        p.SetTimeS(t);
        t.Set(2024, 1, 1, 12, 0, 0);
        p.SetTimeE(t);
        // The first mask is accepted and the second is refused with -1.
        QCOMPARE(p.SetChannelMask(1, 0xffff), 0);
        QCOMPARE(p.SetChannelMask(8, 1), -1);
        p.SetMediaType(1);
        // 223 is binary 11011111, every bit but bit 5, so record types 0, 1 and 4 pass and type 5
        // is refused in the rows.
        p.SetRecordType(223);
        p.SetStreamType(1);
        QCOMPARE(p.AddCUID("cam1"), 0);
        // A repeated CUID is accepted but counted once, and an empty one is refused.
        QCOMPARE(p.AddCUID("cam1"), 0);
        QCOMPARE(p.AddCUID(""), -1);
        QCOMPARE(p.GetCUIDCount(), 1);
        QCOMPARE(p.Matches(channel, stream, recordType, 1, cuid.toUtf8().constData(), CLxTime(2024, 1, 1, startHour),
                           CLxTime(2024, 1, 1, endHour)),
                 match);
        // Media type 2 differs from the 1 set above, so an otherwise matching record is refused.
        QVERIFY(!p.Matches(3, 1, 0, 2, "cam1", CLxTime(2024, 1, 1, 10), CLxTime(2024, 1, 1, 11)));
        ILxFSSearchParam all;
        // A parameter with nothing set matches any record.
        QVERIFY(all.Matches(channel, stream, recordType, 7, "any", CLxTime(2030, 1, 1), CLxTime(2030, 1, 2)));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Names are the base, then start and end as YYYYMMDDhhmmss, then the format. Here the base
        // is the last path part without its extension, with '&' kept.
        QTest::newRow("local") << "filer://local/type=rec&format=orv&filename=/rec/cam&1.orv"
                               << ""
                               << "avi"
                               << "cam&1_20240102030405_20240102031005.avi";
        // The CUID's '/' becomes '_', and channel 3 and stream 1 set below appear as ch4 and s2.
        QTest::newRow("disk record") << "lxfs://local/disk=D&path=p&filename=0_1_2_3_4_5"
                                     << "CU/ID"
                                     << "orv"
                                     << "CU_ID_ch4_s2_20240102030405_20240102031005.orv";
        // A backslash-separated climb reduces to its last part, so the file stays in the target
        // directory.
        QTest::newRow("escaping name") << "filer://local/type=rec&format=orv&filename=/x/..\\..\\etc"
                                       << ""
                                       << "orv"
                                       << "etc_20240102030405_20240102031005.orv";
        // With no file name the base is "record", and with no format the extension is orv.
        QTest::newRow("no format") << "vorn://127.0.0.1/mode=real&idc=1&ids=1"
                                   << ""
                                   << ""
                                   << "record_20240102030405_20240102031005.orv";
    }

    void fileName()
    {
        QFETCH(QString, uri);
        QFETCH(QString, cuid);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CLxFileDesc d(uri.toUtf8().constData());
        d.SetCUID(cuid.toUtf8().constData());
        d.SetChannel(3);
        d.SetStreamType(1);
        // The target URL carries the wanted format and the temporary directory as pathname.
        const QByteArray target =
            "filew://local/type=rec&format=" + format.toUtf8() + "&pathname=" + dir.path().toUtf8();
        CLxString name;
        QCOMPARE(LxFSFileNameBuildFile(&d, target.constData(), CLxTime(2024, 1, 2, 3, 4, 5),
                                       CLxTime(2024, 1, 2, 3, 10, 5), &name),
                 0);
        QCOMPARE(QString(name.GetBuffer()), dir.path() + "/" + expected);
        // The built file's directory is exactly the temporary directory, with no escape through
        // "..".
        QCOMPARE(QFileInfo(name.GetBuffer()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }

    void fileNameRefused()
    {
        CLxFileDesc d("x");
        CLxString name;
        const CLxTime t(2024, 1, 1);
        // Each call refuses with -1: a null descriptor, a target without a pathname, an
        // unparseable target, or a null output.
        QCOMPARE(LxFSFileNameBuildFile(nullptr, "filew://local/pathname=/tmp", t, t, &name), -1);
        QCOMPARE(LxFSFileNameBuildFile(&d, "filew://local/type=rec&format=avi", t, t, &name), -1);
        QCOMPARE(LxFSFileNameBuildFile(&d, "not a url", t, t, &name), -1);
        QCOMPARE(LxFSFileNameBuildFile(&d, "filew://local/pathname=/tmp", t, t, nullptr), -1);
    }

    void diskAndBlock()
    {
        CLxFSDiskInfo disk;
        CLxString name;
        QCOMPARE(disk.GetState(), 256u);
        // Before a short name is set, and for a null output, GetShortName reports false.
        QVERIFY(!disk.GetShortName(&name));
        disk.SetShortName("D1");
        QVERIFY(disk.GetShortName(&name));
        QCOMPARE(QString(name.GetBuffer()), QString("D1"));
        QVERIFY(!disk.GetShortName(nullptr));
        CLxFSBlockInfo block;
        block.SetTimeS(CLxTime(2024, 1, 1, 1));
        CLxTime t;
        QCOMPARE(block.GetTimeS(&t), 0);
        QCOMPARE(t, CLxTime(2024, 1, 1, 1));
        // A null output makes GetTimeE return -1.
        QCOMPARE(block.GetTimeE(nullptr), -1);
    }
};

// Runs without a GUI; the moc include is needed because the Q_OBJECT class sits in this .cpp.
QTEST_GUILESS_MAIN(TestLxFSBase)
#include "tst_lxfsbase.moc"
