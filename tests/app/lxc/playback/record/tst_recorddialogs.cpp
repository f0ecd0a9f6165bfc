/*
 * Tests the record dialogs and the server-record playback window. Small checks come first: the
 * tool-button row layout, the clip dialog in its two modes, file-name formatting and slider
 * arithmetic. The last test plays a real record end to end. initTestCase must build m_disks before
 * any test runs, because playsARecordToItsEnd takes its first found record. Each `_data` method
 * feeds rows to the test of the same name, which fetches them by column name.
 */
#include "INeltaList.h"
#include "NeltaUtility.h"
#include "RecordClipDialog.h"
#include "RecordServerPlayback.h"
#include "RecordTestDisks.h"
#include "SettingsChangedSignal.h"
#include "ToolWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

class TestRecordDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test; a failure here aborts the whole run, since the playback test
    // has no record without the disks.
    void initTestCase() { QVERIFY(m_disks.Create()); }

    void toolRowLinesButtonsUp();
    void downloadModeShowsOnlyTheFormat();
    void confirmWritesFolderAndFormat_data();
    void confirmWritesFolderAndFormat();
    void clipModeShowsTheRange();
    void playbackFileNames_data();
    void playbackFileNames();
    void sliderValues_data();
    void sliderValues();
    void playsARecordToItsEnd();

private:
    // Shared across tests for the fixture's lifetime; Found() supplies the record list the
    // playback test converts into file info.
    RecordTestDisks m_disks;
};

void TestRecordDialogs::toolRowLinesButtonsUp()
{
    // The row is 300 px wide but three 24 px buttons must end before x 150, so they are packed
    // from the left rather than spread over the width.
    ToolWidget row;
    QToolButton* a = row.AddButton(QSize(24, 24), "a", "first");
    QToolButton* b = row.AddButton(QSize(24, 24), "b", QString());
    // The call with no arguments still adds a button and returns it, so GetButtons lists all three
    // in insertion order.
    QToolButton* c = row.AddButton();
    row.resize(300, 30);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(row.GetButtons(), QList<QObject*>({a, b, c}));
    QVERIFY(a->x() < b->x() && b->x() < c->x());
    QVERIFY(c->geometry().right() < 150);
    QCOMPARE(a->objectName(), QString("first"));
    QVERIFY(b->objectName().isEmpty());
    QCOMPARE(a->minimumSize(), QSize(24, 24));
    QCOMPARE(a->maximumSize(), QSize(24, 24));
    QCOMPARE(a->toolTipDuration(), 10000);
}

void TestRecordDialogs::downloadModeShowsOnlyTheFormat()
{
    // With 0 as the second argument the dialog shows the download layout checked below;
    // clipModeShowsTheRange passes 1 and gets the clip title and time range.
    RecordClipDialog dialog(nullptr, 0);
    ClipRequest request;
    dialog.m_request = &request;
    dialog.ShowRequest();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.GetTitle(), QString("K0069_strDownLoad"));
    QVERIFY(!dialog.ui->timeEdit_start->isVisible());
    QVERIFY(!dialog.ui->label_begin->isVisible());
    QVERIFY(!dialog.ui->label_savePath->isVisible());
    QVERIFY(!dialog.ui->toolButton->isVisible());
    QVERIFY(dialog.ui->comboBox_format->isVisible());
    QCOMPARE(dialog.width(), 500);
    // A request with no text yields format 3, the same value the "fresh request stays empty" row
    // expects after confirming.
    QCOMPARE(dialog.GetFormat(), 3);
}

void TestRecordDialogs::confirmWritesFolderAndFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("format");
    // Only the format parameter is rewritten and pathname is kept; for example, combo index 1
    // turns format=avi into format=orv and GetFormat returns 1. An empty request stays empty.
    QTest::newRow("fresh request stays empty") << "" << 0 << "" << 3;
    QTest::newRow("orv") << "type=rec&format=avi&pathname=/a" << 1 << "type=rec&format=orv&pathname=/a" << 1;
    QTest::newRow("avi") << "type=rec&format=mp4&pathname=/a" << 2 << "type=rec&format=avi&pathname=/a" << 2;
}

void TestRecordDialogs::confirmWritesFolderAndFormat()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, after);
    QFETCH(int, format);
    RecordClipDialog dialog(nullptr, 0);
    ClipRequest request;
    request.SetText(text.toUtf8().constData());
    dialog.m_request = &request;
    dialog.ShowRequest();
    dialog.ui->comboBox_format->setCurrentIndex(index);
    // The zero-delay timer fires only once exec's own event loop runs, so the click reaches the
    // shown modal dialog; clicking button 1 makes exec return 1.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.GetButton(1), Qt::LeftButton); });
    QCOMPARE(dialog.exec(1), 1);
    QCOMPARE(dialog.GetFormat(), format);
    // A fresh request may leave text null, so null is compared as an empty string.
    QCOMPARE(QString::fromUtf8(request.text ? request.text : ""), after);
}

void TestRecordDialogs::clipModeShowsTheRange()
{
    RecordClipDialog dialog(nullptr, 1);
    ClipRequest request;
    // Start and end fall on different days, but the time edits show only the clock part, 10:05:00
    // and 10:07:30.
    request.start = CLxTime(2026, 1, 2, 10, 5, 0);
    request.end = CLxTime(2026, 1, 3, 10, 7, 30);
    dialog.m_request = &request;
    dialog.ShowRequest();
    QCOMPARE(dialog.GetTitle(), QString("K3539_Cut"));
    QCOMPARE(dialog.ui->timeEdit_start->text(), QString("10:05:00"));
    QCOMPARE(dialog.ui->timeEdit_end->text(), QString("10:07:30"));
    QCOMPARE(dialog.ui->label_begin->text(), QString("K3703_StartTime :"));
    // Clicking button 2 instead closes the dialog with 0.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.GetButton(2), Qt::LeftButton); });
    QCOMPARE(dialog.exec(1), 0);
}

void TestRecordDialogs::playbackFileNames_data()
{
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QString>("name");
    // The name is disk in 2 digits, block in 4, file in 4, then channel and stream each plus one,
    // e.g. 1,12,345,0,0 gives 01-0012-0345-01-1 and channel 15, stream 1 gives 16 and 2.
    QTest::newRow("the example") << 1 << 12 << 345 << 0 << 0 << "01-0012-0345-01-1";
    QTest::newRow("sub stream of channel 16") << 2 << 0 << 7 << 15 << 1 << "02-0000-0007-16-2";
}

void TestRecordDialogs::playbackFileNames()
{
    QFETCH(int, disk);
    QFETCH(int, block);
    QFETCH(int, file);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QString, name);
    // Zero-initialised so every field not set below is 0.
    tag_LXFILEAVINFO info{};
    info.diskNo = static_cast<uint8_t>(disk);
    info.blockNo = static_cast<uint16_t>(block);
    info.fileNo = static_cast<uint16_t>(file);
    info.channel = static_cast<uint8_t>(channel);
    info.stream = static_cast<uint8_t>(stream);
    QCOMPARE(RecordServerPlayback::FileNameOf(info), name);
}

void TestRecordDialogs::sliderValues_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("value");
    // SliderValue is elapsed as a percentage of total: 30000 of 60000 gives 50, overruns clamp to
    // 100, and a zero total gives 0 instead of dividing by zero.
    QTest::newRow("half-way") << qint64(30000) << qint64(60000) << 50;
    QTest::newRow("past the end") << qint64(90000) << qint64(60000) << 100;
    QTest::newRow("end equals start") << qint64(5000) << qint64(0) << 0;
}

void TestRecordDialogs::sliderValues()
{
    QFETCH(qint64, elapsed);
    QFETCH(qint64, total);
    QFETCH(int, value);
    QCOMPARE(RecordServerPlayback::SliderValue(elapsed, total), value);
    QSlider slider(Qt::Horizontal);
    // With a 0..99 range the value 100 is clamped by QSlider, so the check proves the result can
    // be fed to such a slider.
    slider.setRange(0, 99);
    slider.setValue(RecordServerPlayback::SliderValue(elapsed, total));
    QVERIFY(slider.value() <= 99);
}

void TestRecordDialogs::playsARecordToItsEnd()
{
    QList<void*> scaled;
    // The handler records every player handle it is asked to scale and reports success with 0.
    NeltaUtility::SetDisplayScaleHandler([&scaled](void* player) {
        scaled << player;
        return 0;
    });
    // The guard clears the handler on every exit, including a failed comparison, so no later code
    // calls a lambda holding this function's local list.
    const auto restore = qScopeGuard([] { NeltaUtility::SetDisplayScaleHandler({}); });
    RecordServerPlayback dialog;
    // Without file info Play fails with -1 and creates no player.
    QCOMPARE(dialog.Play(), -1);
    QVERIFY(!dialog.GetPlayerHandle());
    // Settings saved before there is a player change nothing.
    SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    QVERIFY(scaled.isEmpty());

    INeltaList* rows = INeltaList::CreateObject();
    CLxFileDescList found(1);
    found.Add(new CLxFileDesc(*m_disks.Found().GetHead()));
    QCOMPARE(LxSRFileDesc2DalixFileInfo(&found, rows), 0);
    auto* info = dynamic_cast<IDalixFileInfoAV*>(rows->GetAt(0));
    QVERIFY(info);
    QCOMPARE(dialog.SetFileInfo(info), 0);
    rows->Release();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Starting playback applies the display scale exactly once, to the new player.
    QCOMPARE(dialog.Play(), 0);
    QVERIFY(dialog.GetPlayerHandle());
    QCOMPARE(scaled, QList<void*>({dialog.GetPlayerHandle()}));
    // A commit with 2 does not reapply the scale; only the one with 3 does.
    SettingsChangedSignal.Commit(nullptr, 2, nullptr, nullptr);
    QCOMPARE(scaled.size(), 1);
    SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    QCOMPARE(scaled.size(), 2);
    // An end of play from another player is not this dialog's.
    int other = 0;
    // The spy counts only OnEmitStopPlay emissions from here on.
    QSignalSpy stops(&dialog, &RecordServerPlayback::OnEmitStopPlay);
    RecordServerPlayback::OnPlayerEvent(&dialog, LXEVENT_PLAY_END, &other, nullptr, nullptr);
    QCOMPARE(stops.count(), 0);
    const QString title = dialog.GetTitle();
    QVERIFY2(title.startsWith("K4781_CUID: " + QString(found.GetHead()->GetCUID()) + "K4782_--->K3706_FileName : "),
             qPrintable(title));
    QVERIFY(title.contains(RecordServerPlayback::FileNameOf(info->GetInfo())));
    // The end of play (2118) stops and closes the player, which the dialog then forgets.
    int highest = 0;
    // Sampled every 50 ms and the maximum kept, because the end resets the slider to 0 and the
    // final value alone cannot show that it moved.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { highest = qMax(highest, dialog.ui.m_player_slider->value()); });
    watch.start(50);
    // Waits up to 60 s for the end of play to drop the player handle.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.GetPlayerHandle(), 60000);
    // The slider moved with the playback before the end put it back.
    QVERIFY2(highest > 0, qPrintable(QString::number(highest)));
    QCOMPARE(dialog.ui.m_player_slider->value(), 0);
}

QTEST_MAIN(TestRecordDialogs)
#include "tst_recorddialogs.moc"
