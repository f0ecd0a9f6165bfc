/*
 * Checks SysConfig's page protocol: selecting pages through its list or through store events,
 * reloading on store changes, and saving. A save emits sigSave before any notice, then a success
 * or failure notice, then the broadcast code of the shown page. Hiding with edits gives one notice
 * and throws the edits away, while switching pages throws them away silently. It also checks the
 * page registry, which each dialog fills and empties, the PreviewPageConfigure variant that holds
 * only the playback page, and retranslation on a language change.
 */
#include "SettingsFixture.h"

#include "AutoPushButton.h"
#include "PlaybackConfig.h"
#include "PreviewPageConfigure.h"
#include "RestrictedFolder.h"
#include "SysConfigPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

// The settings dialog and the protocol it drives on its pages.
class TestSysConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newDialogShowsTheCommonPage();
    void storeEventsReloadAndSelect_data();
    void storeEventsReloadAndSelect();
    void saveNotifiesAndBroadcasts_data();
    void saveNotifiesAndBroadcasts();
    void failedSaveStillSyncsAndBroadcasts();
    void failedSaveSaysWhy();
    void switchingPagesDropsEditsQuietly();
    void hidingWithEditsNotifiesOnce();
    void hidingUnchangedPagesSaysNothing_data();
    void hidingUnchangedPagesSaysNothing();
    void restoreDefaultsSavesNothing();
    void secondDialogSeesTheSave();
    void registryFollowsTheDialogs();
    void pageWithoutItsOwnSaveFails();
    void previewVariantHoldsThePlaybackPageAlone();
    void formTextsFollowTheLanguage();
    void previewVariantFollowsTheLanguage();

private:
    // Switches through the dialog's own list widget, unlike a store SelectPage event.
    void ShowRow(SysConfig& dialog, int row) { dialog.Form()->listWidget->setCurrentRow(row); }
    SettingsFixture m_fx;
};

void TestSysConfig::init()
{
    m_fx.Reset();
}

void TestSysConfig::newDialogShowsTheCommonPage()
{
    SysConfig dialog;
    QCOMPARE(dialog.Form()->listWidget->currentRow(), 0);
    QCOMPARE(dialog.CurrentRow(), 0);
    QCOMPARE(dialog.Form()->stackWidgetSysConfig->currentWidget(), dialog.Form()->CommonOption);
    // The toolbar row is hidden in the list, yet its page exists: row 5 is Toolbar and row 6
    // Email.
    QVERIFY(dialog.Form()->listWidget->item(5)->isHidden());
    QCOMPARE(dialog.Page(5)->GetType(), int(Toolbar));
    QCOMPARE(dialog.Page(6)->GetType(), int(Email));
}

void TestSysConfig::storeEventsReloadAndSelect_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shown");
    // A store event can select row 5 even though the list hides it. Row 9 has no page, so the
    // stack shows page 0.
    QTest::newRow("toolbar, although hidden") << 5 << 5;
    QTest::newRow("playback") << 2 << 2;
    QTest::newRow("no page of that row") << 9 << 0;
}

void TestSysConfig::storeEventsReloadAndSelect()
{
    QFETCH(int, row);
    QFETCH(int, shown);
    SysConfig dialog;
    m_fx.Store()->SelectPage(row);
    QCOMPARE(dialog.Form()->stackWidgetSysConfig->currentWidget(), dialog.Form()->PageWidget(shown));

    // a reload puts the file's values into every page, edits or not
    dialog.Form()->wheresearch->setCurrentIndex(1);
    // Both the widget edit and the in-memory value (0) disagree with the file (1). After Reload
    // the page shows the file's 1, and the video page shows DisplayScale 3.
    m_fx.Store()->GetPlaybackOption().searchLocation = 0;
    QFile file(m_fx.path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Playback]\nSearchLocation=1\n[Video]\nDisplayScale=3\n");
    file.close();
    dialog.Form()->wheresearch->setCurrentIndex(0);
    m_fx.Store()->Reload();
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 1);
    QCOMPARE(dialog.Form()->videoratio->currentIndex(), 3);
}

void TestSysConfig::saveNotifiesAndBroadcasts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<unsigned>("code");
    // The codes do not follow the rows: common 4, file 1, playback 2, video 3, alarm 6, toolbar 5,
    // e-mail 0.
    QTest::newRow("common") << 0 << 4u;
    QTest::newRow("file") << 1 << 1u;
    QTest::newRow("playback") << 2 << 2u;
    QTest::newRow("video") << 3 << 3u;
    QTest::newRow("alarm") << 4 << 6u;
    QTest::newRow("toolbar") << 5 << 5u;
    QTest::newRow("e-mail") << 6 << 0u;
}

void TestSysConfig::saveNotifiesAndBroadcasts()
{
    QFETCH(int, row);
    QFETCH(unsigned, code);
    SysConfig dialog;
    ShowRow(dialog, row);
    QSignalSpy saved(&dialog, &SysConfig::sigSave);
    QStringList noticesAtSignal;
    // The lambda records the notices at the moment of the signal. They are still empty then, so
    // sigSave comes before the success notice.
    connect(&dialog, &SysConfig::sigSave, this, [&] { noticesAtSignal = SettingsFixture::Notices(); });
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(saved.size(), 1);
    QVERIFY(noticesAtSignal.isEmpty());
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2354_Success|K2355_SaveSuccessfully"));
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({code}));
    // Saving creates the store file even without edits.
    QVERIFY(QFile::exists(m_fx.path));
}

void TestSysConfig::failedSaveStillSyncsAndBroadcasts()
{
    SysConfig first;
    SysConfig second;
    ShowRow(first, 3);
    // The blocker is a plain file, so no store can be written beneath it and the save fails.
    QFile blocker(m_fx.dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_fx.Store()->SetFilePath(blocker.fileName() + "/LxCConfig.ini");
    first.Form()->videoratio->setCurrentIndex(2);
    QTest::mouseClick(first.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2356_Fail|K2357_SaveFailed"));
    // The failed save still broadcasts 3, and the second dialog shows the new value 2.
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({3}));
    QCOMPARE(second.Form()->videoratio->currentIndex(), 2);
}

// Regression: a settings file that could not be written said only that; the file there stays as it was.
void TestSysConfig::failedSaveSaysWhy()
{
    SysConfig dialog;
    ShowRow(dialog, 3);
    QVERIFY(QDir().mkpath(m_fx.dir.filePath("ro")));
    const QString path = m_fx.dir.filePath("ro/LxCConfig.ini");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("[Video]\n") > 0);
    old.close();
    m_fx.Store()->SetFilePath(path);
    dialog.Form()->videoratio->setCurrentIndex(2);
    {
        // The restriction lasts only for this block. If it cannot be set up, the test is skipped.
        RestrictedFolder readOnly(m_fx.dir.filePath("ro"), RestrictedFolder::ReadOnly);
        if (!readOnly.Problem().isEmpty())
            QSKIP(qPrintable(readOnly.Problem()));
        QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    }
    // The failure notice adds the read-only key to the save-failed text.
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2356_Fail|K2357_SaveFailed K7101_WriteReadOnly"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("[Video]\n"));
    // Only the original file is left, with no temporary or hidden file beside it.
    QCOMPARE(QDir(m_fx.dir.filePath("ro")).entryList(QDir::Files | QDir::Hidden), QStringList("LxCConfig.ini"));
}

void TestSysConfig::switchingPagesDropsEditsQuietly()
{
    SysConfig dialog;
    ShowRow(dialog, 2);
    dialog.Form()->wheresearch->setCurrentIndex(1);
    ShowRow(dialog, 3);
    ShowRow(dialog, 2);
    // Switching back shows the stored 0 and gives no notice.
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 0);
    QVERIFY(SettingsFixture::Notices().isEmpty());
}

void TestSysConfig::hidingWithEditsNotifiesOnce()
{
    SysConfig dialog;
    dialog.show();
    ShowRow(dialog, 2);
    dialog.Form()->wheresearch->setCurrentIndex(1);
    dialog.hide();
    // A single notice names the playback page. The edit is reverted, the store keeps 0 and no file
    // is written.
    QCOMPARE(SettingsFixture::Notices(), QStringList("K2352_Unsaved|K2353_ChangesLost K6861_PlaybackConfig"));
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 0);
    QCOMPARE(m_fx.Store()->GetPlaybackOption().searchLocation, 0);
    QVERIFY(!QFile::exists(m_fx.path));
}

void TestSysConfig::hidingUnchangedPagesSaysNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("defaults, common") << 0 << QByteArray();
    QTest::newRow("defaults, file") << 1 << QByteArray();
    QTest::newRow("defaults, playback") << 2 << QByteArray();
    QTest::newRow("defaults, video") << 3 << QByteArray();
    QTest::newRow("defaults, alarm") << 4 << QByteArray();
    QTest::newRow("defaults, toolbar") << 5 << QByteArray();
    QTest::newRow("defaults, e-mail") << 6 << QByteArray();
    // stored values the form cannot show as they are: none of them is an edit of the user's
    QTest::newRow("view that is gone") << 0 << QByteArray("[Common]\nFullScreenView=5\nViewList=1/x|2/Lobby\n");
    QTest::newRow("no views") << 0 << QByteArray("[Common]\nFullScreenView=5\nViewList=\n");
    QTest::newRow("unknown rule") << 1 << QByteArray("[FileSave]\nRecordRule=OTHER\n");
    QTest::newRow("prior play 45") << 2 << QByteArray("[Playback]\nPriorPlay=45\n");
    QTest::newRow("frame rate 200") << 3 << QByteArray("[Video]\nFrameRate=200\n");
    QTest::newRow("hardware decoder on") << 3 << QByteArray("[Video]\nHardwareDecoder=true\n");
    QTest::newRow("toolbar order 8,2") << 5 << QByteArray("[Toolbar]\nPreviewButtons=8,2\nPlaybackButtons=4,2\n");
    // Port2 is left empty with encryption 2.
    QTest::newRow("e-mail port none") << 6 << QByteArray("[Email]\nEncryption=2\nPort2=\n");
}

void TestSysConfig::hidingUnchangedPagesSaysNothing()
{
    QFETCH(int, row);
    QFETCH(QByteArray, file);
    if (!file.isEmpty()) {
        QFile out(m_fx.path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        m_fx.Store()->Reload();
    }
    const QByteArray before = m_fx.FileText();
    SysConfig dialog;
    dialog.show();
    // A store event selects the page, and the hide that follows must report nothing and write
    // nothing, even when the page shows a stored value in a different form.
    m_fx.Store()->SelectPage(row);
    dialog.hide();
    QCOMPARE(SettingsFixture::Notices(), QStringList());
    QCOMPARE(m_fx.FileText(), before);
}

void TestSysConfig::restoreDefaultsSavesNothing()
{
    m_fx.Store()->GetVideoOption().displayScale = 3;
    // Save returns 0 and writes the file, so the comparisons below have a stored 3 to start from.
    QCOMPARE(m_fx.Store()->GetVideoOption().Save(), 0);
    const QByteArray before = m_fx.FileText();
    SysConfig dialog;
    ShowRow(dialog, 3);
    QCOMPARE(dialog.Form()->videoratio->currentIndex(), 3);
    // Defaults set the widget to 0 but write nothing and broadcast nothing.
    QTest::mouseClick(dialog.Form()->btnDefault, Qt::LeftButton);
    QCOMPARE(dialog.Form()->videoratio->currentIndex(), 0);
    QCOMPARE(m_fx.FileText(), before);
    QVERIFY(m_fx.broadcasts.isEmpty());
}

void TestSysConfig::secondDialogSeesTheSave()
{
    SysConfig first;
    SysConfig second;
    ShowRow(first, 2);
    first.Form()->wheresearch->setCurrentIndex(1);
    QTest::mouseClick(first.Form()->btnSave, Qt::LeftButton);
    // A save in one dialog refreshes the playback page of the other.
    QCOMPARE(second.Form()->wheresearch->currentIndex(), 1);

    // the toolbar page refreshes only itself
    m_fx.Store()->SelectPage(5);
    first.Form()->PPause->setChecked(false);
    second.Form()->PLoop->setChecked(false);
    QTest::mouseClick(first.Form()->btnSave, Qt::LeftButton);
    QVERIFY(!m_fx.Store()->GetToolBarOption().previewButtons.contains(0));
    // After the save the stored preview list no longer holds 0, yet the second dialog's box is
    // still ticked, and its own unsaved PLoop edit survives.
    QVERIFY(second.Form()->PPause->isChecked());
    QVERIFY(!second.Form()->PLoop->isChecked());
}

void TestSysConfig::registryFollowsTheDialogs()
{
    const int before = SysConfigPage::Registered().size();
    {
        SysConfig dialog;
        // Each SysConfig registers seven pages.
        QCOMPARE(SysConfigPage::Registered().size(), before + 7);
        SysConfigPage* page = dialog.Page(0);
        // Unregistering null changes nothing. Unregistering a page removes exactly one entry, and
        // destroying the dialog still brings the count back to its start.
        SysConfigPage::Unregister(nullptr);
        QCOMPARE(SysConfigPage::Registered().size(), before + 7);
        SysConfigPage::Unregister(page);
        QCOMPARE(SysConfigPage::Registered().size(), before + 6);
    }
    QCOMPARE(SysConfigPage::Registered().size(), before);
}

void TestSysConfig::pageWithoutItsOwnSaveFails()
{
    SysConfig dialog;
    SysConfigPage bare(Video, &dialog);
    // The base page's Save returns -1 and broadcasts nothing.
    QCOMPARE(bare.Save(), -1);
    QVERIFY(m_fx.broadcasts.isEmpty());
    // the registry reaches it until it is gone
    QVERIFY(SysConfigPage::Registered().contains(&bare));
}

void TestSysConfig::previewVariantHoldsThePlaybackPageAlone()
{
    const int before = SysConfigPage::Registered().size();
    PreviewPageConfigure dialog;
    dialog.show();
    // The variant registers its one page and hides the list. CurrentRow still reports 2, the
    // playback row number.
    QCOMPARE(SysConfigPage::Registered().size(), before + 1);
    QCOMPARE(dialog.Form()->stackWidgetSysConfig->count(), 1);
    QCOMPARE(dialog.Form()->stackWidgetSysConfig->currentWidget(), dialog.Form()->PreviewOption);
    QVERIFY(!dialog.Form()->listWidget->isVisible());
    QCOMPARE(dialog.CurrentRow(), 2);
    dialog.Form()->wheresearch->setCurrentIndex(1);
    QTest::mouseClick(dialog.Form()->btnSave, Qt::LeftButton);
    // Its save broadcasts the playback code 2, and Defaults resets the widget.
    QCOMPARE(m_fx.broadcasts, QList<unsigned>({2}));
    QCOMPARE(m_fx.Store()->GetPlaybackOption().searchLocation, 1);
    QTest::mouseClick(dialog.Form()->btnDefault, Qt::LeftButton);
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 0);

    // a saved playback page elsewhere reaches the one page it has; store events touch nothing gone
    SysConfig other;
    // The store event selects the playback page in the other dialog. Its save reaches the
    // variant's page, while the later SelectPage(3) and Reload leave the variant on row 2.
    m_fx.Store()->SelectPage(2);
    other.Form()->wheresearch->setCurrentIndex(1);
    QTest::mouseClick(other.Form()->btnSave, Qt::LeftButton);
    QCOMPARE(dialog.Form()->wheresearch->currentIndex(), 1);
    m_fx.Store()->SelectPage(3);
    m_fx.Store()->Reload();
    QCOMPARE(dialog.CurrentRow(), 2);
}

// The form's texts are looked up under the form's class, so a language file that keeps them only under another
// context would leave the keys on screen.
void TestSysConfig::formTextsFollowTheLanguage()
{
    SysConfig dialog;
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(NELTA_LANGUAGE_DIR "/Deutsch.qm")));
    QVERIFY(QCoreApplication::installTranslator(&german));
    // QTRY waits for the language change to reach the form through the event loop.
    QTRY_COMPARE(dialog.Form()->listWidget->item(0)->text(), QString("Allgemein"));
    QCOMPARE(dialog.Form()->lLogExistTime->text(), QString("Protokolle aufbewahren"));
    QCOMPARE(dialog.Form()->keeplogtime->itemText(0), QString("Einen Tag"));
    QCOMPARE(dialog.Form()->btnSendTestEmail->text(), QString("Testmail senden"));
    QCoreApplication::removeTranslator(&german);
    // Once the translator is removed, the keys come back on screen.
    QTRY_COMPARE(dialog.Form()->lLogExistTime->text(), QString("K2003_LogSaveTime"));
}

// A language change retranslates the whole form, the dropped pages' widgets included: they must still be there.
void TestSysConfig::previewVariantFollowsTheLanguage()
{
    PreviewPageConfigure dialog;
    dialog.show();
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(NELTA_LANGUAGE_DIR "/Deutsch.qm")));
    QVERIFY(QCoreApplication::installTranslator(&german));
    // The label belongs to the playback page, the one page the variant keeps.
    QTRY_COMPARE(dialog.Form()->lVideoSearchMode->text(), QString("Aufnahmen suchen in"));
    QCOMPARE(dialog.Form()->stackWidgetSysConfig->count(), 1);
    QCoreApplication::removeTranslator(&german);
    QTRY_COMPARE(dialog.Form()->lVideoSearchMode->text(), QString("K2120_VSearchLocation"));
}

QTEST_MAIN(TestSysConfig)
#include "tst_sysconfig.moc"
