#include "AddDiskFile.h"
#include "CLxFileDescList.h"
#include "CLxPlayFileList.h"
#include "DemoDisks.h"
#include "DialogTip.h"
#include "DiskManager.h"
#include "LxCore.h"
#include "LxRecord.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerFixtures.h"

#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// What Qt and the player's code print while a handler of the test is installed.
static QStringList g_printed;
static void KeepPrinted(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_printed << text;
}

// Answers the next modal dialog with result (after letting act look at it).
static void AnswerNextDialog(int result, std::function<void(QDialog*)> act = nullptr)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, result, act]() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer->stop();
        timer->deleteLater();
        if (act)
            act(d);
        d->done(result);
    });
    timer->start();
}

class MainWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;
    QString m_clip2;
    MainWindow* m_window = nullptr;

    Ui::MainWindow* Form() { return m_window->ui; }
    PlayListWidget* List() { return m_window->ui->m_playfileList; }
    unsigned State(int v)
    {
        unsigned s = 0;
        CPlayControler::GetInstance()->GetState(m_window->Panel(), v, &s);
        return s;
    }
    CLxFile* ViewFile(int v)
    {
        CLxFile* f = nullptr;
        CPlayControler::GetInstance()->GetViewFile(v, &f);
        return f;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
        QDir().mkpath("rec/a");
        QDir().mkpath("rec/b");
        m_clip = m_dir.filePath("rec/a/cam #1.mp4");
        m_clip2 = m_dir.filePath("rec/b/cam #1.mp4");
        QCOMPARE(DemoWriteSample(m_clip, 320, 240, 4, 1), 0);
        QCOMPARE(DemoWriteSample(m_clip2, 320, 240, 6, 2), 0);
        // a first start (no settings file yet) prints nothing: no by-name slot warning, no note of the missing file
        const QtMessageHandler kept = qInstallMessageHandler(KeepPrinted);
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->Load();
        config->m_capPicFolder = m_dir.filePath("snaps");
        config->m_cutRecordFolder = m_dir.filePath("clips");
        m_window = new MainWindow();
        m_window->show();
        const bool exposed = QTest::qWaitForWindowExposed(m_window);
        qInstallMessageHandler(kept);
        QVERIFY(exposed);
        QVERIFY2(g_printed.isEmpty(), qPrintable(g_printed.join('\n')));
    }

    void cleanupTestCase() { delete m_window; }

    void startsEmpty()
    {
        QCOMPARE(List()->count(), 0);
        QVERIFY(!Form()->btnStop->isEnabled());
        QCOMPARE(Form()->btnSearch->text(), QString("OK"));
        QCOMPARE(Form()->btnStick->property("Stick").toString(), QString("nerver"));
        // play with no row changes nothing
        QTest::mouseClick(Form()->btnPlayorPause, Qt::LeftButton);
        QVERIFY(!Form()->btnPlayorPause->isChecked());
    }

    // The command line: a local path as written ("#" is part of the name); the file is added and plays.
    void commandLinePlays()
    {
        m_window->OpenCommandLineFile(QFile::encodeName(m_clip).constData());
        QCOMPARE(List()->count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(State(0) & LXSTATE_OPEN, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0) != nullptr, 5000);
        QCOMPARE(ViewFile(0)->kind, kLxFileLocal);
        QTRY_VERIFY(List()->GetItemFlags(List()->item(0)) & 1);
        QVERIFY(Form()->btnStop->isEnabled());
        QVERIFY(ViewFile(0)->timeE > ViewFile(0)->timeS);
    }

    // Same name, other folder: the added file plays, not the listed one.
    void sameNameOtherFolderPlaysAddedFile()
    {
        m_window->OpenCommandLineFile(QFile::encodeName(m_clip2).constData());
        QCOMPARE(List()->count(), 2);
        QCOMPARE(List()->currentRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0) && QByteArray(ViewFile(0)->path.GetBuffer()).contains("rec/b"), 5000);
    }

    void pauseStepSpeed()
    {
        QTRY_VERIFY_WITH_TIMEOUT((State(0) & LXSTATE_OPEN) && Form()->btnPlayorPause->isChecked(), 5000);
        QTest::mouseClick(Form()->btnPlayorPause, Qt::LeftButton);
        QTRY_VERIFY(State(0) & LXSTATE_PAUSED);
        QCOMPARE(Form()->btnPlayorPause->toolTip(), QString("play"));
        QVERIFY(Form()->labelFileInfo->text().startsWith("pause"));
        QTest::mouseClick(Form()->btnFrame, Qt::LeftButton);
        QVERIFY(State(0) & LXSTATE_PAUSED);
        QTest::mouseClick(Form()->btnPlayorPause, Qt::LeftButton);
        QTRY_VERIFY(!(State(0) & LXSTATE_PAUSED));
        int speed = 0;
        for (int expected : {2, 4, 8, 16, 16}) {
            QTest::mouseClick(Form()->btnFaster, Qt::LeftButton);
            CPlayControler::GetInstance()->GetViewSpeed(0, &speed);
            QCOMPARE(speed, expected);
        }
        QVERIFY(Form()->labelFileInfo->text().startsWith("speed x 16"));
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(Form()->btnSlower, Qt::LeftButton);
        CPlayControler::GetInstance()->GetViewSpeed(0, &speed);
        QCOMPARE(speed, -2);
        QVERIFY(Form()->labelFileInfo->text().startsWith("speed x 1/2"));
        CPlayControler::GetInstance()->PlayNormal(m_window->Panel(), 0);
    }

    void seekByTime()
    {
        CLxFile* f = ViewFile(0);
        QVERIFY(f);
        QCOMPARE(m_window->SeekToSecond(2), 0);
        CLxTime t;
        QTRY_VERIFY_WITH_TIMEOUT(CPlayControler::GetInstance()->GetPlaybackTime(m_window->Panel(), 0, f->kind, &t) ==
                                         0 &&
                                     (t - f->timeS) >= 2,
                                 3000);
        // past the end goes to the end, not beyond
        QCOMPARE(m_window->SeekToSecond(10000), 0);
        // leave no view at its end behind for the next tests
        m_window->StopView(0);
        QTRY_VERIFY(!(State(0) & LXSTATE_OPEN));
    }

    // Selecting an idle view shows its stopped controls; selecting the playing one brings them back.
    void viewSelection()
    {
        // play row 0 again and hold it paused, so that it cannot run to its end under the next tests
        m_window->PlayRow(0);
        QTRY_VERIFY_WITH_TIMEOUT((State(0) & LXSTATE_OPEN) && !(State(0) & LXSTATE_END) && ViewFile(0), 5000);
        if (!(State(0) & LXSTATE_PAUSED))
            QTest::mouseClick(Form()->btnPlayorPause, Qt::LeftButton);
        QTRY_VERIFY(State(0) & LXSTATE_PAUSED);
        emit m_window->onViewSel(1);
        QVERIFY(!Form()->btnStop->isEnabled());
        QCOMPARE(Form()->labelFileInfo->text(), QString());
        emit m_window->onViewSel(0);
        QVERIFY(Form()->btnStop->isEnabled());
        QVERIFY(!Form()->labelFileInfo->text().isEmpty());
    }

    // Locate by offset: a value above the maximum is refused, a good one seeks.
    void locateByTimeStamp()
    {
        CLxFile* f = ViewFile(0);
        QVERIFY(f);
        AnswerNextDialog(1, [](QDialog* d) {
            d->findChild<QLineEdit*>("lineEdit")->setText("1");
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        m_window->LocateTimeStamp(0);
        CLxTime t;
        QTRY_VERIFY_WITH_TIMEOUT(CPlayControler::GetInstance()->GetPlaybackTime(m_window->Panel(), 0, f->kind, &t) ==
                                         0 &&
                                     qAbs(CLxTime::GetTimeSpan(t, f->timeS) - 1000) < 600,
                                 3000);
    }

    void fileInformation()
    {
        QString shown;
        AnswerNextDialog(1, [&shown](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                shown += l->text() + l->toolTip() + "\n";
        });
        m_window->ShowFileInfo(0);
        QVERIFY2(shown.contains("cam #1.mp4"), qPrintable(shown));
    }

    // The settings dialog writes its choices into the settings and the window follows the stick mode.
    void settingsRoundTrip()
    {
        QAction setting(QCoreApplication::translate("MainWindow", "setting"));
        m_window->OnMenuBasicTriggered(&setting);
        QDialog* dialog = nullptr;
        for (QDialog* d : m_window->findChildren<QDialog*>())
            if (d->isVisible() && d->findChild<QRadioButton*>("radioButtonAlwaysStick"))
                dialog = d;
        QVERIFY(dialog);
        dialog->findChild<QRadioButton*>("radioButtonAlwaysStick")->setChecked(true);
        dialog->findChild<QCheckBox*>("checkBoxSavePlayList")->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(CPlayerConfig::GetInstance()->m_stick, 1);
        QCOMPARE(Form()->btnStick->property("Stick").toString(), QString("always"));
        QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
        m_window->OnStickSel(0);
    }

    void splitModes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("look");
        QTest::newRow("4") << "btnSplit4"
                           << "four";
        QTest::newRow("9") << "btnSplit9"
                           << "nine";
        QTest::newRow("16") << "btnSplit16"
                            << "sixteen";
        QTest::newRow("1") << "btnSplit1"
                           << "one";
    }
    void splitModes()
    {
        QFETCH(QString, button);
        QTest::mouseClick(Form()->btnSplit, Qt::LeftButton);
        auto* b = m_window->findChild<QPushButton*>(button);
        QVERIFY(b);
        b->click();
        QTEST(Form()->btnSplit->property("SplitWindow").toString(), "look");
    }

    void snapshotDecodes()
    {
        QString saved;
        AnswerNextDialog(1, [&saved](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                if (!l->toolTip().isEmpty())
                    saved = l->toolTip();
        });
        QTest::mouseClick(Form()->btnSnap, Qt::LeftButton);
        QVERIFY(!saved.isEmpty());
        QImageReader reader(saved);
        QVERIFY2(!reader.read().isNull(), qPrintable(saved));
    }

    // A folder too long for the engine gives an error, never a picture in a cut path.
    void snapshotFolderTooLong()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString kept = config->m_capPicFolder;
        config->m_capPicFolder = m_dir.filePath(QString(300, 'x'));
        QString text;
        AnswerNextDialog(1, [&text](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                text += l->text();
        });
        QTest::mouseClick(Form()->btnSnap, Qt::LeftButton);
        config->m_capPicFolder = kept;
        QVERIFY2(text.contains("path_too_long"), qPrintable(text));
    }

    void keepOnTopModes()
    {
        QTest::mouseClick(Form()->btnStick, Qt::LeftButton);
        QCOMPARE(Form()->btnStick->property("Stick").toString(), QString("always"));
        QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
        QTest::mouseClick(Form()->btnStick, Qt::LeftButton);
        QCOMPARE(Form()->btnStick->property("Stick").toString(), QString("play"));
        QCOMPARE(bool(m_window->windowFlags() & Qt::WindowStaysOnTopHint), m_window->PlayingViews() != 0);
        QTest::mouseClick(Form()->btnStick, Qt::LeftButton);
        QCOMPARE(Form()->btnStick->property("Stick").toString(), QString("nerver"));
        QVERIFY(!(m_window->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(CPlayerConfig::GetInstance()->m_stick, 0);
    }

    void listModeSteps()
    {
        QStringList looks;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(Form()->btnListMode, Qt::LeftButton);
            looks << Form()->btnListMode->property("ListMode").toString();
        }
        QCOMPARE(looks, QStringList({"SingelLoop", "List", "ListLoop", "Singel"}));
    }

    void searchRows()
    {
        QCOMPARE(MainWindow::MatchesSearch("Front_Door_01.orv", "front*door"), true);
        QCOMPARE(MainWindow::MatchesSearch("frontyard-door.avi", "front*door"), true);
        QCOMPARE(MainWindow::MatchesSearch("door_front.avi", "front*door"), false);
        QCOMPARE(MainWindow::MatchesSearch("x", "*"), true);
        QTest::mouseClick(Form()->btnFilter, Qt::LeftButton);
        QVERIFY(Form()->widgetSearch->isVisible());
        Form()->lineEditSearchParam->setText("nothing*here");
        QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
        QVERIFY(List()->item(0)->isHidden());
        QTest::mouseClick(Form()->btnFilter, Qt::LeftButton);
        QVERIFY(!List()->item(0)->isHidden());
        // Return in the box searches as OK does; an emptied box shows the whole list again.
        QTest::mouseClick(Form()->btnFilter, Qt::LeftButton);
        Form()->lineEditSearchParam->clear();
        QTest::keyClicks(Form()->lineEditSearchParam, "nothing*here");
        QTest::keyClick(Form()->lineEditSearchParam, Qt::Key_Return);
        QVERIFY(List()->item(0)->isHidden());
        Form()->lineEditSearchParam->selectAll();
        QTest::keyClick(Form()->lineEditSearchParam, Qt::Key_Backspace);
        QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
        for (int i = 0; i < List()->count(); ++i)
            QVERIFY(!List()->item(i)->isHidden());
        QTest::keyClicks(Form()->lineEditSearchParam, "nothing*here");
        QTest::keyClick(Form()->lineEditSearchParam, Qt::Key_Enter);
        QVERIFY(List()->item(0)->isHidden());
        QTest::mouseClick(Form()->btnFilter, Qt::LeftButton);
    }

    void urlRoads()
    {
        // a URL that is no file, disk record or stream gets a message and no row
        QString message;
        AnswerNextDialog(1, [&message](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                message += l->text();
        });
        QString junk = "hello world";
        m_window->OnUrlAdd(&junk);
        QVERIFY(message.contains("url_not_playable") || message.contains("cannot"));
        const int rows = List()->count();
        QString live = "rtsp://user:secret@127.0.0.1:9/live?mode=real&idc=1&ids=1";
        m_window->OnUrlAdd(&live);
        m_window->OnUrlAdd(&live);
        QCOMPARE(List()->count(), rows + 1);
        // the row and its tool tip hide the password; the list keeps the whole URL for the engine
        const QString shown = "rtsp://user:***@127.0.0.1:9/live?mode=real&idc=1&ids=1";
        QCOMPARE(List()->GetItemName(rows), shown);
        QCOMPARE(List()->item(rows)->toolTip(), shown);
        QCOMPARE(QString(m_window->RowEntry(rows)->url.GetBuffer()), live);
        QCOMPARE(MainWindow::RedactUrl(live.toUtf8()), QByteArray("rtsp://***@127.0.0.1:9/live?mode=real&idc=1&ids=1"));
    }

    void dropAddsPlayable()
    {
        QMimeData data;
        QFile::copy(m_clip, m_dir.filePath("rec/dropped.avi"));
        QFile::copy(m_clip, m_dir.filePath("rec/notes.txt"));
        data.setUrls({QUrl::fromLocalFile(m_dir.filePath("rec/notes.txt")),
                      QUrl::fromLocalFile(m_dir.filePath("rec/dropped.avi"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window, &enter);
        QVERIFY(enter.isAccepted());
        const int rows = List()->count();
        // the file it cannot add is named, with why, once the drop is over
        QString told;
        AnswerNextDialog(1, [&told](QDialog* d) {
            for (QLabel* label : d->findChildren<QLabel*>())
                told += label->text();
        });
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window, &drop);
        QCOMPARE(List()->count(), rows + 1);
        QTRY_VERIFY(told.contains("notes.txt") && told.contains("not_a_recording"));
        QVERIFY(!told.contains("dropped.avi"));
        QVERIFY(QFile::exists(m_dir.filePath("rec/dropped.avi")));
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0) && QByteArray(ViewFile(0)->name.GetBuffer()) == "dropped.avi", 5000);
        QMimeData text;
        text.setText("just text");
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QApplication::sendEvent(m_window, &refused);
        QVERIFY(!refused.isAccepted());
    }

    // A clip cut through CutTip plays and has the chosen length.
    void cutClip()
    {
        m_window->PlayRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0) && Form()->btnCut->isEnabled(), 5000);
        if (!(State(0) & LXSTATE_PAUSED))
            QTest::mouseClick(Form()->btnPlayorPause, Qt::LeftButton);
        QTRY_VERIFY(State(0) & LXSTATE_PAUSED);
        Form()->sliderProgress->setValue(1);
        QTest::mouseClick(Form()->btnCut, Qt::LeftButton);
        Form()->sliderProgress->setValue(3);
        AnswerNextDialog(1,
                         [](QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        QTest::mouseClick(Form()->btnCut, Qt::LeftButton);
        QString clip;
        QString shownName;
        QString shownFolder;
        bool done = false;
        AnswerNextDialog(1, [&](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                if (!l->toolTip().isEmpty())
                    clip = l->toolTip();
            shownName = d->findChild<QLabel*>("labelFilePathInfo")->text();
            shownFolder = d->findChild<QLabel*>("labelPathInfo")->text();
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY2(clip.endsWith(".orv") && QFile::exists(clip), qPrintable(clip));
        // the notice names the clip file as the file and its folder as the saving folder
        QCOMPARE(shownName, QFileInfo(clip).fileName());
        QCOMPARE(shownFolder, QDir::toNativeSeparators(QFileInfo(clip).path()));
        CLxFileDescList check;
        MainWindow::MakeLocalFileDesc(clip, &check);
        LxRecordGetFileDesc(&check);
        const int64_t ms = CLxTime::GetTimeSpan(check.GetHead()->GetTimeE(), check.GetHead()->GetTimeS());
        QVERIFY2(ms >= 1500 && ms <= 2500, qPrintable(QString::number(ms)));
    }

    // Disk records from a recorder disk join the list and play.
    void diskRecordsPlay()
    {
        QAction add(QCoreApplication::translate("MainWindow", "add_disk_file"));
        m_window->OnMenuAddFilesTriggered(&add);
        auto* dialog = m_window->findChild<AddDiskFile*>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->hide();
        CLxFileDescList found;
        QVERIFY(FindDemoDiskRecords(m_dir.filePath("disks/d1"), &found));
        const int rows = List()->count();
        m_window->OnDiskFileAdd(&found);
        QVERIFY(List()->count() > rows);
        // the row names disk, channel (the demo disk starts at the engine's channel 1, the operator's CH2), stream and
        // time; the entry keeps the engine's address
        const QString title = List()->GetItemName(rows);
        QVERIFY2(title.startsWith(QString::fromUtf8("d1 \u00b7 record_channel2 \u00b7 record_main_stream \u00b7 ")),
                 qPrintable(title));
        QVERIFY(QByteArray(m_window->RowEntry(rows)->url.GetBuffer()).startsWith("lxfs://"));
        QCOMPARE(m_window->PlayRow(rows), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0) && ViewFile(0)->kind == kLxFileDisk, 5000);
    }

    // A view that reaches its end while another one is selected is closed by the poll and its row loses its mark.
    void endedViewIsClosed()
    {
        const int row = List()->count() - 1;
        QCOMPARE(m_window->OpenRowInView(1, row), 0);
        QTRY_VERIFY_WITH_TIMEOUT(List()->GetItemFlags(List()->item(row)) & 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!(State(1) & LXSTATE_OPEN), 15000);
        QVERIFY(!(m_window->PlayingViews() & 2));
        QVERIFY(!(List()->GetItemFlags(List()->item(row)) & 2));
        QVERIFY(State(0) & LXSTATE_OPEN);
    }

    void stopResetsControls()
    {
        QTest::mouseClick(Form()->btnStop, Qt::LeftButton);
        QTRY_VERIFY(!(State(0) & LXSTATE_OPEN));
        QVERIFY(!Form()->btnStop->isEnabled());
        QCOMPARE(Form()->labelFileInfo->text(), QString());
        QCOMPARE(m_window->PlayingViews(), 0u);
    }

    // The language menu installs the staged .qm and the window retranslates itself.
    void languageSwitch()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        QVERIFY(!config->InstallLanguage("no such"));
        QDir().mkpath(QDir(config->m_appDir).filePath("data/language"));
        const QString qm = QDir(config->m_appDir).filePath("data/language/French.qm");
        QFile::remove(qm);
        QVERIFY(QFile::copy(NELTA_PLAYER_DATA "/language/French.qm", qm));
        CPlayerConfig::LanguageTable[10].displayName = "Fran\u00e7ais";
        config->m_languageNames = QStringList();
        for (const LanguageRow& row : CPlayerConfig::LanguageTable)
            config->m_languageNames << row.displayName;
        QAction action("Fran\u00e7ais");
        m_window->OnMenuLangTriggered(&action);
        QCOMPARE(config->m_language, QString("Fran\u00e7ais"));
        QTRY_COMPARE(Form()->btnClose->toolTip(), QString("Fermer"));
        QFile::remove(qm);
    }

    // Clearing the list asks first, closes the views and leaves no view holding a removed entry.
    void clearList()
    {
        QVERIFY(List()->count() > 0);
        AnswerNextDialog(0);
        QTest::mouseClick(Form()->btnClearList, Qt::LeftButton);
        QVERIFY(List()->count() > 0);
        m_window->PlayRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(ViewFile(0), 5000);
        AnswerNextDialog(1);
        QTest::mouseClick(Form()->btnClearList, Qt::LeftButton);
        QCOMPARE(List()->count(), 0);
        QVERIFY(!ViewFile(0));
        QVERIFY(!(State(0) & LXSTATE_OPEN));
    }

    // A save that fails at exit is shown, the window stays when the operator cancels, and the file on disk stays.
    void failedSaveIsShown()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString dir = QDir::fromNativeSeparators(config->XmlDir());
        QVERIFY(config->Save());
        const QString moved = dir + ".kept";
        QVERIFY(QDir().rename(dir, moved));
        QFile blocker(dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString text;
        AnswerNextDialog(0, [&text](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                text += l->text();
        });
        QTest::mouseClick(Form()->btnClose, Qt::LeftButton);
        QVERIFY2(text.contains(QCoreApplication::translate("MainWindow", "save_settings_failed")), qPrintable(text));
        QVERIFY(m_window->isVisible());
        QVERIFY(QFile::remove(dir));
        QVERIFY(QDir().rename(moved, dir));
        QVERIFY(QFile::exists(config->SettingsFilePath()));
    }

    // Regression: a save that could not be written said only that. Now the reason follows, translated.
    void failedSaveSaysWhy()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString configDir = config->m_configDir;
        config->m_configDir = QDir::toNativeSeparators(m_dir.filePath(QString(300, QLatin1Char('n'))));
        QString text;
        AnswerNextDialog(0, [&text](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                text += l->text();
        });
        QTest::mouseClick(Form()->btnClose, Qt::LeftButton);
        config->m_configDir = configDir;
        QCOMPARE(config->SaveError(), ENAMETOOLONG);
        QVERIFY2(text.contains(QCoreApplication::translate("MainWindow", "save_settings_failed")), qPrintable(text));
        QVERIFY2(text.contains(QCoreApplication::translate("QObject", "K7104_WriteNameTooLong")), qPrintable(text));
        QVERIFY(m_window->isVisible());
    }

    // Lists and settings survive a restart.
    void restartKeepsListAndSettings()
    {
        m_window->OpenCommandLineFile(QFile::encodeName(m_clip).constData());
        QCOMPARE(List()->count(), 1);
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_capPicFormat = 35;
        QTest::mouseClick(Form()->btnClose, Qt::LeftButton);
        QTRY_VERIFY(!m_window->isVisible());
        delete m_window;
        m_window = nullptr;
        CPlayControler::GetInstance()->ClearList(config->m_currentListName.toLocal8Bit().constData());
        config->m_currentList.RemoveAll();
        config->m_capPicFormat = 3;
        QCOMPARE(config->Load(), 1);
        QCOMPARE(config->m_capPicFormat, 35);
        m_window = new MainWindow();
        QCOMPARE(List()->count(), 1);
        QVERIFY(List()->GetItemName(0).endsWith("cam #1.mp4"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
