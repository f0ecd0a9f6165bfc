/*
 * Loads fake rows into each Brask table model and checks the display text of every cell, as well
 * as column counts and headers. Load wraps the rows in an INeltaList, clears the model and hands
 * it the list, so each call replaces the earlier rows. RowTexts then reads one row's display text
 * across all columns, and the tests drop column 0 with mid(1) before comparing.
 */
#include "BraskFakeRows.h"

#include "BraskBlockModel.h"
#include "BraskChnModel.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusModel.h"
#include "BraskRecordFileModel.h"
#include "BraskStreamModel.h"
#include "NeltaCore.h"

#include <QtTest>

#include <memory>

namespace
{

// Loads the rows into the model and drops the test's own references: the model keeps them alive.
void Load(NeltaTableDataModel& model, std::initializer_list<INeltaData*> rows)
{
    INeltaList* list = INeltaList::CreateObject();
    for (INeltaData* row : rows)
        list->Add(row, true);
    model.Clear(true);
    model.SetupModelData(list);
    list->Release();
}

QStringList RowTexts(const QAbstractItemModel& model, int row)
{
    QStringList texts;
    // RowTexts uses the model's own columnCount, so adding a column to a model changes every
    // expected list.
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

class TestBraskModels : public QObject
{
    Q_OBJECT

private slots:
    void columnCountsAndHeaders()
    {
        // The arrays below are parallel to this one in the same model order, and the loop bound 6
        // must match their length.
        const std::unique_ptr<NeltaTableDataModel> models[] = {
            std::make_unique<BraskDiskModel>(),  std::make_unique<BraskDiskStatusModel>(),
            std::make_unique<BraskChnModel>(),   std::make_unique<BraskStreamModel>(),
            std::make_unique<BraskBlockModel>(), std::make_unique<BraskRecordFileModel>()};
        const int counts[] = {5, 8, 8, 10, 14, 12};
        const char* operation[] = {"K0474_Operattion",   "K3712_DiskSpace",  "K0474_Operattion",
                                   "K3726_RecordStatus", "K0474_Operattion", "K0474_Operattion"};
        const int operationColumn[] = {4, 6, 4, 8, 7, 8};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(models[i]->columnCount(), counts[i]);
            // Every model leaves the header of column 0 empty.
            QCOMPARE(models[i]->headerData(0, Qt::Horizontal).toString(), QString());
            QCOMPARE(models[i]->headerData(operationColumn[i], Qt::Horizontal).toString(), QString(operation[i]));
        }
        BraskChnModel channels;
        // Column 7 of the channel model is a second column with no header text.
        QCOMPARE(channels.headerData(7, Qt::Horizontal).toString(), QString());
    }

    void diskRows()
    {
        BraskDiskModel disks;
        BraskDiskStatusModel status;
        // 2001<<10 and 3000<<10 MB produce the same 1.95/2.93 TB as the Space test.
        Load(disks, {new FakeDisk(7, "demo1", 2001u << 10, 3000u << 10, 0x1A)});
        QCOMPARE(RowTexts(disks, 0).mid(1), QStringList({"7", "demo1", "1.95/2.93 TB", ""}));
        Load(status, {new FakeDisk(7, "demo1", 0, 0, 0x1A)});
        // The status model shows the state 0x1A as its decimal value 26 and, with no space, shows
        // 0/0.
        QCOMPARE(RowTexts(status, 0).mid(1), QStringList({"7", "demo1", "26", "3", "", "0/0", "/disks/demo1"}));
        // A damaged disk knows no space: it reads as damaged, not as unformatted.
        Load(disks, {new FakeDisk(8, "demo2", 0, 0, 0x481)});
        QCOMPARE(disks.index(0, 3).data().toString(), QString("K3784_DiskErr"));
        Load(status, {new FakeDisk(8, "demo2", 0, 0, 0x481)});
        QCOMPARE(status.index(0, 6).data().toString(), QString("K3784_DiskErr"));
        // A small formatted disk reads in MB; one that cannot be written still shows its space.
        Load(disks, {new FakeDisk(9, "small", 200, 512, 0x97)});
        QCOMPARE(disks.index(0, 3).data().toString(), QString("200/512 MB"));
        Load(status, {new FakeDisk(9, "small", 200, 512, 0x97)});
        QCOMPARE(status.index(0, 6).data().toString(), QString("200/512 MB"));
    }

    void channelSumsSkipMissingStreams()
    {
        BraskChnModel channels;
        // three streams announced, one present: the sums must not touch the missing ones
        Load(channels, {new FakeChannel(1, {new FakeStream(1, 16, 2048)}, 3),
                        new FakeChannel(2, {new FakeStream(1, 1, 512), new FakeStream(2, 2, 256)}, 2),
                        new FakeChannel(3, {}, 0, LXSR_OBJ_STREAM)});
        QCOMPARE(RowTexts(channels, 0).mid(1), QStringList({"1", "cam-01", "Gate", "", "2048Kbps", "16", ""}));
        // Channel 2's rate is the sum of its streams, 512 + 256 = 768Kbps, and column 6 combines
        // their states 1 and 2 into 3.
        QCOMPARE(channels.index(1, 5).data().toString(), QString("768Kbps"));
        QCOMPARE(channels.index(1, 6).data().toUInt(), 3u);
        // A row whose object is not a channel yields empty text in every column.
        QCOMPARE(RowTexts(channels, 2).join(QString()), QString());
    }

    void streamRows_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("texts");
        // The stream id picks the stream name (1 main, 2 sub, 3 third, any other id --). The state
        // picks the record type (16 manual, 1 schedule, 2 event), and state 0 shows -- in every
        // recording column.
        QTest::newRow("idle main") << 1 << 0
                                   << QStringList({"1", "K0435_MainStream", "--", "--", "--", "--", "--", "0", ""});
        QTest::newRow("manual sub") << 2 << 16
                                    << QStringList({"2", "K0436_SubStream", "K3731_ManualRecord", "H264/PCMA",
                                                    "1024Kbps", "25", "1280X720", "16", ""});
        QTest::newRow("schedule third") << 3 << 1
                                        << QStringList({"3", "K0642_ThirdStream", "K3732_ScheduleRecord", "H264/PCMA",
                                                        "1024Kbps", "25", "1280X720", "1", ""});
        QTest::newRow("event other") << 9 << 2
                                     << QStringList({"9", "--", "K3733_EventRecord", "H264/PCMA", "1024Kbps", "25",
                                                     "1280X720", "2", ""});
    }
    void streamRows()
    {
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(QStringList, texts);
        BraskStreamModel streams;
        // The bitrate is fixed at 1024, which gives the 1024Kbps in the rows that record.
        Load(streams, {new FakeStream(unsigned(id), uint16_t(state), 1024)});
        QCOMPARE(RowTexts(streams, 0).mid(1), texts);
    }

    void streamOfOtherKindIsBlank()
    {
        BraskStreamModel streams;
        // Because the fake row is given the channel kind, the stream model blanks the whole row.
        Load(streams, {new FakeStream(1, 16, 1024, LXSR_OBJ_CHANNEL)});
        QCOMPARE(RowTexts(streams, 0).join(QString()), QString());
    }

    void blockRows()
    {
        BraskBlockModel blocks;
        // The first block shows number 1 for index 0, the second shows 6 for index 5, and 0x10
        // with 128 reads as 16/128.
        Load(blocks, {new FakeBlock(0, 0x10, 128), new FakeBlock(5, 0, 0)});
        QCOMPARE(RowTexts(blocks, 0).mid(1),
                 QStringList({"1", "1", "16/128", "cam-02", "1", "K0436_SubStream", "", "2026-03-01 10:00:00.000",
                              "2026-03-01 11:00:00.000", "K3732_ScheduleRecord", "3600", "4", "90000"}));
        // neither active nor filled: no media, stream, times or record type
        QCOMPARE(RowTexts(blocks, 1).mid(1),
                 QStringList({"6", "1", "0/0", "cam-02", "", "", "", "", "", "", "3600", "4", "90000"}));
    }

    void fileRows_data()
    {
        QTest::addColumn<uint>("size");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("typeText");
        // The size text follows BraskCellText::FileSize. Record types 4, 0 and 1 map to keys, and
        // any other value shows as its number.
        QTest::newRow("manual") << 1024u << 4 << "  1.024KB"
                                << "K3731_ManualRecord";
        QTest::newRow("schedule") << 1023u << 0 << "1023.000B"
                                  << "K3732_ScheduleRecord";
        QTest::newRow("event") << 2000000u << 1 << "  2.000MB"
                               << "K3733_EventRecord";
        QTest::newRow("unknown type") << 150000u << 7 << "150.000KB"
                                      << "7";
    }
    void fileRows()
    {
        QFETCH(uint, size);
        QFETCH(int, recordType);
        QFETCH(QString, sizeText);
        QFETCH(QString, typeText);
        BraskRecordFileModel files;
        Load(files, {new FakeFile(12, size, uint16_t(recordType))});
        QCOMPARE(RowTexts(files, 0).mid(1),
                 QStringList({"12", "2026-03-01 10:00:00.250", "2026-03-01 10:05:00.000", "cam-03", sizeText,
                              " 704X 576", "H265/PCMU", "", typeText, "0_1_0_2_0_1.orv", ""}));
    }

    void rowsOutliveTheirList()
    {
        BraskRecordFileModel files;
        INeltaList* list = INeltaList::CreateObject();
        list->Add(new FakeFile(1, 10, 0), true);
        files.SetupModelData(list);
        // Emptying and releasing the list before reading shows that the model holds its own
        // reference to each row.
        list->RemoveAll();
        list->Release();
        QCOMPARE(files.index(0, 10).data().toString(), QString("0_1_0_2_0_1.orv"));
    }
};

QTEST_MAIN(TestBraskModels)
#include "tst_braskmodels.moc"
