/*
 * Data-driven checks of the BraskCellText formatting helpers: file sizes, codec pairs, used/total
 * pairs, disk state keys, stop states and disk space. Each _data slot lists input rows with the
 * expected result. The slot of the same name fetches each row and compares what one call returns.
 */
#include "BraskCellText.h"

#include <QtTest>

class TestBraskCellText : public QObject
{
    Q_OBJECT

private slots:
    void fileSize_data()
    {
        QTest::addColumn<quint32>("bytes");
        QTest::addColumn<QString>("text");
        // Sizes step by 1000, not 1024, and show three decimals right-aligned in seven characters:
        // 1024 gives 1.024KB and 2000000 gives 2.000MB. 1023 stays in bytes and overflows the
        // width.
        QTest::newRow("bytes") << 1023u << "1023.000B";
        QTest::newRow("one KB") << 1024u << "  1.024KB";
        QTest::newRow("tens of KB") << 15000u << " 15.000KB";
        QTest::newRow("hundreds of KB") << 150000u << "150.000KB";
        QTest::newRow("MB") << 2000000u << "  2.000MB";
        QTest::newRow("GB") << 2000000000u << "  2.000GB";
        QTest::newRow("zero") << 0u << "  0.000B";
    }
    void fileSize()
    {
        QFETCH(quint32, bytes);
        QFETCH(QString, text);
        QCOMPARE(BraskCellText::FileSize(bytes), text);
    }

    void codecs_data()
    {
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");
        QTest::addColumn<QString>("text");
        // Unknown video values fall back to the third argument. Audio 0 drops the slash and the
        // audio part, so 16 with 0 gives just H264P, while 0 with 5 gives N/A/PCMU.
        QTest::newRow("h264 pcma") << 1 << 4 << "H264/PCMA";
        QTest::newRow("h265 pcmu") << 2 << 5 << "H265/PCMU";
        QTest::newRow("h264 plus") << 16 << 0 << "H264P";
        QTest::newRow("h264 plus top") << 31 << 0 << "H264P";
        QTest::newRow("h265 plus") << 47 << 4 << "H265P/PCMA";
        QTest::newRow("unknown") << 48 << 0 << "N/A";
        QTest::newRow("zero") << 0 << 5 << "N/A/PCMU";
    }
    void codecs()
    {
        QFETCH(int, video);
        QFETCH(int, audio);
        QFETCH(QString, text);
        QCOMPARE(BraskCellText::Codecs(quint8(video), quint8(audio), "N/A"), text);
    }

    void splitPair_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("first");
        QTest::addColumn<qlonglong>("second");
        // Only text with exactly one slash and a number on each side parses; when the result is
        // false the outputs are not compared.
        QTest::newRow("pair") << "2001/3000" << true << 2001LL << 3000LL;
        QTest::newRow("zeros") << "0/0" << true << 0LL << 0LL;
        QTest::newRow("empty") << "" << false << 0LL << 0LL;
        QTest::newRow("no total") << "12/" << false << 0LL << 0LL;
        QTest::newRow("no used") << "/12" << false << 0LL << 0LL;
        QTest::newRow("no slash") << "12" << false << 0LL << 0LL;
        QTest::newRow("second slash") << "1/2/3" << false << 0LL << 0LL;
    }
    void splitPair()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, first);
        QFETCH(qlonglong, second);
        qlonglong a = 0;
        qlonglong b = 0;
        QCOMPARE(BraskCellText::SplitPair(text, &a, &b), ok);
        if (ok) {
            QCOMPARE(a, first);
            QCOMPARE(b, second);
        }
    }

    void diskState_data()
    {
        QTest::addColumn<quint32>("state");
        QTest::addColumn<QString>("key");
        // Where several conditions hold, these rows fix which key wins: 0xC7 reads as a write
        // error, not as full.
        QTest::newRow("formatted only") << 0x2u << "K3709_Idle";
        QTest::newRow("read and write") << 0x1Au << "K3717_OnRW";
        QTest::newRow("write") << 0x12u << "K3781_OnWrite";
        QTest::newRow("read") << 0xAu << "K3708_OnRead";
        QTest::newRow("active but unformatted") << 0x18u << "K3710_UnFormat";
        QTest::newRow("damaged, not unformatted") << 0x481u << "K3784_DiskErr";
        QTest::newRow("full, not idle") << 0x47u << "K3783_DiskFull";
        QTest::newRow("full while streams still write") << 0x57u << "K3759_FullWriting";
        QTest::newRow("write error, not damaged") << 0x87u << "K3756_WriteErr";
        QTest::newRow("write error while streams still write") << 0x97u << "K3760_ErrWriting";
        QTest::newRow("write error and full") << 0xC7u << "K3756_WriteErr";
    }
    void diskState()
    {
        QFETCH(quint32, state);
        QFETCH(QString, key);
        QCOMPARE(QString(BraskCellText::DiskStateKey(state)), key);
    }

    // Recording on a disk has stopped only when no stream writes on it any more.
    void stopState_data()
    {
        QTest::addColumn<quint32>("state");
        QTest::addColumn<quint32>("stop");
        QTest::addColumn<bool>("stopped");
        // Each row pairs a state with the value StopState must return, and IsStopped is checked on
        // the same state: 0x57 returns 0x50 yet is not stopped, while 0x47 returns 0x40 and is
        // stopped.
        QTest::newRow("writing") << 0x17u << 0u << false;
        QTest::newRow("full, streams still writing") << 0x57u << 0x50u << false;
        QTest::newRow("full, none writing") << 0x47u << 0x40u << true;
        QTest::newRow("in error, streams still writing") << 0x97u << 0x90u << false;
        QTest::newRow("in error and full, none writing") << 0xC7u << 0xC0u << true;
        QTest::newRow("damaged is not a stop") << 0x481u << 0u << false;
    }
    void stopState()
    {
        QFETCH(quint32, state);
        QFETCH(quint32, stop);
        QFETCH(bool, stopped);
        QCOMPARE(BraskCellText::StopState(state), stop);
        QCOMPARE(BraskCellText::IsStopped(state), stopped);
    }

    void space_data()
    {
        QTest::addColumn<quint32>("used");
        QTest::addColumn<quint32>("total");
        QTest::addColumn<QString>("text");
        // Inputs are in MB. A total under 1024 stays in whole MB, a zero total gives a bare 0/0,
        // GB carry one decimal and TB two: 953869 MB is 931.5 GB, and 3000<<10 MB is 3000 GB,
        // shown as 2.93 TB.
        QTest::newRow("no total") << 0u << 0u << "0/0";
        QTest::newRow("one MB") << 0u << 1u << "0/1 MB";
        QTest::newRow("small disk") << 300u << 512u << "300/512 MB";
        QTest::newRow("just under a GB") << 1023u << 1023u << "1023/1023 MB";
        QTest::newRow("one GB") << 512u << 1024u << "0.5/1.0 GB";
        QTest::newRow("GB") << 2001u << 953869u << "2.0/931.5 GB";
        QTest::newRow("TB") << (2001u << 10) << (3000u << 10) << "1.95/2.93 TB";
        // The largest quint32 MB count, about 4096 TB, must still format without overflowing.
        QTest::newRow("largest") << 0u << 0xffffffffu << "0.00/4096.00 TB";
    }
    void space()
    {
        QFETCH(quint32, used);
        QFETCH(quint32, total);
        QFETCH(QString, text);
        QCOMPARE(BraskCellText::Space(used, total), text);
        // The bars read the text back.
        double readUsed = -1;
        double readTotal = -1;
        // SplitSpace must parse every text Space produces. The total it reads back is positive
        // only when the input total was, and used never exceeds total.
        QVERIFY(BraskCellText::SplitSpace(text, &readUsed, &readTotal));
        QCOMPARE(readTotal > 0, total > 0);
        QVERIFY(readUsed <= readTotal);
    }
};

QTEST_GUILESS_MAIN(TestBraskCellText)
#include "tst_braskcelltext.moc"
