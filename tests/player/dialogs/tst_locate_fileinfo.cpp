/*
 * Drives the locate-by-time, locate-by-timestamp and file-information dialogs through their
 * setters, typed keys and button clicks, and checks results, label texts and notices. Each dialog
 * runs through ExecWith with a lambda that clicks buttons found by BoxButton or by objectName, and
 * the value ExecWith returns is the one compared. Refused input shows in the m_texts of a
 * NoticeCatcher made before the click. The data-driven rows pin boundary values: the ends of the
 * time range, the digit limits of the timestamp field, the size units and the codec names.
 */
#include "DialogTestUtil.h"
#include "FileInfo.h"
#include "LocateByAccurateTime.h"
#include "LocateByTimeStamp.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStandardPaths>

namespace
{

// The start has single-digit minutes and seconds, so the label checks also cover zero padding.
const QDateTime kStart(QDate(2023, 7, 4), QTime(18, 5, 9));
const QDateTime kEnd(QDate(2023, 7, 4), QTime(19, 0, 0));

CLxTime Packed(int y, int mo, int d, int h, int mi, int s)
{
    return CLxTime(y, mo, d, h, mi, s);
}

} // namespace

class TstLocateFileInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void accurateTimeChecksTheRange_data()
    {
        QTest::addColumn<QDateTime>("typed");
        QTest::addColumn<int>("result");
        // Both ends are accepted, so the range is inclusive; one second past either end is
        // refused.
        QTest::newRow("start") << kStart << 1;
        QTest::newRow("end") << kEnd << 1;
        QTest::newRow("a second before the start") << kStart.addSecs(-1) << -1;
        QTest::newRow("a second after the end") << kEnd.addSecs(1) << -1;
    }

    void accurateTimeChecksTheRange()
    {
        QFETCH(QDateTime, typed);
        QFETCH(int, result);
        LocateByAccurateTime dialog;
        // The current value is a minute after the start, so the edit's initial value differs from
        // both ends.
        dialog.SetTimeRange(kStart.addSecs(60), kStart, kEnd);
        QCOMPARE(dialog.findChild<QLabel*>("labelS")->text(), QString("2023/07/04 18:05:09"));
        QCOMPARE(dialog.findChild<QLabel*>("labelE")->text(), QString("2023/07/04 19:00:00"));
        auto* edit = dialog.findChild<QDateTimeEdit*>("dateTimeEdit");
        QCOMPARE(edit->dateTime(), kStart.addSecs(60));
        edit->setDateTime(typed);
        NoticeCatcher notices;
        bool stayedOpen = false;
        const int r = ExecWith(&dialog, [&] {
            BoxButton(&dialog, QDialogButtonBox::Ok)->click();
            // A refused time leaves the dialog open with the typed value; Cancel ends it.
            stayedOpen = dialog.isVisible();
            if (stayedOpen)
                BoxButton(&dialog, QDialogButtonBox::Cancel)->click();
        });
        // Accepted: the result is 1, there is no notice, and GetDateTime returns exactly the typed
        // value.
        if (result == 1) {
            QCOMPARE(r, 1);
            QVERIFY(notices.m_texts.isEmpty());
            QDateTime out;
            dialog.GetDateTime(out);
            QCOMPARE(out, typed);
        } else {
            // Refused: Cancel gives 0, and the only notice is "invalid_time"; the edit keeps the
            // typed value instead of resetting it.
            QCOMPARE(r, 0);
            QVERIFY(stayedOpen);
            QCOMPARE(notices.m_texts, QStringList{"invalid_time"});
            QCOMPARE(edit->dateTime(), typed);
        }
    }

    void accurateTimeOffersOnlyRecordDates()
    {
        LocateByAccurateTime dialog;
        auto* edit = dialog.findChild<QDateTimeEdit*>("dateTimeEdit");
        // These date limits hold without any SetTimeRange call.
        QCOMPARE(edit->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(edit->maximumDate(), QDate(2063, 12, 31));
    }

    void closeButtonGivesZero()
    {
        LocateByAccurateTime accurate;
        // btnClose ends either dialog with 0, whatever the time stamp limit.
        QCOMPARE(ExecWith(&accurate, [&] { accurate.findChild<QPushButton*>("btnClose")->click(); }), 0);
        LocateByTimeStamp stamp;
        stamp.SetMaxSeconds(10);
        QCOMPARE(ExecWith(&stamp, [&] { stamp.findChild<QPushButton*>("btnClose")->click(); }), 0);
    }

    // With a maximum of 3600 the field takes digits only and at most four of them: the minus and
    // the letter are dropped, and a fifth digit is ignored.
    void timeStampBoundsTyping_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the maximum") << "3600"
                                     << "3600";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("minus sign") << "-5"
                                    << "5";
        QTest::newRow("letter") << "1a2"
                                << "12";
        QTest::newRow("fifth digit") << "36001"
                                     << "3600";
    }

    void timeStampBoundsTyping()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        LocateByTimeStamp dialog;
        dialog.SetMaxSeconds(3600);
        // The unit label shows the maximum as given, between brackets and spaces.
        QCOMPARE(dialog.findChild<QLabel*>("labelUnit")->text(), QString("( 0 ~ 3600 s )"));
        auto* edit = dialog.findChild<QLineEdit*>("lineEdit");
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), shown);
    }

    void timeStampRefusesAboveItsMaximum_data()
    {
        QTest::addColumn<quint64>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<uint>("seconds");
        // Empty text is accepted and read as zero seconds.
        QTest::newRow("empty") << quint64(3600) << "" << 1 << 0u;
        QTest::newRow("within") << quint64(3600) << "1800" << 1 << 1800u;
        QTest::newRow("the maximum") << quint64(3600) << "3600" << 1 << 3600u;
        // Four digits below the top's count pass the validator as an intermediate value.
        QTest::newRow("above, typed whole") << quint64(3600) << "4000" << 0 << 0u;
        // 4294967296 is one more than the largest uint that GetSeconds writes, and it is refused
        // even though it is below the maximum.
        QTest::newRow("beyond 32 bits") << quint64(5000000000ull) << "4294967296" << 0 << 0u;
    }

    void timeStampRefusesAboveItsMaximum()
    {
        QFETCH(quint64, max);
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(uint, seconds);
        LocateByTimeStamp dialog;
        dialog.SetMaxSeconds(max);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEdit"), text);
        NoticeCatcher notices;
        const int r = ExecWith(&dialog, [&] {
            BoxButton(&dialog, QDialogButtonBox::Ok)->click();
            if (dialog.isVisible())
                BoxButton(&dialog, QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(r, result);
        // A notice appears exactly when the text is refused.
        QCOMPARE(notices.m_texts.isEmpty(), result == 1);
        if (result == 1) {
            // out starts at 99, so an accepted text that left it unwritten could not match the
            // expected 0.
            uint out = 99;
            dialog.GetSeconds(&out);
            QCOMPARE(out, seconds);
        }
    }

    void lengthTexts_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // A unit changes only above 1024 of the one below it: 1024 stays in B and 1048576 stays in
        // KB, while GB is the largest unit, so 2 TiB reads "2048.0 GB".
        QTest::newRow("0") << quint64(0) << "0.0 B";
        QTest::newRow("1024") << quint64(1024) << "1024.0 B";
        QTest::newRow("1025") << quint64(1025) << "1.1 KB";
        QTest::newRow("1536") << quint64(1536) << "1.512 KB";
        QTest::newRow("1 MiB") << quint64(1048576) << "1024.0 KB";
        QTest::newRow("1 MiB + 1") << quint64(1048577) << "1024.1 KB";
        QTest::newRow("5 GiB") << quint64(5368709120ull) << "5.0 GB";
        QTest::newRow("2 TiB") << quint64(2199023255552ull) << "2048.0 GB";
    }

    void lengthTexts()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileInfo::FormatLength(bytes), text);
    }

    void codecNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // Each row pins one code's name; 255 is the largest uint8_t value.
        const QList<QPair<int, QString>> rows = {{0, "NONE"},   {1, "H264"},   {11, "CURRC"}, {12, "H265+"},
                                                 {16, "H264+"}, {31, "H264+"}, {32, "H265+"}, {33, "UYVY"},
                                                 {36, "ARGB"},  {37, "H265+"}, {255, "H265+"}};
        for (const auto& row : rows)
            QTest::newRow(qPrintable(QString::number(row.first))) << row.first << row.second;
    }

    void codecNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        // The int from the row is narrowed to the uint8_t that CodecName takes.
        QCOMPARE(FileInfo::CodecName(uint8_t(code)), name);
    }

    void fileInfoFillsItsLabels_data()
    {
        QTest::addColumn<int>("frameRate");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<QString>("path");
        QTest::newRow("local file") << 25 << "25"
                                    << "/rec/ch1.orv";
        // A rate of -1 shows "--" while 0 shows "0"; an empty path hides both the open button and
        // the path label.
        QTest::newRow("no rate, not a file") << -1 << "--"
                                             << "";
        QTest::newRow("zero rate") << 0 << "0"
                                   << "";
    }

    void fileInfoFillsItsLabels()
    {
        QFETCH(int, frameRate);
        QFETCH(QString, rateText);
        QFETCH(QString, path);
        FileInfo dialog;
        FileInfoParam info;
        info.name = "ch1";
        info.filePath = path;
        info.start = Packed(2021, 3, 4, 5, 6, 7);
        info.end = Packed(2021, 3, 5, 6, 0, 0);
        info.videoCodec = 1;
        info.audioCodec = 4;
        info.width = 1920;
        info.height = 1080;
        info.frameRate = frameRate;
        info.length = 1025;
        dialog.SetFileInfo(info);
        QCOMPARE(dialog.findChild<QLabel*>("labelFileName")->text(), QString("ch1"));
        // Start and end are joined by "_", with the end shown as a time only, even on a different
        // day.
        QCOMPARE(dialog.findChild<QLabel*>("labelFileTime")->text(), QString("2021/03/04 05:06:07_06:00:00"));
        // 1025 bytes reads "1.1 KB", matching the row in lengthTexts.
        QCOMPARE(dialog.findChild<QLabel*>("labelFileLength")->text(), QString("1.1 KB"));
        QCOMPARE(dialog.findChild<QLabel*>("labelResolutionInfo")->text(), QString("1920*1080"));
        QCOMPARE(dialog.findChild<QLabel*>("labelVidoeFormatInfo")->text(), QString("H264"));
        QCOMPARE(dialog.findChild<QLabel*>("labelAudioFormatInfo")->text(), QString("PCMA"));
        QCOMPARE(dialog.findChild<QLabel*>("labelFrameRateInfo")->text(), rateText);
        QCOMPARE(dialog.findChild<QPushButton*>("btnOpen")->isHidden(), path.isEmpty());
        QCOMPARE(dialog.findChild<QLabel*>("labelFilePathInfo")->isHidden(), path.isEmpty());
        // A path is shown only when there is one, and its label's tool tip holds the full path.
        if (!path.isEmpty())
            QCOMPARE(dialog.findChild<QLabel*>("labelFilePathInfo")->toolTip(), path);
        // Ok ends the file-information dialog with 1.
        QCOMPARE(ExecWith(&dialog, [&] { BoxButton(&dialog, QDialogButtonBox::Ok)->click(); }), 1);
    }

    void fileInfoShortensLongNames()
    {
        FileInfo dialog;
        auto* label = dialog.findChild<QLabel*>("labelFileName");
        // keep is taken from the label's width before any text is set; a 200 px label gives 105. A
        // name of keep characters is shown in full, while one character more is cut to keep
        // characters plus "...", with the full name in the tool tip.
        const int keep = label->width() / 2 + 5;
        FileInfoParam info;
        info.name = QString(keep, 'n');
        dialog.SetFileInfo(info);
        QCOMPARE(label->text(), info.name);
        info.name += "x";
        dialog.SetFileInfo(info);
        QCOMPARE(label->text(), QString(keep, 'n') + "...");
        QCOMPARE(label->toolTip(), info.name);
    }
};

QTEST_MAIN(TstLocateFileInfo)
#include "tst_locate_fileinfo.moc"
