/*
 * Drives each settings page of SysConfig through its form widgets and checks three things: what
 * the page shows for a given store text, what a click on Save writes back, and which notices and
 * broadcast codes follow. init gives every test function and data row a fresh store file.
 * WriteStore then overwrites that file and reloads the singleton, and each test builds its dialog
 * only after that, so the pages read the prepared values. File choosers get their answers queued
 * beforehand, and the e-mail tests send to a local loopback mail server.
 */
#include "LoopbackMailServer.h"
#include "SettingsFixture.h"

#include "AlarmConfig.h"
#include "AlarmModel.h"
#include "AutoPushButton.h"
#include "ClickLineEdit.h"
#include "CommonConfig.h"
#include "EmailConfig.h"
#include "FileDialog.h"
#include "LxSysAutostart.h"
#include "NeltaUtility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Each settings page's own rules, driven through the dialog's widgets.
class TestSettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commonViewList_data();
    void commonViewList();
    void commonRunAtLogOnOnlyOnSave();
    void fileRuleNotOffered();
    void fileFolderChooser();
    void alarmSoundChooser();
    void playbackPriorPlay_data();
    void playbackPriorPlay();
    void videoFrameRateBounds_data();
    void videoFrameRateBounds();
    void toolbarOrderAndUnknownIds();
    void alarmRowsAndRenumbering();
    void alarmRefusedNames_data();
    void alarmRefusedNames();
    void emailSuggestions();
    void emailPortsPerEncryption();
    void emailSslRecordKeepsSsl();
    void emailTestNeedsServerAndRecipient_data();
    void emailTestNeedsServerAndRecipient();
    void emailTestMailArrives();

private:
    // Answers the next file chooser with a path (empty: cancels).
    void AnswerFileDialog(const QString& answer);
    // Overwrites the current store file and reloads it. If the open fails, QVERIFY marks the test
    // failed and returns from this helper only.
    void WriteStore(const QByteArray& text);
    // Switches pages through the store's SelectPage event, which the dialog follows, rather than
    // through the dialog's list.
    void Show(SysConfig& dialog, int row) { m_fx.Store()->SelectPage(row); }
    // The cast assumes that page 4 is the alarm page.
    AlarmConfig* Alarm(SysConfig& dialog) { return static_cast<AlarmConfig*>(dialog.Page(4)); }
    // The alarm table's buttons are index widgets. The result is null when the cell holds no push
    // button.
    QPushButton* RowButton(SysConfig& dialog, int row, int column)
    {
        auto* view = dialog.Form()->tvAlarmOption;
        return qobject_cast<QPushButton*>(view->indexWidget(view->model()->index(row, column)));
    }

    // QtTest calls init before every test function and every data row, so each one gets a new
    // store file.
    SettingsFixture m_fx;
};

void TestSettingsPages::init()
{
    m_fx.Reset();
}

void TestSettingsPages::WriteStore(const QByteArray& text)
{
    QFile file(m_fx.path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    m_fx.Store()->Reload();
}

void TestSettingsPages::commonViewList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<unsigned>("view");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("on");
    QTest::addColumn<unsigned>("saved");
    // ViewList holds id/name pairs separated by '|'. Id 1 is shown under the main-view key instead
    // of its stored name, so "1/x" appears as K0032_MainView, and the stored view 2 lands at index
    // 1.
    QTest::newRow("main view and lobby") << QByteArray("1/x|2/Lobby") << 2u << QStringList{"K0032_MainView", "Lobby"}
                                         << 1 << true << 2u;
    // "7" has no name and "3/a/b" has one slash too many, so both are skipped, as is the empty
    // tail. Only 4/Hall remains, at index 0.
    QTest::newRow("broken entries skipped")
        << QByteArray("7|3/a/b|4/Hall|") << 4u << QStringList{"Hall"} << 0 << true << 4u;
    // With an empty list the combo shows nothing and is off, and the save writes 0.
    QTest::newRow("no views") << QByteArray() << 5u << QStringList() << -1 << false << 0u;
    // View 9 is not in the list, so the first entry is selected and the save writes its id 3, not
    // 9.
    QTest::newRow("stored view gone") << QByteArray("3/A|4/B") << 9u << QStringList{"A", "B"} << 0 << true << 3u;
    // A stored 0 means that no full-screen view is chosen. The box is off even though a view
    // exists.
    QTest::newRow("none chosen") << QByteArray("3/A") << 0u << QStringList{"A"} << -1 << false << 0u;
}

void TestSettingsPages::commonViewList()
{
    QFETCH(QByteArray, list);
    QFETCH(unsigned, view);
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(bool, on);
    QFETCH(unsigned, saved);
    WriteStore("[Common]\nViewList=" + list + "\nFullScreenView=" + QByteArray::number(view) + "\n");
    // This snapshot proves that building the dialog writes nothing to the store file.
    const QByteArray before = m_fx.FileText();
    SysConfig dialog;
    QComboBox* combo = dialog.Form()->cbxpreview;
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, names);
    QCOMPARE(combo->currentIndex(), current);
    QCOMPARE(dialog.Form()->openfullscreen->isChecked(), on);
    QCOMPARE(combo->isEnabled(), on);
    // showing the page stores nothing; the save writes what the page shows
    QCOMPARE(m_fx.FileText(), before);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(m_fx.Store()->GetCommonOption().fullScreenView, saved);
}

void TestSettingsPages::commonRunAtLogOnOnlyOnSave()
{
    const QString entry = LxSys::AutostartEntryPath(QCoreApplication::applicationName());
    // Removing the entry first lets the checks below see whether the dialog made it.
    QFile::remove(entry);
    SysConfig dialog;
    dialog.show();
    QVERIFY(!dialog.Form()->runstartup->isChecked());
    dialog.Form()->runstartup->setChecked(true);
    // Hiding the dialog drops the unsaved tick. No entry is written and the box reverts.
    dialog.hide();
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!dialog.Form()->runstartup->isChecked());

    dialog.Form()->runstartup->setChecked(true);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QVERIFY(QFile::exists(entry));
    // The utility reads the entry back, which confirms the file means run-at-log-on.
    QVERIFY(NeltaUtility::AutoRunWithSystem());
    dialog.Form()->runstartup->setChecked(false);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QVERIFY(!QFile::exists(entry));

    // switching the full-screen box on changes the store only with a save
    WriteStore("[Common]\nViewList=3/A|4/B\nFullScreenView=0\n");
    dialog.show();
    dialog.Form()->openfullscreen->click();
    // Ticking the full-screen box enables the combo but leaves the stored 0 alone until the save.
    QVERIFY(dialog.Form()->cbxpreview->isEnabled());
    QCOMPARE(m_fx.Store()->GetCommonOption().fullScreenView, 0u);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    // The box was ticked while the stored view was 0, so the save takes the first listed view, id
    // 3.
    QCOMPARE(m_fx.Store()->GetCommonOption().fullScreenView, 3u);
}

void TestSettingsPages::fileRuleNotOffered()
{
    // The rule OTHER is not among the offered rules. The page shows the GUID rule instead and a
    // save replaces OTHER with it, while the folder edit is stored as usual.
    WriteStore("[FileSave]\nRecordRule=OTHER\nRecordFolder=/r\n");
    SysConfig dialog;
    Show(dialog, 1);
    QCOMPARE(dialog.Form()->videoreg->currentText(), QString("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
    QCOMPARE(dialog.Form()->videopath->text(), QString("/r"));
    dialog.Form()->videopath->setText("/other");
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(m_fx.Store()->GetFileOption().recordRule, QString("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
    QCOMPARE(m_fx.Store()->GetFileOption().recordFolder, QString("/other"));
}

void TestSettingsPages::AnswerFileDialog(const QString& answer)
{
    INFRA::FileDialog::PushTestAnswer(answer);
}

void TestSettingsPages::fileFolderChooser()
{
    SysConfig dialog;
    dialog.show();
    Show(dialog, 1);
    dialog.Form()->videopath->setText("/kept");
    // An empty answer cancels the chooser, so the folder text stays as it was.
    AnswerFileDialog(QString());
    QTest::mouseClick(dialog.Form()->videopathPb, Qt::LeftButton);
    QCOMPARE(dialog.Form()->videopath->text(), QString("/kept"));

    const QString folder = m_fx.dir.filePath("pictures here");
    QVERIFY(QDir().mkpath(folder));
    AnswerFileDialog(folder);
    // A double click on the image path field also opens a chooser.
    QTest::mouseDClick(dialog.Form()->imgpath, Qt::LeftButton);
    // The answer is stored with forward separators.
    QCOMPARE(dialog.Form()->imgpath->text(), QDir::fromNativeSeparators(folder));
    dialog.hide();
    // The changed image path counts as an edit, so hiding reports the file-save page. The text
    // joins the lost-changes key and the page's key with a space.
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2352_Unsaved|K2353_ChangesLost K2050_FileSave"));
}

void TestSettingsPages::alarmSoundChooser()
{
    SysConfig dialog;
    dialog.show();
    Show(dialog, 4);
    AlarmModel* model = Alarm(dialog)->Model();
    AnswerFileDialog(QString());
    // A cancelled add leaves the eight built-in rows.
    QTest::mouseClick(dialog.Form()->addAudio, Qt::LeftButton);
    QCOMPARE(model->rowCount(), 8);
    // The chooser's filter is checked through the last filter the file dialog recorded.
    QVERIFY(INFRA::FileDialog::TestFilterHistory().last().contains("(*.wav)"));

    QFile sound(m_fx.dir.filePath("bell.wav"));
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.close();
    AnswerFileDialog(sound.fileName());
    QTest::mouseClick(dialog.Form()->addAudio, Qt::LeftButton);
    QCOMPARE(model->rowCount(), 9);
    // The new row is numbered after the last one (9). It gets the user-defined type key, its path
    // with native separators, and an enabled delete button in column 5.
    QCOMPARE(model->item(8, 0)->text(), QString("9"));
    QCOMPARE(model->item(8, 1)->text(), QString("K2228_UserDefineType"));
    QCOMPARE(model->item(8, 2)->text(), QDir::toNativeSeparators(sound.fileName()));
    QVERIFY(RowButton(dialog, 8, 5)->isEnabled());

    // a built-in row gets a sound through its path button
    AnswerFileDialog(sound.fileName());
    // Column 3 holds a row's path button. It lets a built-in row take a sound of its own.
    QTest::mouseClick(RowButton(dialog, 0, 3), Qt::LeftButton);
    QCOMPARE(model->item(0, 2)->text(), QDir::toNativeSeparators(sound.fileName()));
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(m_fx.Store()->GetAlarmOption().alarms.size(), 9);
    // Row 0 has id 1, so its sound is looked up under 1 in the store.
    QCOMPARE(m_fx.Store()->GetAlarmOption().GetAlarmSound(1), QDir::toNativeSeparators(sound.fileName()).toUtf8());
    QCOMPARE(m_fx.Store()->GetAlarmOption().alarms.last().typeName, QByteArray("K2228_UserDefineType"));
}

void TestSettingsPages::playbackPriorPlay_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("saved");
    // The eight offered durations map to indexes 0 to 7 and save unchanged.
    const int seconds[] = {1, 5, 10, 30, 60, 90, 1800, 3600};
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d s", seconds[i]) << seconds[i] << i << seconds[i];
    // 45 and 0 are not offered, so the page shows the last item (3600 s, index 7), and the save
    // writes 3600 instead of the stored value.
    QTest::newRow("45 s") << 45 << 7 << 3600;
    QTest::newRow("0 s") << 0 << 7 << 3600;
}

void TestSettingsPages::playbackPriorPlay()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    QFETCH(int, saved);
    WriteStore("[Playback]\nPriorPlay=" + QByteArray::number(stored) +
               "\nMergeMode=2\nSearchLocation=1\n"
               "RecordFormat=2\n");
    SysConfig dialog;
    Show(dialog, 2);
    QCOMPARE(dialog.Form()->priorplay->currentIndex(), index);
    QCOMPARE(dialog.Form()->mergerate->currentIndex(), 2);
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 1);
    QCOMPARE(dialog.Form()->cbRecordFmt->currentText(), QString("avi"));
    // The prior-play box stays disabled whatever is stored.
    QVERIFY(!dialog.Form()->priorplay->isEnabled());
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    // Reloading first means the values below come from the file on disk, not from memory.
    m_fx.Store()->Reload();
    QCOMPARE(m_fx.Store()->GetPlaybackOption().priorPlay, saved);
    QCOMPARE(m_fx.Store()->GetPlaybackOption().mergeMode, 2);
    QCOMPARE(m_fx.Store()->GetPlaybackOption().recordFormat, 2);
}

void TestSettingsPages::videoFrameRateBounds_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    // Stored frame rates are clamped to the spin box: 200 shows as 144, 0 as 1, and the shown
    // value is what gets saved.
    QTest::newRow("200") << 200 << 144;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("25") << 25 << 25;
}

void TestSettingsPages::videoFrameRateBounds()
{
    QFETCH(int, stored);
    QFETCH(int, saved);
    // HardwareDecoder=true is saved back as false, and RecordPacketType 7 as 3, the item the page
    // leaves selected.
    WriteStore("[Video]\nFrameRate=" + QByteArray::number(stored) + "\nHardwareDecoder=true\nRecordPacketType=7\n");
    SysConfig dialog;
    Show(dialog, 3);
    QCOMPARE(dialog.Form()->framerate->value(), saved);
    dialog.Form()->videoratio->setCurrentIndex(2);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    // A save of the video page broadcasts code 3 once.
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({3}));
    m_fx.Store()->Reload();
    QCOMPARE(m_fx.Store()->GetVideoOption().frameRate, saved);
    QCOMPARE(m_fx.Store()->GetVideoOption().displayScale, 2);
    QCOMPARE(m_fx.Store()->GetVideoOption().hardwareDecoder, false);
    QCOMPARE(m_fx.Store()->GetVideoOption().recordPacketType, 3); // the item left selected
}

void TestSettingsPages::toolbarOrderAndUnknownIds()
{
    // The preview order 8,2 is saved back in ascending order as 2,8. From the playback list 4,9
    // only 9 is kept.
    WriteStore("[Toolbar]\nPreviewButtons=8,2\nPlaybackButtons=4,9\n");
    SysConfig dialog;
    Show(dialog, 5);
    QVERIFY(dialog.Form()->PSnapshot->isChecked());
    QVERIFY(dialog.Form()->PRecord->isChecked());
    QVERIFY(!dialog.Form()->PPause->isChecked());
    QVERIFY(dialog.Form()->TPlayback->isChecked());
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(m_fx.Store()->GetToolBarOption().previewButtons, QVector<int>({2, 8}));
    QCOMPARE(m_fx.Store()->GetToolBarOption().playbackButtons, QVector<int>({9}));
    // The boxes keep their ticks after the save.
    QVERIFY(dialog.Form()->PSnapshot->isChecked());
}

void TestSettingsPages::alarmRowsAndRenumbering()
{
    // Ten records: the first eight carry the built-in type keys, and ids 9 and 10 are user types
    // with their own sounds.
    WriteStore("[Alarm]\nCount=10\n"
               "Alarm1Type=K2220_MobeileDetection\nAlarm2Type=K2221_AudioVedioAbnor\nAlarm3Type=K2222_AlarmIn\n"
               "Alarm4Type=K2223_AIAlarm\nAlarm5Type=K2225_DeviceErr\nAlarm6Type=K2226_AccessControl\n"
               "Alarm7Type=K2227_OtherAlarm\nAlarm8Type=K2228_UserDefineType\n"
               "Alarm9Type=Door\nAlarm9Sound=/s/door.wav\nAlarm10Type=Gate\nAlarm10Sound=/s/gate.wav\n");
    SysConfig dialog;
    dialog.show();
    Show(dialog, 4);
    AlarmModel* model = Alarm(dialog)->Model();
    QCOMPARE(model->rowCount(), 10);
    for (int row = 0; row < 10; ++row) {
        // Only the user rows (index 8 and up) can be deleted or renamed.
        QCOMPARE(RowButton(dialog, row, 5)->isEnabled(), row >= 8);
        QCOMPARE(model->item(row, 1)->isEditable(), row >= 8);
    }
    QCOMPARE(model->data(model->index(9, 2), Qt::ToolTipRole).toString(), QString("/s/gate.wav"));

    // Deleting Door moves Gate up to row 8 and renumbers it 9. The play button's "row" property
    // follows, so it stays at 8.
    QTest::mouseClick(RowButton(dialog, 8, 5), Qt::LeftButton);
    QCOMPARE(model->rowCount(), 9);
    QCOMPARE(model->item(8, 0)->text(), QString("9"));
    QCOMPARE(model->item(8, 1)->text(), QString("Gate"));
    QCOMPARE(RowButton(dialog, 8, 4)->property("row").toInt(), 8);
    // the play button plays the saved sound of its id
    QTest::mouseClick(RowButton(dialog, 8, 4), Qt::LeftButton);
    QCOMPARE(Alarm(dialog)->LastPlayed(), QString("/s/door.wav"));

    // a removed row is an edit: hiding reports it
    dialog.hide();
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2352_Unsaved|K2353_ChangesLost K2200_AlarmSound"));
    // Hiding puts the table back to the store's ten rows.
    QCOMPARE(Alarm(dialog)->Model()->rowCount(), 10);

    Show(dialog, 4);
    QTest::mouseClick(RowButton(dialog, 8, 5), Qt::LeftButton);
    // The surrounding spaces are trimmed on save, which stores "Gate 2" under id 9.
    model->item(8, 1)->setText("  Gate 2  ");
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    const auto& alarms = m_fx.Store()->GetAlarmOption().alarms;
    QCOMPARE(alarms.size(), 9);
    QCOMPARE(alarms.last().id, 9);
    QCOMPARE(alarms.last().typeName, QByteArray("Gate 2"));
    QCOMPARE(alarms.at(0).typeName, QByteArray("K2220_MobeileDetection"));
    // An alarm save broadcasts code 6.
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({6}));
    QCOMPARE(RowButton(dialog, 8, 4)->property("row").toInt(), 8);
}

void TestSettingsPages::alarmRefusedNames_data()
{
    QTest::addColumn<QString>("name");
    // Names containing '|', '/' or '\' are refused.
    QTest::newRow("bar") << "a|b";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
}

void TestSettingsPages::alarmRefusedNames()
{
    QFETCH(QString, name);
    WriteStore("[Alarm]\nCount=9\nAlarm9Type=Door\nAlarm9Sound=/s/door.wav\n");
    const QByteArray before = m_fx.FileText();
    SysConfig dialog;
    Show(dialog, 4);
    Alarm(dialog)->Model()->item(8, 1)->setText(name);
    // The page's own Save refuses the name with -2. The button then refuses it again, so two
    // identical notices follow, the file keeps its bytes and nothing is broadcast.
    QCOMPARE(Alarm(dialog)->Save(), -2);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(SettingsFixture::Notices(), QStringList({"K2356_Fail|K0103_SpecChars", "K2356_Fail|K0103_SpecChars"}));
    QCOMPARE(m_fx.FileText(), before);
    QCOMPARE(m_fx.Store()->GetAlarmOption().alarms.last().typeName, QByteArray("Door"));
    QVERIFY(m_fx.broadcasts.isEmpty());
}

void TestSettingsPages::emailSuggestions()
{
    SysConfig dialog;
    Show(dialog, 6);
    auto* page = static_cast<EmailConfig*>(dialog.Page(6));
    // Typing a local part fills the suggestion model with six "abc@" addresses, no two of the same
    // domain.
    QTest::keyClicks(dialog.Form()->receiver3, "abc");
    QStandardItemModel* model = page->Suggestions();
    QCOMPARE(model->rowCount(), 6);
    for (int i = 0; i < 6; ++i)
        QVERIFY(model->item(i)->text().startsWith("abc@"));
    QVERIFY(model->item(5)->text() != model->item(0)->text());
    const QString first = model->item(0)->text();
    // Typing '@' keeps the same six suggestions in the same order.
    QTest::keyClicks(dialog.Form()->receiver3, "@");
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->item(0)->text(), first);
    // A chosen suggestion is written into the sender field.
    page->OnEmailChoosed("x@y.z");
    QCOMPARE(dialog.Form()->sender->text(), QString("x@y.z"));
}

void TestSettingsPages::emailPortsPerEncryption()
{
    SysConfig dialog;
    Show(dialog, 6);
    // With no encryption the port is 25, and choosing STARTTLS switches it to 587.
    QCOMPARE(dialog.Form()->port->value(), 25);
    QTest::mouseClick(dialog.Form()->smartTLS, Qt::LeftButton);
    QCOMPARE(dialog.Form()->port->value(), 587);
    dialog.Form()->port->setValue(40000);
    dialog.Form()->password->setText("secret");
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    m_fx.Store()->Reload();
    QCOMPARE(m_fx.Store()->GetEmailOption().encryption, 2);
    // Ports are kept per encryption, so 40000 goes under 2 while 25 stays under 0.
    QCOMPARE(m_fx.Store()->GetEmailOption().ports.value(2), quint16(40000));
    QCOMPARE(m_fx.Store()->GetEmailOption().ports.value(0), quint16(25));
    QCOMPARE(m_fx.Store()->GetEmailOption().password, QByteArray("secret"));
    // The password reads back as "secret", yet the text never appears plainly in the file.
    QVERIFY(!m_fx.FileText().contains("secret"));
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({0}));
    QCOMPARE(dialog.Form()->password->echoMode(), QLineEdit::Password);
}

void TestSettingsPages::emailSslRecordKeepsSsl()
{
    // An SSL record (encryption 1) takes its port from Port1. Its radio button is hidden and
    // neither visible choice is ticked, and a save still keeps encryption 1.
    WriteStore("[Email]\nEncryption=1\nPort1=465\n");
    SysConfig dialog;
    dialog.show();
    Show(dialog, 6);
    QVERIFY(!dialog.Form()->ssl->isVisible());
    QVERIFY(!dialog.Form()->noEncrypt->isChecked() && !dialog.Form()->smartTLS->isChecked());
    QCOMPARE(dialog.Form()->port->value(), 465);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    m_fx.Store()->Reload();
    QCOMPARE(m_fx.Store()->GetEmailOption().encryption, 1);
}

void TestSettingsPages::emailTestNeedsServerAndRecipient_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("notice");
    // A server of spaces only counts as empty, and so does the recipient in the next row.
    QTest::newRow("no server") << "  "
                               << "a@b.c"
                               << "K2356_Fail|K6935_SMTPNotEmpty";
    QTest::newRow("no recipient") << "127.0.0.1"
                                  << " "
                                  << "K2356_Fail|K6929_EmailNotEmpty";
}

void TestSettingsPages::emailTestNeedsServerAndRecipient()
{
    QFETCH(QString, server);
    QFETCH(QString, recipient);
    QFETCH(QString, notice);
    SysConfig dialog;
    Show(dialog, 6);
    dialog.Form()->smtpAddr->setText(server);
    dialog.Form()->receiver2->setText(recipient);
    QTest::mouseClick(dialog.Form()->btnSendTestEmail, Qt::LeftButton);
    QCOMPARE(SettingsFixture::Notices(), QStringList(notice));
    // A refused test leaves the send button enabled.
    QVERIFY(dialog.Form()->btnSendTestEmail->isEnabled());
}

void TestSettingsPages::emailTestMailArrives()
{
    LoopbackMailServer server;
    QVERIFY(server.Start(m_fx.dir.path(), {}));
    SysConfig dialog;
    Show(dialog, 6);
    dialog.Form()->smtpAddr->setText(" 127.0.0.1 ");
    dialog.Form()->port->setValue(server.port);
    dialog.Form()->sender->setText("from@example.test");
    dialog.Form()->receiver2->setText(" to@example.test ");
    dialog.Form()->subject->setText("Test subject");
    QTest::mouseClick(dialog.Form()->btnSendTestEmail, Qt::LeftButton);
    // The button stays disabled while the send runs, and the notice may take up to 15 s.
    QVERIFY(!dialog.Form()->btnSendTestEmail->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(SettingsFixture::Notices(), QStringList("K2354_Success|K2359_SendSuccess"), 15000);
    QVERIFY(dialog.Form()->btnSendTestEmail->isEnabled());
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().value("from").toString(), QString("from@example.test"));
    QCOMPARE(mails.first().value("to").toVariant().toStringList(), QStringList("to@example.test"));
    QCOMPARE(mails.first().value("subject").toString(), QString("Test subject"));
    QCOMPARE(mails.first().value("body").toString().trimmed(), QString(EmailConfig::TestBody()));
    // the test uses the form: nothing is saved
    QVERIFY(!QFile::exists(m_fx.path));

    // a server that asks for a log-on over a plain link gets no password, and the user is told why
    LoopbackMailServer strict;
    QVERIFY(strict.Start(m_fx.dir.path(), {"--user", "u", "--password", "p", "--require-auth", "--plain-auth"}));
    dialog.Form()->port->setValue(strict.port);
    dialog.Form()->user->setText("u");
    dialog.Form()->password->setText("p");
    // Clearing the history makes the next comparison see only this send's notice.
    INFRA::NotifierManager::instance()->ClearHistory();
    QTest::mouseClick(dialog.Form()->btnSendTestEmail, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(SettingsFixture::Notices(), QStringList("K2356_Fail|K6936_LogOnNeedsEncryption"), 15000);
    // The strict server recorded nothing, so no password was sent.
    QVERIFY(strict.Records().isEmpty());
}

QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
