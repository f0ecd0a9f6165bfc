/*
 * Tests the playback widget PlayerWidget and its LxCPlayer dialog. Pure helpers are checked first:
 * span formatting, the speed ladder and names from URIs. The tests then move on to button state,
 * file-list ownership, and real playback of the 3 s and 20 s samples initTestCase writes into a
 * temporary folder. Snapshots are seen through PictureCatcher, registered as the desktop handler
 * for file URLs. Failures are seen through the message box's test answers and history.
 * Display-scale tests swap the scale handler and fire settings commits. cleanup deletes m_widget
 * and restores configuration after each test, so every widget a test creates on the heap must be
 * stored in m_widget.
 */
#include "CLxUrl.h"
#include "DemoDisks.h"
#include "ILxFSSearchParam.h"
#include "INeltaList.h"
#include "LxCConfiguration.h"
#include "LxCore.h"
#include "LxFSStore.h"
#include "LxSRecord.h"
#include "LxcPlayback.h"
#include "MessageBox.h"
#include "NeltaUtility.h"
#include "RestrictedFolder.h"
#include "VideoDisplayPanel.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Recording stamps every file from kStart and PlaybackMs measures from it, so both share this
// base.
const QDateTime kStart(QDate(2026, 12, 13), QTime(8, 0, 0));

CLxTime TimeOf(const QDateTime& t)
{
    CLxTime time;
    time.FromQDateTime(t);
    return time;
}

// Builds a filer descriptor whose time span is exactly the given seconds; the caller hands it to a
// widget or list and never deletes it here.
CLxFileDesc* Recording(const QString& path, int seconds, const char* cuid = "")
{
    auto* desc = new CLxFileDesc(("filer://local/type=rec&format=mp4&filename=" + path).toLocal8Bit().constData());
    desc->SetTimeS(TimeOf(kStart));
    desc->SetTimeE(TimeOf(kStart.addSecs(seconds)));
    desc->SetCUID(cuid);
    return desc;
}

// Returns null when no child has that name, so a renamed button makes the caller dereference null.
QToolButton* Button(PlayerWidget* w, const char* name)
{
    return w->findChild<QToolButton*>(name);
}

} // namespace

// Receives the pictures the player hands to the desktop.
class PictureCatcher : public QObject
{
    Q_OBJECT
public slots:
    // Registered in initTestCase for file URLs, so opening a picture records its local path
    // instead of launching a viewer.
    void open(const QUrl& url) { opened << url.toLocalFile(); }

public:
    QStringList opened;
};

class TestLxCPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formatsSpans_data();
    void formatsSpans();
    void stepsTheSpeedLadder_data();
    void stepsTheSpeedLadder();
    void namesFilesFromTheirUri_data();
    void namesFilesFromTheirUri();
    void buttonsFollowTheState_data();
    void buttonsFollowTheState();
    void takesFilesOver();

    void playsARowToTheEndInTheDialog();
    void playsARecorderDiskRecordFoundBySearch();
    void playsAgainAfterTheEnd();
    void buttonsReadableInEveryState();
    void pausesAndResumes();
    void speedButtonsWalkTheLadder();
    void sliderSeeksOnlyOnTheOperatorsAction();
    void snapshotWritesADecodablePicture_data();
    void snapshotWritesADecodablePicture();
    void failedSnapshotWarns_data();
    void failedSnapshotWarns();
    void appliesTheDisplayScaleAfterVideoSettings();
    void picksUpASavedDisplayScale();
    void closesWhilePlaying();
    void playWithoutFileFails();

private:
    PlayerWidget* ShowPlayer(const QString& file, int seconds);
    qint64 PlaybackMs(PlayerWidget* w);

    // Holds the samples, the config ini, the pictures folder and the demo disks; all are removed
    // when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_short; // 3 s
    QString m_long;  // 20 s
    PictureCatcher m_catcher;
    // Deleted and reset by cleanup after every test, whether it passed or not.
    PlayerWidget* m_widget = nullptr;
};

void TestLxCPlayer::initTestCase()
{
    // Test mode keeps standard paths away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Limits the FFmpeg log to errors so decoding chatter does not flood the test output.
    av_log_set_level(AV_LOG_ERROR);
    m_short = m_dir.filePath("short.mp4");
    m_long = m_dir.filePath("long.mp4");
    // Both samples are 320x240; the snapshot test expects that exact size in the saved picture.
    QCOMPARE(DemoWriteSample(m_short, 320, 240, 3, 1), 0);
    QCOMPARE(DemoWriteSample(m_long, 320, 240, 20, 2), 0);
    QDesktopServices::setUrlHandler("file", &m_catcher, "open");
    // Points the configuration at the temporary ini, so Save in picksUpASavedDisplayScale writes
    // there.
    LxCConfiguration::GetLxCConfig()->SetFilePath(m_dir.filePath("LxCConfig.ini"));
    LxCConfiguration::GetLxCConfig()->GetFileOption().pictureFolder = m_dir.filePath("pictures");
}

void TestLxCPlayer::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
    INFRA::MessageBox::ClearTestAnswers();
    INFRA::MessageBox::ClearTestHistory();
    // Reinstalls the configuration's own handler, replacing any recording lambda a test set, which
    // would otherwise outlive the list it appends to.
    LxCConfiguration::InstallDisplayScaleHandler();
    LxCConfiguration::GetLxCConfig()->GetVideoOption().pictureFormat = LxC::PictureJpeg;
    LxCConfiguration::GetLxCConfig()->GetFileOption().pictureFolder = m_dir.filePath("pictures");
}

PlayerWidget* TestLxCPlayer::ShowPlayer(const QString& file, int seconds)
{
    // Stored before the exposure wait so cleanup still deletes the widget when this returns
    // nullptr.
    m_widget = new PlayerWidget(0);
    m_widget->resize(640, 400);
    m_widget->show();
    if (!QTest::qWaitForWindowExposed(m_widget))
        return nullptr;
    m_widget->AddFileDesc(Recording(file, seconds));
    return m_widget;
}

qint64 TestLxCPlayer::PlaybackMs(PlayerWidget* w)
{
    CLxTime t;
    // Gives -1 when the query fails, so a polling condition such as PlaybackMs(w) > 300 just keeps
    // waiting.
    if (LxPlayerGetPlaybackTime(w->GetPlayerHandle(), t) != 0)
        return -1;
    // Milliseconds since kStart; a playback time of 08:00:01.5 gives 1500.
    return CLxTime::GetTimeSpan(t, TimeOf(kStart));
}

void TestLxCPlayer::formatsSpans_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    // Sub-second parts are dropped, hours are not capped at two digits (100 h 61 s gives
    // 100:01:01) and negative spans show as zero.
    QTest::newRow("below a second") << qint64(999) << "00:00:00";
    QTest::newRow("1 h 2 min 3 s") << qint64(3723000) << "01:02:03";
    QTest::newRow("over 99 hours") << qint64(100) * 3600 * 1000 + 61000 << "100:01:01";
    QTest::newRow("negative") << qint64(-5000) << "00:00:00";
}

void TestLxCPlayer::formatsSpans()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(PlayerWidget::FormatSpan(ms), text);
}

void TestLxCPlayer::stepsTheSpeedLadder_data()
{
    QTest::addColumn<bool>("faster");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("to");
    // The ladder runs -8, -4, -2, 1, 2, 4, 8 with no -1 or 0, so 1 slower gives -2 and -2 faster
    // gives 1; at either end the step returns false.
    QTest::newRow("faster 1") << true << 1 << true << 2;
    QTest::newRow("faster 4") << true << 4 << true << 8;
    QTest::newRow("faster 8 stays") << true << 8 << false << 0;
    QTest::newRow("faster -2") << true << -2 << true << 1;
    QTest::newRow("faster -8") << true << -8 << true << -4;
    QTest::newRow("slower 1") << false << 1 << true << -2;
    QTest::newRow("slower 2") << false << 2 << true << 1;
    QTest::newRow("slower -4") << false << -4 << true << -8;
    QTest::newRow("slower -8 stays") << false << -8 << false << 0;
}

void TestLxCPlayer::stepsTheSpeedLadder()
{
    QFETCH(bool, faster);
    QFETCH(int, from);
    QFETCH(bool, changes);
    QFETCH(int, to);
    int next = 0;
    // next is compared only when a step exists, since at the ends its value is not pinned.
    QCOMPARE(faster ? PlayerWidget::NextFasterSpeed(from, &next) : PlayerWidget::NextSlowerSpeed(from, &next), changes);
    if (changes)
        QCOMPARE(next, to);
}

void TestLxCPlayer::namesFilesFromTheirUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("name");
    // Windows backslashes split the path as slashes do, while the lxfs row takes the filename
    // parameter from the query.
    QTest::newRow("file uri with backslashes") << "file:C:\\rec\\day\\cam1.orv"
                                               << "cam1.orv";
    QTest::newRow("file uri with slashes") << "file:///var/rec/cam2.mp4"
                                           << "cam2.mp4";
    QTest::newRow("recorder disk record") << "lxfs://local/disk=demo1&path=b3&filename=1_2_3_4_5_6"
                                          << "1_2_3_4_5_6";
}

void TestLxCPlayer::namesFilesFromTheirUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, name);
    QCOMPARE(PlayerWidget::NameFromUri(uri), name);
}

void TestLxCPlayer::buttonsFollowTheState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("stopLocked");
    // snap, slower, play, pause, stop, faster: enabled; then play and pause shown
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("shown");
    QTest::newRow("idle") << 0 << 0 << "000000"
                          << "10";
    QTest::newRow("stopped") << 4 << 0 << "000000"
                             << "10";
    // Loaded enables only play and stop; locking stop leaves play alone. Playing enables all but
    // play and shows pause in its place.
    QTest::newRow("loaded") << 8 << 0 << "001010"
                            << "10";
    QTest::newRow("loaded, stop locked") << 8 << 1 << "001000"
                                         << "10";
    QTest::newRow("playing") << 1 << 1 << "110111"
                             << "01";
    QTest::newRow("paused") << 2 << 1 << "101010"
                            << "10";
}

void TestLxCPlayer::buttonsFollowTheState()
{
    QFETCH(int, state);
    QFETCH(int, stopLocked);
    QFETCH(QString, enabled);
    QFETCH(QString, shown);
    m_widget = new PlayerWidget(0);
    m_widget->show();
    // Set before OnUpdateState, whose result for the loaded state depends on it, as the two loaded
    // rows show.
    m_widget->m_stopLocked = stopLocked;
    m_widget->OnUpdateState(PlayerWidget::State(state));
    QCOMPARE(m_widget->GetState(), PlayerWidget::State(state));
    QString isEnabled;
    for (const char* name :
         {"playerbtnsnap", "playerbtnslower", "playerbtnplay", "playerbtnpause", "playerbtnstop", "playerbtnfaster"})
        isEnabled += Button(m_widget, name)->isEnabled() ? '1' : '0';
    QCOMPARE(isEnabled, enabled);
    QString isShown;
    for (const char* name : {"playerbtnplay", "playerbtnpause"})
        isShown += Button(m_widget, name)->isVisible() ? '1' : '0';
    QCOMPARE(isShown, shown);
}

void TestLxCPlayer::takesFilesOver()
{
    m_widget = new PlayerWidget(0);
    // A null descriptor is refused with -1 and the state stays idle.
    QCOMPARE(m_widget->AddFileDesc(nullptr), -1);
    QCOMPARE(m_widget->GetState(), PlayerWidget::StateIdle);

    CLxFileDescList other(1);
    auto* owned = new CLxFileDesc("file:///elsewhere.mp4");
    other.Add(owned);
    // A descriptor already held by another list is refused, with any nonzero code, and the
    // widget's list stays empty.
    QVERIFY(m_widget->AddFileDesc(owned) != 0);
    QCOMPARE(m_widget->GetFileList().GetCount(), 0u);

    // A fresh descriptor is accepted and moves the widget to loaded.
    QCOMPARE(m_widget->AddFileDesc(Recording(m_short, 3)), 0);
    QCOMPARE(m_widget->GetState(), PlayerWidget::StateLoaded);

    // A new list replaces the old one and leaves the state alone.
    QCOMPARE(m_widget->SetFileList(&other), 0);
    QCOMPARE(m_widget->GetFileList().GetCount(), 1u);
    QCOMPARE(QString(m_widget->GetFileList().GetHead()->GetURI()), QString("file:///elsewhere.mp4"));
    // The head differs from the one in other, so the widget keeps its own copy of the list rather
    // than sharing descriptors.
    QVERIFY(m_widget->GetFileList().GetHead() != owned);
    QCOMPARE(m_widget->GetState(), PlayerWidget::StateLoaded);
    // A null list is refused and the previous list is kept.
    QCOMPARE(m_widget->SetFileList(nullptr), -1);
    QCOMPARE(m_widget->GetFileList().GetCount(), 1u);
}

void TestLxCPlayer::playsARowToTheEndInTheDialog()
{
    CLxFileDescList found(1);
    CLxFileDesc* desc = Recording(m_short, 3, "CAM-0042");
    desc->SetChannel(2);
    found.Add(desc);
    INeltaList* rows = INeltaList::CreateObject();
    QCOMPARE(LxSRFileDesc2DalixFileInfo(&found, rows), 0);
    QCOMPARE(rows->GetCount(), 1);

    LxCPlayer dialog(nullptr);
    // With stop locked, the stop button stays disabled while loaded, as checked two lines below.
    dialog.m_playerWidget->m_stopLocked = 1;
    QCOMPARE(dialog.SetFileInfo(rows->GetAt(0)), 0);
    rows->Release();
    PlayerWidget* w = dialog.m_playerWidget;
    QCOMPARE(w->GetState(), PlayerWidget::StateLoaded);
    QVERIFY(!Button(w, "playerbtnstop")->isEnabled());
    // Null file info is refused with -1.
    QCOMPARE(dialog.SetFileInfo(nullptr), -1);

    QThread* endThread = nullptr;
    // A direct connection runs the lambda on the emitting thread, so endThread shows the end
    // signal comes from an engine thread and not the GUI thread.
    connect(
        w, &PlayerWidget::OnSignalStopPlay, this, [&] { endThread = QThread::currentThread(); }, Qt::DirectConnection);
    QCOMPARE(dialog.Play(), 0);
    QCOMPARE(w->GetState(), PlayerWidget::StatePlaying);
    const QString name = "filer://local/type=rec&format=mp4&filename=" + m_short;
    // For a filer record the title carries the whole URI; the lxfs record in
    // playsARecorderDiskRecordFoundBySearch shows only its filename parameter.
    QCOMPARE(dialog.GetTitle(), "K4781_CUID: CAM-0042K4782_--->K3706_FileName : " + name);
    auto* start = w->findChild<QLabel*>("labelProgressS");
    auto* end = w->findChild<QLabel*>("labelProgressE");
    QCOMPARE(end->text(), QString("00:00:03"));

    int finalState = -1;
    QTimer poll;
    // Polls every 50 ms and rejects the dialog once stopped, which ends exec.
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (w->GetState() == PlayerWidget::StateStopped)
            dialog.reject();
    });
    poll.start(50);
    // Only a guard against a clip that never ends: a sanitizer build on busy cores plays far slower than real time.
    bool gaveUp = false;
    QTimer::singleShot(120000, &dialog, [&] {
        gaveUp = true;
        dialog.reject();
    });
    // Blocks in the dialog's own event loop until one of the two timers rejects it.
    dialog.exec(INFRA::ShowApplicationModal);
    finalState = w->GetState();

    QVERIFY2(!gaveUp, "the clip never reached its end");
    QCOMPARE(finalState, int(PlayerWidget::StateStopped));
    QVERIFY(endThread && endThread != qApp->thread());
    // the end keeps the clip's length, the slider at its end and the last picture
    QCOMPARE(start->text(), QString("00:00:03"));
    QCOMPARE(end->text(), QString("00:00:03"));
    QSlider* slider = w->findChild<QSlider*>("sliderProgress");
    QCOMPARE(slider->value(), slider->maximum());
    QVERIFY(Button(w, "playerbtnplay")->isEnabled());
    auto* grid = w->findChild<INFRA::VideoGrid*>();
    QVERIFY(grid);
    // Every fourth pixel in each direction with gray above 40 counts as lit; more than 100 shows
    // the last frame is still drawn, not an empty canvas.
    const QImage shown = grid->GetCanvas()->grab().toImage();
    int lit = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            lit += qGray(shown.pixel(x, y)) > 40;
    QVERIFY2(lit > 100, qPrintable(QString::number(lit)));

    // Stop clears what the end kept
    QTest::mouseClick(Button(w, "playerbtnplay"), Qt::LeftButton);
    QCOMPARE(w->GetState(), PlayerWidget::StatePlaying);
    QTest::mouseClick(Button(w, "playerbtnstop"), Qt::LeftButton);
    QCOMPARE(end->text(), QString("00:00:00"));
}

// The enabled transport glyphs are light on the dark dialog, and the disabled ones dimmer but still seen.
void TestLxCPlayer::buttonsReadableInEveryState()
{
    PlayerWidget widget(0);
    // Averages gray over pixels with alpha above 128 only, so the transparent background does not
    // dilute it; no opaque pixel gives 0.
    const auto brightness = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        qint64 sum = 0, count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    sum += qGray(image.pixel(x, y));
                    ++count;
                }
        return count ? int(sum / count) : 0;
    };
    for (const char* name :
         {"playerbtnsnap", "playerbtnslower", "playerbtnplay", "playerbtnpause", "playerbtnstop", "playerbtnfaster"}) {
        const QIcon icon = Button(&widget, name)->icon();
        const int enabled = brightness(icon.pixmap(32, 32, QIcon::Normal));
        const int disabled = brightness(icon.pixmap(32, 32, QIcon::Disabled));
        // Enabled glyphs must average at least 180, disabled ones at least 100 yet below enabled;
        // the message prints the button name and both values.
        QVERIFY2(enabled >= 180 && disabled >= 100 && disabled < enabled,
                 qPrintable(QStringLiteral("%1: %2 %3").arg(name).arg(enabled).arg(disabled)));
    }
}

void TestLxCPlayer::playsARecorderDiskRecordFoundBySearch()
{
    const QDateTime diskStart(QDate(2026, 12, 12), QTime(7, 0, 0));
    QString error;
    // Writes a demo disk under the temporary folder whose records start at diskStart and span 120
    // s; error receives the reason on failure.
    QCOMPARE(DemoWriteDisk(m_dir.filePath("disks/d1"), "d1", 3, 1, diskStart.toMSecsSinceEpoch(),
                           diskStart.addSecs(120).toMSecsSinceEpoch(), 1, &error),
             0);
    {
        // Scoped so QSettings is destroyed and writes the ini before LxFSStore is pointed at it.
        QSettings engine(m_dir.filePath("dalixengine.ini"), QSettings::IniFormat);
        engine.beginWriteArray("disks");
        engine.setArrayIndex(0);
        engine.setValue("path", m_dir.filePath("disks/d1"));
        engine.endArray();
    }
    LxFSStore::Instance().SetConfigFile(m_dir.filePath("dalixengine.ini").toStdString());

    ILxFSSearchParam param(1);
    // All bits set selects every channel.
    param.SetChannelMask(1, ~0ull);
    param.SetStreamType(1);
    LXHANDLE search = nullptr;
    QCOMPARE(LxMediaSearchCreate(&search, "lxfs://localhost/media", &param, 0, 0), 0);
    CLxFileDescList found(1);
    // Pulls up to 256 results per call into found until Next returns nonzero.
    while (LxMediaSearchNext(search, &found, 256) == 0) {
    }
    LxMediaSearchDelete(search);
    QVERIFY(found.GetCount() >= 1);
    INeltaList* rows = INeltaList::CreateObject();
    QCOMPARE(LxSRFileDesc2DalixFileInfo(&found, rows), 0);

    LxCPlayer dialog(nullptr);
    dialog.m_playerWidget->m_stopLocked = 1;
    QCOMPARE(dialog.SetFileInfo(rows->GetAt(0)), 0);
    rows->Release();
    PlayerWidget* w = dialog.m_playerWidget;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Play(), 0);
    const QString record = CLxUrl(found.GetHead()->GetURI()).GetParam("filename");
    QCOMPARE(dialog.GetTitle(),
             "K4781_CUID: " + QString(found.GetHead()->GetCUID()) + "K4782_--->K3706_FileName : " + record);
    QCOMPARE(w->findChild<QLabel*>("labelProgressE")->text(), QString("00:00:06"));
    // Three faster clicks reach 8x, so the record ends well inside the 10 s wait.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Button(w, "playerbtnfaster"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->GetState(), PlayerWidget::StateStopped, 10000);
}

void TestLxCPlayer::playsAgainAfterTheEnd()
{
    PlayerWidget* w = ShowPlayer(m_short, 3);
    QVERIFY(w);
    // The spy must see two ends, one per play, proving play restarts from the stopped state.
    QSignalSpy ends(w, &PlayerWidget::OnSignalStopPlay);
    QCOMPARE(w->Play(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w->GetState(), PlayerWidget::StateStopped, 10000);
    QTest::mouseClick(Button(w, "playerbtnplay"), Qt::LeftButton);
    QCOMPARE(w->GetState(), PlayerWidget::StatePlaying);
    QTRY_COMPARE_WITH_TIMEOUT(w->GetState(), PlayerWidget::StateStopped, 10000);
    QCOMPARE(ends.count(), 2);
}

void TestLxCPlayer::pausesAndResumes()
{
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    QCOMPARE(w->Play(), 0);
    // Waits, within QTRY's default 5 s, until 300 ms have played so the pause has a position to
    // hold.
    QTRY_VERIFY(PlaybackMs(w) > 300);
    QTest::mouseClick(Button(w, "playerbtnpause"), Qt::LeftButton);
    QCOMPARE(w->GetState(), PlayerWidget::StatePaused);
    QVERIFY(Button(w, "playerbtnplay")->isVisible());
    QVERIFY(!Button(w, "playerbtnfaster")->isEnabled());
    unsigned state = 0;
    // The engine's state may lag the widget's, so this polls until the engine reports its paused
    // bit.
    QTRY_VERIFY(LxPlayerGetState(w->GetPlayerHandle(), &state) == 0 && (state & LXSTATE_PAUSED));
    const qint64 held = PlaybackMs(w);
    QTest::qWait(600);
    // After 600 ms paused, the position must have moved less than 100 ms.
    QVERIFY(qAbs(PlaybackMs(w) - held) < 100);

    QTest::mouseClick(Button(w, "playerbtnplay"), Qt::LeftButton);
    QCOMPARE(w->GetState(), PlayerWidget::StatePlaying);
    // Resuming continues from the held position rather than restarting.
    QTRY_VERIFY(PlaybackMs(w) > held + 300);

    QTest::mouseClick(Button(w, "playerbtnstop"), Qt::LeftButton);
    QCOMPARE(w->GetState(), PlayerWidget::StateStopped);
    // Stop leaves the engine idle but the player handle still exists.
    QVERIFY(LxPlayerGetState(w->GetPlayerHandle(), &state) == 0 && (state & LXSTATE_IDLE));
}

void TestLxCPlayer::speedButtonsWalkTheLadder()
{
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    QCOMPARE(w->Play(), 0);
    const LXHANDLE task = w->GetTaskHandle();
    QCOMPARE(LxPlayerTaskGetSpeed(task), 1);
    // The second 8 shows an extra click at the top changes nothing; -8 repeats the same at the
    // bottom.
    for (int expected : {2, 4, 8, 8}) {
        QTest::mouseClick(Button(w, "playerbtnfaster"), Qt::LeftButton);
        QCOMPARE(LxPlayerTaskGetSpeed(task), expected);
    }
    for (int expected : {4, 2, 1, -2, -4, -8, -8}) {
        QTest::mouseClick(Button(w, "playerbtnslower"), Qt::LeftButton);
        QCOMPARE(LxPlayerTaskGetSpeed(task), expected);
    }
}

void TestLxCPlayer::sliderSeeksOnlyOnTheOperatorsAction()
{
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    auto* slider = w->findChild<QSlider*>("sliderProgress");
    // valueChanged is what requests a seek; a count of zero while the slider moves shows the tick
    // updates it without emitting.
    QSignalSpy changes(slider, &QSlider::valueChanged);
    QCOMPARE(w->Play(), 0);
    // the tick moves the slider without asking for a seek
    QTRY_VERIFY_WITH_TIMEOUT(slider->value() >= 10, 5000);
    QCOMPARE(changes.count(), 0);
    // from the first tick the start label shows the position instead of the length
    QVERIFY(w->findChild<QLabel*>("labelProgressS")->text() != "00:00:20");
    QCOMPARE(w->findChild<QLabel*>("labelProgressE")->text(), QString("00:00:20"));
    const qint64 before = PlaybackMs(w);

    // while the operator holds the slider the tick leaves it alone
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    const QPoint middle(slider->width() / 2, handle.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    QVERIFY(slider->isSliderDown());
    // Sent straight to the slider with the left button held, moving the handle to the middle of
    // the groove.
    QMouseEvent drag(QEvent::MouseMove, middle, slider->mapToGlobal(middle), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(slider, &drag);
    const int held = slider->value();
    // 1.3 s spans several ticks, any of which would have moved the slider had the tick not left a
    // held slider alone.
    QTest::qWait(1300);
    QCOMPARE(slider->value(), held);
    QCOMPARE(changes.count(), 0);

    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, middle);
    // The release emits exactly one valueChanged, the single seek.
    QCOMPARE(changes.count(), 1);
    const int dropped = slider->value();
    QVERIFY2(dropped > 35 && dropped < 65, QByteArray::number(dropped));
    // The slider is a percentage of the 20 s clip: a drop at 50 targets 10000 ms, with 700 ms
    // allowed for the seek.
    const qint64 target = 20000LL * dropped / 100;
    QTRY_VERIFY2(qAbs(PlaybackMs(w) - target) < 700, QByteArray::number(PlaybackMs(w)) + " vs " +
                                                         QByteArray::number(target) + " from " +
                                                         QByteArray::number(before));
}

void TestLxCPlayer::snapshotWritesADecodablePicture_data()
{
    QTest::addColumn<int>("captureFormat");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("format");
    // QImageReader detects the format from content, so a file named jpg that holds another
    // encoding fails the format check.
    QTest::newRow("jpeg") << 0 << "jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << 1 << "bmp" << QByteArray("bmp");
}

void TestLxCPlayer::snapshotWritesADecodablePicture()
{
    QFETCH(int, captureFormat);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, format);
    LxCConfiguration::GetLxCConfig()->GetVideoOption().pictureFormat = captureFormat;
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    QCOMPARE(w->Play(), 0);
    QTRY_VERIFY(PlaybackMs(w) > 300);
    m_catcher.opened.clear();
    QTest::mouseClick(Button(w, "playerbtnsnap"), Qt::LeftButton);
    // A successful snapshot shows no message box.
    QCOMPARE(INFRA::MessageBox::TestHistory().size(), 0);
    QCOMPARE(m_catcher.opened.size(), 1);
    const QFileInfo picture(m_catcher.opened.first());
    QCOMPARE(picture.absolutePath(), QDir(m_dir.filePath("pictures")).absolutePath());
    QCOMPARE(picture.suffix(), suffix);
    QImageReader reader(picture.filePath());
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // The picture keeps the video's 320x240 size regardless of the 640x400 widget.
    QCOMPARE(image.size(), QSize(320, 240));
}

void TestLxCPlayer::failedSnapshotWarns_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where the folder should be") << false << QString();
    // Regression: a picture the disk had no room for said only that it could not be taken.
    QTest::newRow("full disk") << true << QStringLiteral(" K7103_WriteDiskFull");
}

void TestLxCPlayer::failedSnapshotWarns()
{
    QFETCH(bool, full);
    QFETCH(QString, reason);
    // Declared outside the branch so the restriction lasts until the end of the test, covering the
    // click and the final folder check.
    std::unique_ptr<RestrictedFolder> restricted;
    if (full) {
        QVERIFY(QDir().mkpath(m_dir.filePath("full")));
        LxCConfiguration::GetLxCConfig()->GetFileOption().pictureFolder = m_dir.filePath("full");
    } else {
        // A plain file where a folder is expected means the pictures folder below it cannot be
        // created.
        QFile blocker(m_dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LxCConfiguration::GetLxCConfig()->GetFileOption().pictureFolder = blocker.fileName() + "/pictures";
    }
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    QCOMPARE(w->Play(), 0);
    QTRY_VERIFY(PlaybackMs(w) > 300);
    m_catcher.opened.clear();
    // The queued Ok answers the warning without waiting for input.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
    if (full) {
        // The restriction is applied only after playback has started, so only the snapshot meets
        // the full folder; a platform that cannot restrict skips the row.
        restricted = std::make_unique<RestrictedFolder>(m_dir.filePath("full"), RestrictedFolder::Full);
        if (!restricted->Problem().isEmpty())
            QSKIP(qPrintable(restricted->Problem()));
    }
    QTest::mouseClick(Button(w, "playerbtnsnap"), Qt::LeftButton);
    const auto history = INFRA::MessageBox::TestHistory();
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().kind, int(INFRA::MessageBox::KindWarning));
    QVERIFY(history.first().title.isEmpty());
    QCOMPARE(history.first().text, QString("K0805_CaptureFailed") + reason);
    QVERIFY(m_catcher.opened.isEmpty());
    if (full)
        QCOMPARE(QDir(m_dir.filePath("full")).entryList(QDir::Files | QDir::Hidden), QStringList("filler"));
}

void TestLxCPlayer::appliesTheDisplayScaleAfterVideoSettings()
{
    QList<QPair<void*, bool>> applied;
    // Records each player handle with whether the call ran on the GUI thread.
    NeltaUtility::SetDisplayScaleHandler([&](void* player) {
        applied << qMakePair(player, QThread::currentThread() == qApp->thread());
        return 0;
    });
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    // A commit before Play finds no player, so nothing is applied.
    SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    QTest::qWait(50);
    QVERIFY(applied.isEmpty());
    QCOMPARE(w->Play(), 0);
    // Play applies the scale once, synchronously.
    QCOMPARE(applied.size(), 1);

    // the settings pages commit on their own thread; the player is touched on the widget's
    std::thread page([] {
        SettingsChangedSignal.Commit(nullptr, 1, nullptr, nullptr);
        SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    });
    page.join();
    // Commits from another thread arrive later, so this polls; only the commit with 3 adds a call,
    // on the GUI thread, for this widget's player.
    QTRY_COMPARE(applied.size(), 2);
    QCOMPARE(applied.at(1).first, w->GetPlayerHandle());
    QVERIFY(applied.at(1).second);
    QTest::qWait(50);
    // A further wait confirms the commit with 1 adds nothing.
    QCOMPARE(applied.size(), 2);
}

void TestLxCPlayer::picksUpASavedDisplayScale()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    PlayerWidget* w = ShowPlayer(m_long, 20);
    QVERIFY(w);
    QCOMPARE(w->Play(), 0);
    int mode = -1;
    float ratio = -1;
    QCOMPARE(LxPlayerGetDisplayScale(w->GetPlayerHandle(), &mode, &ratio), 0);
    // A new player starts with the fill scale.
    QCOMPARE(mode, LXSCALE_FILL);

    store->GetVideoOption().displayScale = LxC::Scale4x3;
    QCOMPARE(store->GetVideoOption().Save(), 0);
    // Saving 4:3 and committing with 1 leaves the player on fill; only the commit with 3 picks up
    // the saved ratio, 4/3.
    SettingsChangedSignal.Commit(nullptr, 1, nullptr, nullptr);
    QTest::qWait(50);
    QCOMPARE(LxPlayerGetDisplayScale(w->GetPlayerHandle(), &mode, &ratio), 0);
    QCOMPARE(mode, LXSCALE_FILL);
    SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    QTRY_VERIFY(LxPlayerGetDisplayScale(w->GetPlayerHandle(), &mode, &ratio) == 0 && mode == LXSCALE_RATIO);
    QCOMPARE(ratio, 4.0f / 3.0f);

    // Saves the adaptive scale back, which happens only when every check above passed.
    store->GetVideoOption().displayScale = LxC::ScaleAdaptive;
    QCOMPARE(store->GetVideoOption().Save(), 0);
}

void TestLxCPlayer::closesWhilePlaying()
{
    // no engine callback may reach a widget that is gone
    for (int i = 0; i < 3; ++i) {
        PlayerWidget* w = ShowPlayer(m_short, 3);
        QVERIFY(w);
        QCOMPARE(w->Play(), 0);
        // Deleted after 0, 100 and 200 ms so the player is torn down at different stages of
        // starting.
        QTest::qWait(100 * i);
        delete m_widget;
        m_widget = nullptr;
    }
    // Gives any late engine callback time to arrive after the last widget is gone.
    QTest::qWait(200);
}

void TestLxCPlayer::playWithoutFileFails()
{
    m_widget = new PlayerWidget(0);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    QCOMPARE(m_widget->Play(), -1);
    QCOMPARE(m_widget->GetState(), PlayerWidget::StateIdle);
    // A missing file makes Play fail with a code other than 0 and -1, while the state stays
    // loaded.
    m_widget->AddFileDesc(new CLxFileDesc("filer://local/type=rec&format=mp4&filename=/nonexistent/x.mp4"));
    const int r = m_widget->Play();
    QVERIFY(r != 0 && r != -1);
    QCOMPARE(m_widget->GetState(), PlayerWidget::StateLoaded);
}

QTEST_MAIN(TestLxCPlayer)
#include "tst_lxcplayer.moc"
