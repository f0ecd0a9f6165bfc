/*
 * Qt Test cases for the CutTip clip dialog. Each case builds a CutParam through Param, loads it
 * with SetCutParam and may edit the time editors or the format combo box. It then drives the modal
 * dialog through ExecWith and BoxButton, and reads the outcome back through GetCutParam and the
 * CPlayerConfig singleton. init resets the singleton's cut format and folder before every test
 * function, so checks on what confirming stores start from 0 and "/clips". Confirm pairs an OK
 * press with a NoticeCatcher, so a refused cut yields both a 0 result and the notice keys it
 * showed.
 */
#include "CutTip.h"
#include "DialogTestUtil.h"
#include "PlayerConfig.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace
{

// Only the four times vary between cases; the saving folder "/clips" and format 0 match what init
// writes to the config, so an unchanged config is the expected state after a cancel.
CutParam Param(const CLxTime& fileStart, const CLxTime& fileEnd, const CLxTime& cutStart, const CLxTime& cutEnd)
{
    CutParam p;
    p.fileStart = fileStart;
    p.fileEnd = fileEnd;
    p.cutStart = cutStart;
    p.cutEnd = cutEnd;
    p.timeText = "2024/05/06  10:00:00_11:00:00";
    p.filePath = "/rec/ch1.orv";
    p.savingFolder = "/clips";
    p.format = 0;
    return p;
}

// Presses OK, then Cancel when a refusal kept the dialog open; the refusals shown.
int Confirm(CutTip* tip, QStringList* notices)
{
    NoticeCatcher catcher;
    // A refused OK leaves the dialog open, and exec would never return; the Cancel press ends it
    // with result 0.
    const int r = ExecWith(tip, [tip] {
        BoxButton(tip, QDialogButtonBox::Ok)->click();
        if (tip->isVisible())
            BoxButton(tip, QDialogButtonBox::Cancel)->click();
    });
    *notices = catcher.m_texts;
    return r;
}

} // namespace

class TstCutTip : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-specific locations, so the cases do not write into
    // the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_cutRecordFormat = 0;
        config->m_cutRecordFolder = "/clips";
    }

    void checksTheClip_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QString>("notice");
        // The file runs 10:00 to 11:00. Equal start and end gives error_cut_time, and any time
        // outside the file gives enter_valid_cut_time. Both file bounds themselves are accepted.
        QTest::newRow("start equal to end") << QTime(10, 30) << QTime(10, 30) << "error_cut_time";
        QTest::newRow("a second before the file") << QTime(9, 59, 59) << QTime(10, 30) << "enter_valid_cut_time";
        QTest::newRow("at the file's start") << QTime(10, 0) << QTime(10, 30) << "";
        QTest::newRow("at the file's end") << QTime(10, 30) << QTime(11, 0) << "";
        QTest::newRow("a second after the file") << QTime(10, 30) << QTime(11, 0, 1) << "enter_valid_cut_time";
    }

    void checksTheClip()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QString, notice);
        const CLxTime fileStart(2024, 5, 6, 10, 0, 0);
        const CLxTime fileEnd(2024, 5, 6, 11, 0, 0);
        CutTip tip;
        tip.SetCutParam(Param(fileStart, fileEnd, fileStart, fileEnd));
        tip.findChild<QTimeEdit*>("timeEditS")->setTime(start);
        tip.findChild<QTimeEdit*>("timeEditE")->setTime(end);
        QStringList notices;
        const int r = Confirm(&tip, &notices);
        // An empty expected notice means OK is accepted (result 1). Otherwise the refusal is
        // followed by Cancel (result 0) with exactly that one notice.
        QCOMPARE(r, notice.isEmpty() ? 1 : 0);
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        if (r == 1) {
            CutParam out;
            tip.GetCutParam(&out);
            // The date comes from the file's day and the clock time from the editors, down to the
            // second.
            QCOMPARE(out.cutStart, CLxTime(2024, 5, 6, start.hour(), start.minute(), start.second()));
            QCOMPARE(out.cutEnd, CLxTime(2024, 5, 6, end.hour(), end.minute(), end.second()));
        }
    }

    void acrossMidnightCutsTheChosenTimes_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("endDay");
        // The file spans 23:50 on May 1 to 00:10 on May 2. Each editor time is expected on
        // whichever of the two days places it inside the file: 23:55 on day 1 and 00:05 on day 2,
        // while 00:01 lands on day 2.
        QTest::newRow("over midnight") << QTime(23, 55) << QTime(0, 5) << 1 << 2;
        // This one was refused when the start was always taken on the file's first day.
        QTest::newRow("after midnight") << QTime(0, 1) << QTime(0, 5) << 2 << 2;
        QTest::newRow("before midnight") << QTime(23, 51) << QTime(23, 58) << 1 << 1;
    }

    void acrossMidnightCutsTheChosenTimes()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(int, startDay);
        QFETCH(int, endDay);
        const CLxTime fileStart(2024, 5, 1, 23, 50, 0);
        const CLxTime fileEnd(2024, 5, 2, 0, 10, 0);
        CutTip tip;
        tip.SetCutParam(Param(fileStart, fileEnd, fileStart, fileEnd));
        tip.findChild<QTimeEdit*>("timeEditS")->setTime(start);
        tip.findChild<QTimeEdit*>("timeEditE")->setTime(end);
        QStringList notices;
        QCOMPARE(Confirm(&tip, &notices), 1);
        CutParam out;
        tip.GetCutParam(&out);
        // Seconds are compared as 0 because every row's times are whole minutes.
        QCOMPARE(out.cutStart, CLxTime(2024, 5, startDay, start.hour(), start.minute(), 0));
        QCOMPARE(out.cutEnd, CLxTime(2024, 5, endDay, end.hour(), end.minute(), 0));
    }

    void showsTheRecordInOrder()
    {
        const CLxTime fileStart(2024, 5, 6, 10, 0, 0);
        const CLxTime fileEnd(2024, 5, 6, 11, 0, 0);
        // The cut start (10:40) is later than the cut end (10:20). The editors are expected to
        // show the earlier time first, and format 7 to select the entry whose text is "ORV".
        CutParam p = Param(fileStart, fileEnd, CLxTime(2024, 5, 6, 10, 40, 0), CLxTime(2024, 5, 6, 10, 20, 0));
        p.format = 7;
        CutTip tip;
        tip.SetCutParam(p);
        QCOMPARE(tip.findChild<QTimeEdit*>("timeEditS")->time(), QTime(10, 20));
        QCOMPARE(tip.findChild<QTimeEdit*>("timeEditE")->time(), QTime(10, 40));
        QCOMPARE(tip.findChild<QComboBox*>("comboBoxFormatCut")->currentText(), QString("ORV"));
        QCOMPARE(tip.findChild<QLabel*>("labelFileTimeInfo")->text(), p.timeText);
        QCOMPARE(tip.findChild<QLabel*>("labelFilePathInfo")->toolTip(), p.filePath);
        QCOMPARE(tip.findChild<QLabel*>("labelPathInfo")->toolTip(), p.savingFolder);
    }

    void storesFormatAndFolderOnlyWhenConfirmed()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const CLxTime fileStart(2024, 5, 6, 10, 0, 0);
        const CLxTime fileEnd(2024, 5, 6, 11, 0, 0);
        // Cancel runs first. init runs once per test function, so the confirm pass sees 0 and
        // "/clips" only if the cancelled pass wrote nothing to the config.
        for (bool confirm : {false, true}) {
            CutParam p = Param(fileStart, fileEnd, fileStart, fileEnd);
            p.savingFolder = "/elsewhere";
            CutTip tip;
            tip.SetCutParam(p);
            tip.findChild<QComboBox*>("comboBoxFormatCut")->setCurrentIndex(1);
            const int r = ExecWith(
                &tip, [&] { BoxButton(&tip, confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click(); });
            QCOMPARE(r, confirm ? 1 : 0);
            QCOMPARE(config->m_cutRecordFormat, confirm ? 1 : 0);
            QCOMPARE(config->m_cutRecordFolder, QString(confirm ? "/elsewhere" : "/clips"));
            if (confirm) {
                CutParam out;
                tip.GetCutParam(&out);
                QCOMPARE(out.format, 1u);
                QCOMPARE(out.savingFolder, QString("/elsewhere"));
            }
        }
    }

    void refusesAFolderTooLongForTheEngine()
    {
        const CLxTime fileStart(2024, 5, 6, 10, 0, 0);
        const CLxTime fileEnd(2024, 5, 6, 11, 0, 0);
        CutParam p = Param(fileStart, fileEnd, fileStart, fileEnd);
        // A 301-character folder must be refused with path_too_long, and the config folder must
        // stay as init left it.
        p.savingFolder = "/" + QString(300, 'd');
        CutTip tip;
        tip.SetCutParam(p);
        QStringList notices;
        QCOMPARE(Confirm(&tip, &notices), 0);
        QCOMPARE(notices, QStringList{"path_too_long"});
        QCOMPARE(CPlayerConfig::GetInstance()->m_cutRecordFolder, QString("/clips"));
    }

    void browsedFolderKeepsNativeSeparators()
    {
        QTemporaryDir dir;
        // The folder name holds a space and a non-ASCII letter. QTemporaryDir removes it when the
        // test returns.
        const QString chosen = dir.filePath("clips é");
        QVERIFY(QDir().mkpath(chosen));
        const CLxTime fileStart(2024, 5, 6, 10, 0, 0);
        const CLxTime fileEnd(2024, 5, 6, 11, 0, 0);
        CutTip tip;
        tip.SetCutParam(Param(fileStart, fileEnd, fileStart, fileEnd));
        // The browse button opens a modal file dialog inside the running exec. This timer polls
        // every 10 ms for it, points it at the chosen folder and accepts it.
        QTimer chooser;
        connect(&chooser, &QTimer::timeout, [&] {
            if (auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                fd->setDirectory(chosen);
                static_cast<QDialog*>(fd)->accept();
            }
        });
        chooser.start(10);
        const int r = ExecWith(&tip, [&] {
            tip.findChild<QPushButton*>("btnBrowseCut")->click();
            BoxButton(&tip, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(r, 1);
        CutParam out;
        tip.GetCutParam(&out);
        // The folder read back, and the label's tool tip, are expected in the platform's native
        // separator form.
        QCOMPARE(out.savingFolder, QDir::toNativeSeparators(chosen));
        QCOMPARE(tip.findChild<QLabel*>("labelPathInfo")->toolTip(), QDir::toNativeSeparators(chosen));
    }
};

QTEST_MAIN(TstCutTip)
#include "tst_cuttip.moc"
