/*
 * Qt tests driving the player engine through its C API against generated clips: playing to the
 * end, pausing, drawing, scaling, seeking by wall-clock time, speed, file lists, failure reports,
 * snapshots, bad sources, bad handles, exports and file-name collisions. initTestCase writes two
 * shared clips once; init gives every test a fresh shown window, a player task and an EventLog;
 * cleanup stops and closes m_player and deletes the task. Tests open players through CreatePlayer
 * or OpenPlayer, which attach the EventLog, then poll the engine's state, statistics and recorded
 * events with QTRY macros, since the engine reports from its own threads.
 */
#include "CLxFileDescList.h"
#include "CLxString.h"
#include "LxCore.h"
#include "LxFSBase.h"
#include "LxMedia.h"
#include "PlayerTestSupport.h"
#include "TestClip.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

class LxPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsToTheEnd();
    void pausesAndResumes();
    void drawReceiversHearPaintedPictures();
    void keepsThePictureShape_data();
    void keepsThePictureShape();
    void seeksToWallClockTime();
    void seekCaughtUpToTheEndGivesTheThreadsBack();
    void seekDecodesNoPictureNothingRefersToBeforeItsTarget();
    void playingViewHoldsOnlyWhatItsStreamNeeds_data();
    void playingViewHoldsOnlyWhatItsStreamNeeds();
    void changesSpeed_data();
    void changesSpeed();
    void walksItsList();
    void skipsAFileDeletedWhilePlaying();
    void tellsWhyAFileCannotPlay_data();
    void tellsWhyAFileCannotPlay();
    void toldOncePerList_data();
    void toldOncePerList();
    void takesSnapshots_data();
    void takesSnapshots();
    void refusesBadSources_data();
    void refusesBadSources();
    void nullAndClosedHandles();
    void noCallbackAfterClose();
    void reopenedPlayerStillReportsTheEnd();
    void exportsClips_data();
    void exportsClips();
    void namesTheExportTarget_data();
    void namesTheExportTarget();
    void exportOnFullDiskRemovesThePartialFile();
    void exportKeepsAFileOfThatName_data();
    void exportKeepsAFileOfThatName();
    void racingExportsToOneNameKeepBoth();
    void snapshotKeepsAFileOfThatName();

private:
    // Cuts four seconds of the long recording into folder/name and waits for its end: the engine's result, and
    // the file it wrote in *written.
    int ExportCut(const QString& folder, const QString& name, QString* written);
    LXHANDLE CreatePlayer(LXHANDLE window, const std::string& uri, int64_t startMs, int64_t endMs);
    LXHANDLE OpenPlayer(const std::string& uri, int64_t startMs, int64_t endMs);
    int64_t PlaybackMs(LXHANDLE player = nullptr);

    QTemporaryDir m_dir;
    // Comments on m_short and m_long give the clip lengths and wall-clock starts (ClipStartMs(8)
    // and ClipStartMs(9)) that assertions below rely on.
    QString m_short; // 3 s mp4, starts at 08:00
    QString m_long;  // 10 s orv, starts at 09:00
    QWidget* m_window = nullptr;
    // Player task created in init with argument 1; speed changes go to it, so every player created
    // with it follows the task's speed.
    LXHANDLE m_task = nullptr;
    LXHANDLE m_player = nullptr;
    // Recreated in init, so counts start at zero in every test.
    std::unique_ptr<EventLog> m_events;
};

void LxPlayerTest::initTestCase()
{
    // Test mode keeps standard locations away from the user's real folders for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_short = m_dir.filePath("short.mp4");
    m_long = m_dir.filePath("long.orv");
    TestClip clip;
    clip.startMs = ClipStartMs(8);
    QCOMPARE(clip.Write(m_short.toStdString()), 0);
    // The same TestClip is reused, so the long clip keeps every setting of the short one except
    // length, container and start.
    clip.seconds = 10;
    clip.container = "orv";
    clip.startMs = ClipStartMs(9);
    QCOMPARE(clip.Write(m_long.toStdString()), 0);
}

void LxPlayerTest::init()
{
    m_window = new QWidget;
    m_window->resize(320, 240);
    m_window->show();
    // Waiting for exposure gives the window a real native handle and size before a player draws
    // into it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(LxPlayerTaskCreate(&m_task, 1), 0);
    m_events = std::make_unique<EventLog>();
}

void LxPlayerTest::cleanup()
{
    if (m_player) {
        LxPlayerStop(m_player);
        LxPlayerClose(m_player);
    }
    // Every test that sets m_player is stopped and closed here even after a failed check; handles
    // a test never stores in m_player are not touched.
    LxPlayerTaskDelete(m_task);
    m_player = m_task = nullptr;
    delete m_window;
    m_window = nullptr;
}

LXHANDLE LxPlayerTest::CreatePlayer(LXHANDLE window, const std::string& uri, int64_t startMs, int64_t endMs)
{
    LXHANDLE player = nullptr;
    // The player is bound to window and to m_task; a null window still opens and plays, as the
    // second view in the seek test shows.
    if (LxPlayerCreate(&player, window, m_task) != 0)
        return nullptr;
    LxPlayerAttachStream(player, m_events.get(), &EventLog::OnSignal);
    CLxFileDescList files;
    auto* desc = new CLxFileDesc(uri.c_str());
    // A start of 0 leaves the descriptor without times; the engine then takes the clip's own
    // creation time as its start.
    if (startMs > 0) {
        desc->SetTimeS(TimeOf(startMs));
        desc->SetTimeE(TimeOf(endMs));
    }
    files.Add(desc);
    // A failure to open or to start both close the player and give nullptr, so callers only need
    // to QVERIFY the handle.
    if (LxPlayerOpenFile(player, &files) != 0 || LxPlayerStart(player) != 0) {
        LxPlayerClose(player);
        return nullptr;
    }
    return player;
}

LXHANDLE LxPlayerTest::OpenPlayer(const std::string& uri, int64_t startMs, int64_t endMs)
{
    // Storing the handle in m_player hands its stop and close to cleanup.
    m_player = CreatePlayer(reinterpret_cast<LXHANDLE>(m_window->winId()), uri, startMs, endMs);
    return m_player;
}

int64_t LxPlayerTest::PlaybackMs(LXHANDLE player)
{
    CLxTime t;
    // Gives -1 when the engine has no time yet (for instance before a source is open), which never
    // satisfies the "> 0" polls.
    return LxPlayerGetPlaybackTime(player ? player : m_player, t) == 0 ? t.ToEpochMS() : -1;
}

void LxPlayerTest::playsToTheEnd()
{
    QVERIFY(OpenPlayer(LocalRecordingUri(m_short, "mp4"), 0, 0));
    LxPlayerListen(m_player, 1);
    // Without the 10 s timeout the default QTRY wait could end before a 3 s clip plays out at
    // normal speed.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 1, 10000);
    // Every signal, the end included, must have come from an engine thread rather than the GUI
    // thread.
    QVERIFY(m_events->AllOffGui());
    unsigned state = 0;
    QCOMPARE(LxPlayerGetState(m_player, &state), 0);
    QVERIFY(state & LXSTATE_END);
    LxPlayerStats stats;
    QCOMPARE(LxPlayerGetStats(m_player, &stats), 0);
    // At least 74 pictures decoded from a 3 s clip means playback reached its end rather than
    // stopping early.
    QVERIFY2(stats.decoded >= 74, QByteArray::number(qulonglong(stats.decoded)));
    QTRY_VERIFY(LxPlayerGetStats(m_player, &stats) == 0 && stats.painted > 50);
    // Without a descriptor time the clip's own creation time is its wall-clock start.
    const int64_t last = PlaybackMs();
    // 2960 ms past the clip start is 74 steps of 40 ms, the spacing the seek test's 48 pictures in
    // 1920 ms also uses; 100 ms leaves room for a picture either side.
    QVERIFY2(qAbs(last - (ClipStartMs(8) + 2960)) < 100, QByteArray::number(qint64(last)));
}

void LxPlayerTest::pausesAndResumes()
{
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    // Waits 400 ms into the clip so the pause hits a playing view, not one still opening.
    QTRY_VERIFY(PlaybackMs() > ClipStartMs(9) + 400);
    QCOMPARE(LxPlayerPause(m_player), 0);
    unsigned state = 0;
    LxPlayerGetState(m_player, &state);
    QCOMPARE(state & (LXSTATE_OPEN | LXSTATE_PAUSED), LXSTATE_OPEN | LXSTATE_PAUSED);
    // The picture decoded before the pause is still shown, however late; then the clock stands still.
    int64_t held = -1;
    QElapsedTimer still;
    // Restarts the stopwatch each time the playback time changes, so it turns true only after the
    // time has held one value for 500 ms; a picture decoded just before the pause may still move
    // the clock once.
    const auto standsStill = [&] {
        const int64_t now = PlaybackMs();
        if (now != held) {
            held = now;
            still.start();
        }
        return still.elapsed() >= 500;
    };
    QTRY_VERIFY_WITH_TIMEOUT(standsStill(), 10000);
    // A further 400 ms with no change shows the clock really stopped rather than running slowly.
    QTest::qWait(400);
    QCOMPARE(PlaybackMs(), held);
    QCOMPARE(LxPlayerResume(m_player), 0);
    // After resume, time must pass the held value by more than 200 ms, not just tick once.
    QTRY_VERIFY(PlaybackMs() > held + 200);
    LxPlayerGetState(m_player, &state);
    QCOMPARE(state & LXSTATE_PAUSED, 0u);
}

namespace
{
std::atomic<int> g_drawn{0};
// Plain function with an atomic counter because draw callbacks arrive on engine threads and this
// receiver has no object of its own.
int CountDrawn(void*, unsigned code, void*, void*, void*)
{
    if (code == LXEVENT_FRAME_DRAWN)
        ++g_drawn;
    return 0;
}
} // namespace

void LxPlayerTest::drawReceiversHearPaintedPictures()
{
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    // Reset after opening so only pictures heard through this receiver are counted.
    g_drawn = 0;
    QCOMPARE(LxPlayerAttachDraw(m_player, this, &CountDrawn), 0);
    QTRY_VERIFY(g_drawn > 3);
    QCOMPARE(LxPlayerDetachDraw(m_player, this, &CountDrawn), 0);
    // A second detach of the same receiver finds nothing attached and fails.
    QCOMPARE(LxPlayerDetachDraw(m_player, this, &CountDrawn), LXERR_FAIL);
    // The 50 ms lets a callback already in flight finish before the count is taken.
    QTest::qWait(50);
    const int heard = g_drawn;
    // Over 300 ms of further playback the count must not move.
    QTest::qWait(300);
    QCOMPARE(int(g_drawn), heard);
}

void LxPlayerTest::keepsThePictureShape_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<bool>("barAtTheSide");
    QTest::newRow("fill") << int(LXSCALE_FILL) << 0.0f << false;
    QTest::newRow("1:1 in a 4:3 view") << int(LXSCALE_RATIO) << 1.0f << true;
}

void LxPlayerTest::keepsThePictureShape()
{
    QFETCH(int, mode);
    QFETCH(float, ratio);
    QFETCH(bool, barAtTheSide);
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    LxPlayerStats stats;
    QTRY_VERIFY(LxPlayerGetStats(m_player, &stats) == 0 && stats.painted > 0);
    QCOMPARE(LxPlayerSetDisplayScale(m_player, mode, ratio), 0);
    // Waits for more than five further paints so the grab shows a picture drawn under the new
    // scale mode.
    const auto before = stats.painted;
    QTRY_VERIFY(LxPlayerGetStats(m_player, &stats) == 0 && stats.painted > before + 5);
    const QImage shot = m_window->grab().toImage();
    // a column near the right edge: one colour where a bar is, the clip's gradient where the picture is
    QSet<QRgb> colours;
    // With a 320-wide grab the right-hand column is x = 310; a 1:1 picture in the 320x240 view is
    // 240 wide and centred on 40..280, so x = 310 falls in a bar.
    for (int y = 0; y < shot.height(); ++y)
        colours.insert(shot.pixel(shot.width() - 10, y));
    QCOMPARE(colours.size() == 1, barAtTheSide);
    // the middle always shows the picture
    colours.clear();
    for (int y = 0; y < shot.height(); ++y)
        colours.insert(shot.pixel(shot.width() * 3 / 4 - 20, y));
    QVERIFY(colours.size() > 1);
}

void LxPlayerTest::seeksToWallClockTime()
{
    // Descriptor times span the whole 10 s clip, so seek targets below are wall-clock times inside
    // it.
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), ClipStartMs(9), ClipStartMs(9) + 10000));
    QTRY_VERIFY(PlaybackMs() > 0);
    // Paused first, so the playback time settles on the target instead of running past it.
    LxPlayerPause(m_player);
    const int64_t target = ClipStartMs(9) + 6500;
    QCOMPARE(LxPlayerSeekTime(m_player, TimeOf(target)), 0);
    // 40 ms allows one picture either side of the target.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(PlaybackMs() - target) <= 40, 5000);

    const QString shot = m_dir.filePath("seek.bmp");
    std::string url = "filew://local/type=pic&format=bmp&pathname=" + shot.toStdString();
    CLxString written;
    // The engine reports the file it actually wrote in written; that name, not the requested url,
    // is opened.
    QCOMPARE(LxPlayerSnapshot(m_player, 0, url.c_str(), &written, LXPICTURE_BMP), 0);
    QImage image(QString::fromLocal8Bit(written.GetBuffer()));
    QVERIFY(!image.isNull());
    // SecondOfGrey turns the clip's grey level into the second it was taken in; 6500 ms past the
    // start lies in second 6 of the 10.
    QCOMPARE(TestClip::SecondOfGrey(qGray(image.pixel(40, 40)), 10), 6);
}

// A view that ends during its seek's catch-up must not keep the frame threads from every other view's seek.
void LxPlayerTest::seekCaughtUpToTheEndGivesTheThreadsBack()
{
    const std::string uri = LocalRecordingUri(m_long, "orv");
    const int64_t start = ClipStartMs(9);
    QVERIFY(OpenPlayer(uri, start, start + 10000));
    QTRY_VERIFY(PlaybackMs() > 0);
    // Past the last key frame (9 s): the catch-up meets no other before the end of the file.
    QCOMPARE(LxPlayerSeekTime(m_player, TimeOf(start + 9600)), 0);
    // A 30 s limit since the catch-up has to decode from the 9 s key frame to the end.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 1, 30000);
    LxPlayerStats stats;
    QCOMPARE(LxPlayerGetStats(m_player, &stats), 0);
    // One fast seek counted shows the seek took the catch-up path rather than another one.
    QCOMPARE(stats.fastSeeks, uint64_t(1));
    // At least two catch-up threads were in use for this seek.
    QVERIFY(stats.catchUpThreads >= 2);

    // The ended view stays open while another view seeks.
    LXHANDLE other = CreatePlayer(nullptr, uri, start, start + 10000);
    QVERIFY(other);
    auto closeOther = qScopeGuard([other] {
        LxPlayerStop(other);
        LxPlayerClose(other);
    });
    QTRY_VERIFY(PlaybackMs(other) > 0);
    LxPlayerPause(other);
    const int64_t target = start + 6500;
    QCOMPARE(LxPlayerSeekTime(other, TimeOf(target)), 0);
    // This seek must still complete while the first view sits ended; 30 s bounds a wait that would
    // otherwise hang.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(PlaybackMs(other) - target) <= 40, 30000);
    QCOMPARE(LxPlayerGetStats(other, &stats), 0);
    // The other view's own statistics show one fast seek as well.
    QCOMPARE(stats.fastSeeks, uint64_t(1));
}

// Before a seek's target, the pictures nothing refers to are never shown: they are not decoded either, and the
// target is still the right picture.
void LxPlayerTest::seekDecodesNoPictureNothingRefersToBeforeItsTarget()
{
    // Without libx264 the clip cannot have B-pictures, so the test is skipped rather than run on a
    // clip it does not describe.
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: no B-pictures");
    const int64_t start = ClipStartMs(10);
    TestClip clip;
    clip.seconds = 4;
    clip.gopSeconds = 2;
    clip.bFrames = 3;
    clip.container = "orv";
    clip.startMs = start;
    const QString path = m_dir.filePath(QStringLiteral("bpictures.orv"));
    QCOMPARE(clip.Write(path.toStdString()), 0);
    QVERIFY(OpenPlayer(LocalRecordingUri(path, "orv"), start, start + 4000));
    QTRY_VERIFY(PlaybackMs() > 0);
    LxPlayerPause(m_player);
    LxPlayerStats before;
    // Waits until every decoded picture has been painted, so the counts taken next cover only the
    // seek.
    QTRY_VERIFY(LxPlayerGetStats(m_player, &before) == 0 && before.decoded == before.painted);
    // 48 pictures past the key frame at the start.
    const int64_t target = start + 1920;
    QCOMPARE(LxPlayerSeekTime(m_player, TimeOf(target)), 0);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(PlaybackMs() - target) <= 40, 10000);
    LxPlayerStats after;
    QCOMPARE(LxPlayerGetStats(m_player, &after), 0);
    const uint64_t decoded = after.decoded - before.decoded;
    // Decoding every picture from the key frame to the target would take about 48; fewer than 40
    // shows the pictures nothing refers to were left out.
    QVERIFY2(decoded < 40, QByteArray::number(qulonglong(decoded)));

    const QString shot = m_dir.filePath("bseek.bmp");
    const std::string url = "filew://local/type=pic&format=bmp&pathname=" + shot.toStdString();
    CLxString written;
    QCOMPARE(LxPlayerSnapshot(m_player, 0, url.c_str(), &written, LXPICTURE_BMP), 0);
    const QImage image(QString::fromLocal8Bit(written.GetBuffer()));
    QVERIFY(!image.isNull());
    // 1920 ms past the start lies in second 1 of the 4.
    QCOMPARE(TestClip::SecondOfGrey(qGray(image.pixel(40, 40)), 4), 1);
}

void LxPlayerTest::playingViewHoldsOnlyWhatItsStreamNeeds_data()
{
    QTest::addColumn<int>("bFrames");
    QTest::addColumn<int>("references");
    QTest::newRow("P-pictures, 1 reference") << 0 << 1;
    QTest::newRow("B-pictures, 4 references") << 3 << 4;
}

// A playing view's decoder holds its stream's references and the picture it decodes, and not one more (no copy of
// the picture shown last); a paused view keeps that picture for a snapshot.
void LxPlayerTest::playingViewHoldsOnlyWhatItsStreamNeeds()
{
    QFETCH(int, bFrames);
    QFETCH(int, references);
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: the clip's references cannot be chosen");
    TestClip clip;
    clip.seconds = 4;
    clip.gopSeconds = 2;
    clip.bFrames = bFrames;
    // The encoder is told how many references to keep, so the decoder's limit follows: at most 2
    // pictures for 1 reference, at most 5 for 4.
    clip.references = references;
    clip.preset = "veryfast";
    const QString path = m_dir.filePath(QStringLiteral("refs%1.mp4").arg(references));
    QCOMPARE(clip.Write(path.toStdString()), 0);
    QVERIFY(OpenPlayer(LocalRecordingUri(path, "mp4"), 0, 0));
    LxPlayerStats stats;
    // Thirty paints ensure the count is read from a view in steady playback, not while it is
    // opening.
    QTRY_VERIFY_WITH_TIMEOUT(LxPlayerGetStats(m_player, &stats) == 0 && stats.painted >= 30, 20000);
    QVERIFY2(stats.pictures > 0 && stats.pictures <= uint64_t(references + 1),
             QByteArray::number(qulonglong(stats.pictures)));

    QCOMPARE(LxPlayerPause(m_player), 0);
    const QString shot = m_dir.filePath(QStringLiteral("paused%1.bmp").arg(references));
    const std::string url = "filew://local/type=pic&format=bmp&pathname=" + shot.toStdString();
    CLxString written;
    // Retried because the paused view may not yet hold the picture to write.
    QTRY_COMPARE(LxPlayerSnapshot(m_player, 0, url.c_str(), &written, LXPICTURE_BMP), 0);
    QVERIFY(!QImage(QString::fromLocal8Bit(written.GetBuffer())).isNull());
}

void LxPlayerTest::changesSpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("factor");
    QTest::newRow("4x") << 4 << 4.0;
    // The data row shows -2 stands for half speed, with factor 0.5.
    QTest::newRow("half") << -2 << 0.5;
}

void LxPlayerTest::changesSpeed()
{
    QFETCH(int, speed);
    QFETCH(double, factor);
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    QTRY_VERIFY(PlaybackMs() > 0);
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, speed), 0);
    QCOMPARE(LxPlayerTaskGetSpeed(m_task), speed);
    // The 100 ms gives the new speed time to apply before the measurement starts.
    QTest::qWait(100);
    // The pictures at either end of the watch are fresh ones, so that the player's count of late pictures covers
    // every picture the watch saw.
    LxPlayerStats before;
    QCOMPARE(LxPlayerGetStats(m_player, &before), 0);
    const int64_t previous = PlaybackMs();
    // Waits for the time to move once, so the watch begins on a freshly shown picture.
    QTRY_VERIFY(PlaybackMs() > previous);
    const int64_t from = PlaybackMs();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(800);
    const int64_t to = PlaybackMs();
    const qint64 elapsed = clock.elapsed();
    // Waits for the next picture after the watch ends, so the late count below covers every
    // picture in the window.
    QTRY_VERIFY(PlaybackMs() > to);
    LxPlayerStats after;
    QCOMPARE(LxPlayerGetStats(m_player, &after), 0);
    // Wall-clock milliseconds of playback per real millisecond: at 4x, 800 ms should show about
    // 3200 ms of recording.
    const double rate = double(to - from) / double(elapsed);
    const QByteArray figures = QByteArray::number(rate) + " in " + QByteArray::number(elapsed) + " ms, " +
                               QByteArray::number(qulonglong(after.late - before.late)) + " late";
    // A busy machine makes the player late, which it counts; a late player makes up at most a second (then it
    // starts its clock again) and is never early.
    if (after.late == before.late)
        QVERIFY2(rate > factor * 0.6 && rate < factor * 1.4, figures);
    else
        QVERIFY2(to - from <= factor * (elapsed + 1000) + 80, figures);
    // Speed 3 is refused with LXERR_ARG and leaves the previous speed in place.
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 3), LXERR_ARG);
    QCOMPARE(LxPlayerTaskGetSpeed(m_task), speed);
}

void LxPlayerTest::walksItsList()
{
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    m_player = player;
    LxPlayerAttachStream(player, m_events.get(), &EventLog::OnSignal);
    CLxFileDescList files;
    files.Add(new CLxFileDesc(LocalRecordingUri(m_short, "mp4").c_str()));
    const QString second = m_dir.filePath("second.mp4");
    // The old copy is removed first because QFile::copy does not overwrite; the copy gives the
    // second entry its own URI.
    QFile::remove(second);
    QVERIFY(QFile::copy(m_short, second));
    files.Add(new CLxFileDesc(LocalRecordingUri(second, "mp4").c_str()));
    QCOMPARE(LxPlayerOpenFile(player, &files), 0);
    // Speed 8 lets two 3 s clips end well inside the 10 s timeout.
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 8), 0);
    QCOMPARE(LxPlayerStart(player), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 1, 10000);
    // One file-changed signal per file in the list, two in all before the single end.
    QCOMPARE(m_events->Count(LXEVENT_FILE_CHANGED), 2);
    QCOMPARE(m_events->Files().at(1), LocalRecordingUri(second, "mp4"));
    // Every signal recorded names the player handle as its sender.
    for (void* sender : m_events->Senders())
        QCOMPARE(sender, player);
}

void LxPlayerTest::skipsAFileDeletedWhilePlaying()
{
    const QString doomed = m_dir.filePath("doomed.mp4");
    QFile::remove(doomed);
    QVERIFY(QFile::copy(m_short, doomed));
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    m_player = player;
    LxPlayerAttachStream(player, m_events.get(), &EventLog::OnSignal);
    CLxFileDescList files;
    files.Add(new CLxFileDesc(LocalRecordingUri(m_short, "mp4").c_str()));
    files.Add(new CLxFileDesc(LocalRecordingUri(doomed, "mp4").c_str()));
    QCOMPARE(LxPlayerOpenFile(player, &files), 0);
    QCOMPARE(LxPlayerStart(player), 0);
    // Deleted after Start but before playback reaches it, so the engine meets the missing file
    // mid-list.
    QVERIFY(QFile::remove(doomed));
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 8), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 1, 10000);
    // Only the first file was entered; the deleted one never counts as a file change.
    QCOMPARE(m_events->Count(LXEVENT_FILE_CHANGED), 1);
    unsigned state = 0;
    QCOMPARE(LxPlayerGetState(player, &state), 0);
    // The list still ends, and END together with ERROR marks that a file was lost on the way.
    QCOMPARE(state & (LXSTATE_END | LXSTATE_ERROR), LXSTATE_END | LXSTATE_ERROR);
}

void LxPlayerTest::tellsWhyAFileCannotPlay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("cause");
    // first: the list must start at the next file; second: the file is met while the list plays
    for (int position : {0, 1}) {
        const QByteArray at = position ? " met while playing" : " first in the list";
        QTest::newRow("missing" + at) << "missing"
                                      << "gone.mp4" << position << "No such file or directory" << LXFAIL_GONE;
        QTest::newRow("unreadable" + at) << "denied"
                                         << "locked.mp4" << position << "Permission denied" << LXFAIL_DENIED;
        QTest::newRow("zero bytes" + at) << "empty"
                                         << "empty.mp4" << position << "empty file (0 bytes)" << LXFAIL_EMPTY;
        QTest::newRow("cut, index at the end" + at) << "cut"
                                                    << "cut.mp4" << position << "Invalid data" << LXFAIL_CUT;
        QTest::newRow("sound only" + at) << "audio"
                                         << "sound.m4a" << position << "no video stream" << LXFAIL_NO_VIDEO;
        QTest::newRow("random bytes" + at) << "noise"
                                           << "noise.avi" << position << "not a recording format" << LXFAIL_FORMAT;
    }
}

// A file that cannot play is told with FFmpeg's reason and its cause, and skipped, wherever it stands in the list.
void LxPlayerTest::tellsWhyAFileCannotPlay()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, position);
    QFETCH(QString, reason);
    QFETCH(int, cause);
    const QString bad = m_dir.filePath(name);
    QFile::remove(bad);
    if (kind == "denied") {
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        TestClip clip;
        QCOMPARE(clip.Write(bad.toStdString()), 0);
        // Leaving only the owner's write bit makes the file unreadable to its owner.
        QVERIFY(QFile::setPermissions(bad, QFileDevice::WriteOwner));
    } else if (kind != "missing") {
        // "missing" writes nothing: the deletion above leaves no file at that name.
        QCOMPARE(TestClip::WriteUnplayable(kind.toStdString(), bad.toStdString()), 0);
    }
    if (kind == "cut") {
        QFile cut(bad);
        QVERIFY(cut.open(QIODevice::ReadOnly));
        // The check makes sure the damage removed the mp4 index this case is about.
        QVERIFY(!cut.readAll().contains("moov"));
    }
    const QString suffix = QFileInfo(bad).suffix();
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    m_player = player;
    LxPlayerAttachStream(player, m_events.get(), &EventLog::OnSignal);
    CLxFileDescList files;
    // The suffix is passed as the format, so the sound-only and noise files are opened as m4a and
    // avi.
    const std::string badUri = LocalRecordingUri(bad, suffix.toLatin1().constData());
    if (position == 1)
        files.Add(new CLxFileDesc(LocalRecordingUri(m_short, "mp4").c_str()));
    files.Add(new CLxFileDesc(badUri.c_str()));
    files.Add(new CLxFileDesc(LocalRecordingUri(m_long, "orv").c_str()));
    QCOMPARE(LxPlayerOpenFile(player, &files), 0);
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 16), 0);
    QCOMPARE(LxPlayerStart(player), 0);
    // Reaching the long clip, always last in the list, shows the bad file was skipped; speed 16
    // keeps this within 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(!m_events->Files().empty() && m_events->Files().back() == LocalRecordingUri(m_long, "orv"),
                             15000);
    const auto failures = m_events->Failures();
    // Exactly one failure: the bad file is reported once and no good file is reported.
    QCOMPARE(int(failures.size()), 1);
    QCOMPARE(failures.front().first, badUri);
    // The reason only has to contain the expected text, since it may carry more detail.
    QVERIFY2(QString::fromStdString(failures.front().second).contains(reason), failures.front().second.c_str());
    QCOMPARE(m_events->Causes().front(), cause);
}

void LxPlayerTest::toldOncePerList_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("told");
    QTest::newRow("unchanged") << "nothing" << 1;
    QTest::newRow("file rewritten") << "rewrite" << 2;
    QTest::newRow("list opened again") << "reopen" << 2;
}

// A looping list reports a file that cannot play once; later passes skip it quietly until the file changes or
// the list is opened again.
void LxPlayerTest::toldOncePerList()
{
    QFETCH(QString, between);
    QFETCH(int, told);
    const QString bad = m_dir.filePath("loop-bad.mp4");
    QFile::remove(bad);
    QCOMPARE(TestClip::WriteUnplayable("empty", bad.toStdString()), 0);
    const QString clip = m_dir.filePath("loop-1s.mp4");
    QFile::remove(clip);
    TestClip one;
    one.seconds = 1;
    QCOMPARE(one.Write(clip.toStdString()), 0);
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    m_player = player;
    LxPlayerAttachStream(player, m_events.get(), &EventLog::OnSignal);
    const std::string clipUri = LocalRecordingUri(clip, "mp4");
    auto open = [&] {
        CLxFileDescList files;
        files.Add(new CLxFileDesc(clipUri.c_str()));
        files.Add(new CLxFileDesc(LocalRecordingUri(bad, "mp4").c_str()));
        // List-loop mode makes the pair play round and round, so the bad file is met on every
        // pass.
        return LxPlayerOpenFile(player, &files) == 0 && LxPlayerSetFilePlayMode(player, LXPLAYMODE_LIST_LOOP) == 0 &&
               LxPlayerStart(player) == 0;
    };
    QVERIFY(open());
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 16), 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(m_events->Failures().size()), 1, 15000);
    if (between == "rewrite") {
        QVERIFY(QFile::remove(bad));
        // Rewriting it with different unplayable content counts as a changed file and is reported
        // again.
        QCOMPARE(TestClip::WriteUnplayable("noise", bad.toStdString()), 0);
    } else if (between == "reopen") {
        // Opening the list again resets what was already reported, so the same bad file is told
        // once more.
        QVERIFY(open());
    }
    // three more passes over the list
    const int started = m_events->Count(LXEVENT_FILE_CHANGED);
    // A pass enters only the playable clip, so three more file changes mean three more passes over
    // the bad file.
    QTRY_VERIFY_WITH_TIMEOUT(m_events->Count(LXEVENT_FILE_CHANGED) >= started + 3, 30000);
    QCOMPARE(int(m_events->Failures().size()), told);
    // A looping list never ends, so no end is reported.
    QCOMPARE(m_events->Count(LXEVENT_PLAY_END), 0);
}

void LxPlayerTest::takesSnapshots_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("jpg into a folder") << "pics/" << LXPICTURE_JPG << "jpg";
    QTest::newRow("bmp file without suffix") << "pics/one" << LXPICTURE_BMP << "bmp";
    QTest::newRow("backslash path") << "pics\\two.jpg" << LXPICTURE_JPG << "jpg";
    // A name containing "&from=x&len=5" must stay part of the file name, not be read as a range.
    QTest::newRow("name ending like a download range") << "pics/r&from=x&len=5" << LXPICTURE_JPG << "jpg";
}

void LxPlayerTest::takesSnapshots()
{
    QFETCH(QString, target);
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    const char* word = format == LXPICTURE_BMP ? "bmp" : "jpg";
    QString path = m_dir.path() + "/" + target;
    if (target.contains('\\'))
        path = QString(path).replace('/', '\\');
    std::string url = std::string("filew://local/type=pic&format=") + word + "&pathname=" + path.toStdString();
    CLxString written;
    // Retried until the view has a picture to write.
    QTRY_COMPARE(LxPlayerSnapshot(m_player, 0, url.c_str(), &written, format), 0);
    const QString file = QString::fromLocal8Bit(written.GetBuffer());
    QVERIFY(file.startsWith(m_dir.path() + "/pics/"));
    // Only targets naming a file are checked for the exact stem; for a folder the engine picks the
    // name.
    if (!target.endsWith('/') && !target.contains('\\'))
        QVERIFY2(file.startsWith(path), qPrintable(file));
    // A target with no suffix, or a folder, still gets the suffix of the requested format.
    QVERIFY(file.endsWith("." + suffix));
    QImageReader reader(file);
    // The snapshot has the 320x240 size of the view window.
    QCOMPARE(reader.size(), QSize(320, 240));
    QVERIFY(!reader.read().isNull());
}

void LxPlayerTest::refusesBadSources_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<int>("expected");
    const QString missing = QDir::temp().filePath("no-such-recording-here.mp4");
    QTest::newRow("missing file") << QString::fromStdString(LocalRecordingUri(missing, "mp4")) << int(LXERR_OPEN);
    const QString truncated = m_dir.filePath("truncated.mp4");
    const QString text = m_dir.filePath("notes.mp4");
    QFile in(m_short);
    QFile cut(truncated), notes(text);
    // If any of the three files cannot be opened, the rows below still run against empty or
    // missing files.
    if (in.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly) && notes.open(QIODevice::WriteOnly)) {
        // Half the short clip: a file that starts like an mp4 but is cut off.
        cut.write(in.read(in.size() / 2));
        notes.write("not a recording at all\n");
    }
    QTest::newRow("truncated file") << QString::fromStdString(LocalRecordingUri(truncated, "mp4")) << int(LXERR_OPEN);
    QTest::newRow("not media") << QString::fromStdString(LocalRecordingUri(text, "mp4")) << int(LXERR_OPEN);
    // FFmpeg protocol schemes in a source are refused as denied before any open is tried.
    QTest::newRow("concat") << "concat:/etc/hostname|/etc/hostname" << int(LXERR_DENIED);
    QTest::newRow("data") << "data:video/mp4;base64,AAAA" << int(LXERR_DENIED);
    // Without a scheme the text is a local path name, never FFmpeg's subfile protocol.
    QTest::newRow("subfile") << "subfile,,start,0,end,0,,:/etc/hostname" << int(LXERR_OPEN);
    QTest::newRow("subfile scheme") << "subfile:/etc/hostname" << int(LXERR_DENIED);
    QTest::newRow("pipe") << "pipe:0" << int(LXERR_DENIED);
    // A scheme the stream whitelist does not carry is refused at once, not taken and then failed on.
    QTest::newRow("rtmp") << "rtmp://127.0.0.1:1/live/cam" << int(LXERR_DENIED);
    QTest::newRow("device protocol") << "vorn://u:p@127.0.0.1:1/mode=real&idc=1&ids=1" << int(LXERR_DENIED);
    // An engine URL of the picture type with an empty file name is an argument error.
    QTest::newRow("bad engine url") << "filer://local/type=pic&filename=" << int(LXERR_ARG);
}

void LxPlayerTest::refusesBadSources()
{
    QFETCH(QString, uri);
    QFETCH(int, expected);
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    m_player = player;
    CLxFileDescList files;
    files.Add(new CLxFileDesc(uri.toUtf8().constData()));
    QCOMPARE(LxPlayerOpenFile(player, &files), expected);
    unsigned state = 0;
    QCOMPARE(LxPlayerGetState(player, &state), 0);
    // No refused source may leave the player open.
    QCOMPARE(state & LXSTATE_OPEN, 0u);
}

void LxPlayerTest::nullAndClosedHandles()
{
    CLxTime t;
    unsigned state = 0;
    CLxString written;
    QCOMPARE(LxPlayerStart(nullptr), LXERR_ARG);
    QCOMPARE(LxPlayerGetState(nullptr, &state), LXERR_ARG);
    QCOMPARE(LxPlayerSeekTime(nullptr, t), LXERR_ARG);
    // The format argument here is the literal 3, not a named picture constant.
    QCOMPARE(LxPlayerSnapshot(nullptr, 0, "filew://local/type=pic&format=jpg&pathname=/tmp", &written, 3), LXERR_ARG);
    QCOMPARE(LxPlayerTaskSetSpeed(nullptr, 2), LXERR_ARG);
    QCOMPARE(LxPlayerCreate(nullptr, nullptr, m_task), LXERR_ARG);

    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(m_window->winId()), m_task), 0);
    // A player with nothing opened answers LXERR_NOSOURCE rather than failing or crashing.
    QCOMPARE(LxPlayerStart(player), LXERR_NOSOURCE);
    QCOMPARE(LxPlayerGetPlaybackTime(player, t), LXERR_NOSOURCE);
    QCOMPARE(LxPlayerSnapshot(player, 0, "filew://local/type=pic&format=jpg&pathname=/tmp/x", &written, 3),
             LXERR_NOSOURCE);
    // This handle is never stored in m_player, so cleanup does not touch it after the delete.
    QCOMPARE(LxPlayerDelete(player), 0);
    // A deleted handle is refused, not followed.
    QCOMPARE(LxPlayerStart(player), LXERR_ARG);
    QCOMPARE(LxPlayerClose(player), LXERR_ARG);
}

void LxPlayerTest::noCallbackAfterClose()
{
    QVERIFY(OpenPlayer(LocalRecordingUri(m_short, "mp4"), 0, 0));
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 16), 0);
    // Waits until the file has started so the close lands during playback; speed 16 would
    // otherwise end a 3 s clip in about 200 ms.
    QTRY_VERIFY(m_events->Count(LXEVENT_FILE_CHANGED) == 1);
    QCOMPARE(LxPlayerClose(m_player), 0);
    const int heard = m_events->Total();
    QTest::qWait(500);
    // Over 500 ms no further signal may arrive, not even the end the clip would soon have reached.
    QCOMPARE(m_events->Total(), heard);
    QCOMPARE(m_events->Count(LXEVENT_PLAY_END), 0);
    unsigned state = 0;
    QCOMPARE(LxPlayerGetState(m_player, &state), 0);
    // The closed handle still answers state queries, reporting it is no longer open.
    QCOMPARE(state & LXSTATE_OPEN, 0u);
}

void LxPlayerTest::reopenedPlayerStillReportsTheEnd()
{
    // A caller keeps its player across stop and close and attaches its receiver only once.
    QVERIFY(OpenPlayer(LocalRecordingUri(m_short, "mp4"), 0, 0));
    QCOMPARE(LxPlayerTaskSetSpeed(m_task, 16), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 1, 10000);
    // Stop and close must leave the EventLog attached, since the player is reopened below without
    // attaching again.
    QCOMPARE(LxPlayerStop(m_player), 0);
    QCOMPARE(LxPlayerClose(m_player), 0);
    CLxFileDescList files;
    files.Add(new CLxFileDesc(LocalRecordingUri(m_short, "mp4").c_str()));
    QCOMPARE(LxPlayerOpenFile(m_player, &files), 0);
    QCOMPARE(LxPlayerStart(m_player), 0);
    // A count of 2 shows the second run's end reached the same receiver.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->Count(LXEVENT_PLAY_END), 2, 10000);
}

void LxPlayerTest::exportsClips_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("mp4") << "mp4";
    QTest::newRow("avi") << "avi";
    QTest::newRow("orv") << "orv";
}

void LxPlayerTest::exportsClips()
{
    QFETCH(QString, format);
    CLxString from;
    TimeOf(ClipStartMs(9) + 2000).BuildISO8601(&from);
    // The cut starts 2 s into the long recording and lasts 4 s, taken from the "&from=" and
    // "&len=" fields of the source URI.
    std::string uri = LocalRecordingUri(m_long, "orv") + "&from=" + from.GetBuffer() + "&len=4";
    CLxFileDescList files;
    auto* desc = new CLxFileDesc(uri.c_str());
    desc->SetSaveFileName(("cut." + format).toLocal8Bit().constData());
    files.Add(desc);
    const QString folder = m_dir.filePath("clips");
    // The target names both folder and file name; the folder does not exist yet and is created by
    // the export.
    std::string target = "filew://local/type=rec&format=" + format.toStdString() + "&pathname=" + folder.toStdString() +
                         "&filename=cut." + format.toStdString();
    LXHANDLE dl = nullptr;
    QCOMPARE(LxDownloadOpenFile(&dl, target.c_str(), &files), 0);
    QCOMPARE(LxDownloadStart(dl), 0);
    unsigned state = 0, progress = 0;
    // Starts at 1 so a progress call that never fills error cannot pass the check below.
    int error = 1;
    QTRY_VERIFY_WITH_TIMEOUT(LxDownloadGetProgress(dl, &state, &error, &progress) == 0 && (state & 0x20), 10000);
    QCOMPARE(error, 0);
    QCOMPARE(progress, 100u);
    uint64_t bitrate = 0;
    QCOMPARE(LxDownloadGetBitrate(dl, &bitrate), 0);
    QVERIFY(bitrate > 0);
    const QString file = QString::fromLocal8Bit(LxDownloadGetFileName(dl));
    QCOMPARE(file, folder + "/cut." + format);
    QCOMPARE(LxDownloadClose(dl), 0);
    // A finished export leaves no ".part" work file beside its output.
    QVERIFY(!QFile::exists(file + ".part"));

    AVFormatContext* ctx = nullptr;
    QCOMPARE(LxMediaOpenInput(&ctx, file.toLocal8Bit().constData(), false), 0);
    const double seconds = ctx->duration / double(AV_TIME_BASE);
    // 0.2 s allows for the cut being placed on picture boundaries.
    QVERIFY2(qAbs(seconds - 4.0) < 0.2, QByteArray::number(seconds));
    if (format == "orv") {
        LxOrvInfo info;
        QCOMPARE(LxOrvReadInfo(ctx, &info), 0);
        // The orv header must carry the cut's own start, 2 s after the recording's, not the
        // recording's start.
        QCOMPARE(info.startMs, ClipStartMs(9) + 2000);
    }
    LxMediaCloseInput(&ctx);
}

void LxPlayerTest::namesTheExportTarget_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("saveName");
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QString>("written");
    QTest::newRow("appended name") << "clips"
                                   << "a.mp4" << true << "clips/a.mp4";
    QTest::newRow("save name only") << "clips"
                                    << "a.mp4" << false << "clips/a.mp4";
    QTest::newRow("folder with &filename=, no name")
        << "x&filename=y"
        << "" << false << "x&filename=y/long_20240102090001_20240102090003.mp4";
    QTest::newRow("folder with &filename=, appended name") << "x&filename=y"
                                                           << "a.mp4" << true << "x&filename=y/a.mp4";
    QTest::newRow("folder with =") << "k=v&w"
                                   << "a.mp4" << true << "k=v&w/a.mp4";
    // A folder containing "&from=x&len=5" must not be read as a range for the recording.
    QTest::newRow("folder ending like a download range") << "r&from=x&len=5"
                                                         << "a.mp4" << false << "r&from=x&len=5/a.mp4";
    // When the appended name and the save name differ, the save name wins and the "&filename="
    // text stays in the folder name.
    QTest::newRow("appended name differs from save name") << "clips&filename=b.mp4"
                                                          << "a.mp4" << false << "clips&filename=b.mp4/a.mp4";
}

void LxPlayerTest::namesTheExportTarget()
{
    // A folder holding "&filename=" or "=" must not be cut into another folder and a file name.
    QFETCH(QString, folder);
    QFETCH(QString, saveName);
    QFETCH(bool, appended);
    QFETCH(QString, written);
    CLxFileDescList files;
    auto* desc = new CLxFileDesc(LocalRecordingUri(m_long, "orv").c_str());
    // With no save name the engine builds one from the recording's stem and these two descriptor
    // times, as the data row shows.
    desc->SetTimeS(CLxTime(2024, 1, 2, 9, 0, 1));
    desc->SetTimeE(CLxTime(2024, 1, 2, 9, 0, 3));
    desc->SetSaveFileName(saveName.toLocal8Bit().constData());
    files.Add(desc);
    QString target = "filew://local/type=rec&format=mp4&pathname=" + m_dir.filePath(folder);
    if (appended)
        target += "&filename=" + saveName;
    LXHANDLE dl = nullptr;
    QCOMPARE(LxDownloadOpenFile(&dl, target.toLocal8Bit().constData(), &files), 0);
    // Only the name chosen at open is checked; the export is never started.
    QCOMPARE(QString::fromLocal8Bit(LxDownloadGetFileName(dl)), m_dir.filePath(written));
    if (saveName.isEmpty()) {
        CLxString built;
        // The file-system name builder must give the same path as the download, so both agree on
        // where a file goes.
        QCOMPARE(
            LxFSFileNameBuildFile(desc, target.toLocal8Bit().constData(), desc->GetTimeS(), desc->GetTimeE(), &built),
            0);
        QCOMPARE(QString::fromLocal8Bit(built.GetBuffer()), m_dir.filePath(written));
    }
    QCOMPARE(LxDownloadClose(dl), 0);
}

void LxPlayerTest::exportOnFullDiskRemovesThePartialFile()
{
    // A file size limit makes writes fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {
    };
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // 20000 bytes is far less than an mp4 of the 10 s recording needs, so the write fails partway.
    small.rlim_cur = 20000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

    CLxFileDescList files;
    auto* desc = new CLxFileDesc(LocalRecordingUri(m_long, "orv").c_str());
    desc->SetSaveFileName("big.mp4");
    files.Add(desc);
    const QString folder = m_dir.filePath("full");
    std::string target = "filew://local/type=rec&format=mp4&pathname=" + folder.toStdString() + "&filename=big.mp4";
    LXHANDLE dl = nullptr;
    QCOMPARE(LxDownloadOpenFile(&dl, target.c_str(), &files), 0);
    QCOMPARE(LxDownloadStart(dl), 0);
    unsigned state = 0, progress = 0;
    int error = 0;
    QTRY_VERIFY_WITH_TIMEOUT(LxDownloadGetProgress(dl, &state, &error, &progress) == 0 && (state & 0x20), 10000);
    // The limit is restored before any check, so a failed QCOMPARE does not leave it on for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(error, LXERR_DISKFULL);
    QCOMPARE(LxDownloadClose(dl), 0);
    // No file at all, final or partial, may remain in the target folder.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

int LxPlayerTest::ExportCut(const QString& folder, const QString& name, QString* written)
{
    CLxString from;
    TimeOf(ClipStartMs(9) + 2000).BuildISO8601(&from);
    const std::string uri = LocalRecordingUri(m_long, "orv") + "&from=" + from.GetBuffer() + "&len=4";
    CLxFileDescList files;
    auto* desc = new CLxFileDesc(uri.c_str());
    desc->SetSaveFileName(name.toLocal8Bit().constData());
    files.Add(desc);
    const std::string target = "filew://local/type=rec&format=mp4&pathname=" + folder.toStdString();
    LXHANDLE dl = nullptr;
    // Gives LXERR_FAIL if the export cannot open or start; the caller compares results with 0.
    if (LxDownloadOpenFile(&dl, target.c_str(), &files) != 0 || LxDownloadStart(dl) != 0)
        return LXERR_FAIL;
    unsigned state = 0;
    int error = 0;
    QDeadlineTimer deadline(10000);
    // Polls every 5 ms for up to 10 s; this loop is used instead of QTRY because it also runs on a
    // plain std::thread in the race test.
    while (!(LxDownloadGetProgress(dl, &state, &error, nullptr) == 0 && (state & LXDOWNLOAD_FINISHED)) &&
           !deadline.hasExpired())
        QThread::msleep(5);
    *written = QString::fromLocal8Bit(LxDownloadGetFileName(dl));
    LxDownloadClose(dl);
    // A deadline reached before finishing gives LXERR_BUSY instead of a stale error value.
    return (state & LXDOWNLOAD_FINISHED) ? error : LXERR_BUSY;
}

static QByteArray Contents(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which the callers treat as a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LxPlayerTest::exportKeepsAFileOfThatName_data()
{
    QTest::addColumn<bool>("earlierExport");
    QTest::newRow("the operator's own file") << false;
    QTest::newRow("an earlier export of the same recording") << true;
}

// A cut used to replace a file of its name: the operator's 39-byte file became the cut.
void LxPlayerTest::exportKeepsAFileOfThatName()
{
    QFETCH(bool, earlierExport);
    // Each row uses its own folder so the rows do not see each other's files.
    const QString folder = m_dir.filePath(earlierExport ? "again" : "taken");
    QVERIFY(QDir().mkpath(folder));
    const QString first = folder + "/cut.mp4";
    QString written;
    if (earlierExport) {
        QCOMPARE(ExportCut(folder, "cut.mp4", &written), 0);
        QCOMPARE(written, first);
    } else {
        QFile mine(first);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        // 39 bytes of text, so a later byte-for-byte compare shows the operator's file was left
        // untouched.
        QCOMPARE(mine.write("the operator's notes: not a recording!\n"), qint64(39));
        mine.close();
    }
    const QByteArray before = Contents(first);
    QVERIFY(!before.isEmpty());

    QCOMPARE(ExportCut(folder, "cut.mp4", &written), 0);
    // The taken name gets " (2)" before the suffix rather than being overwritten.
    QCOMPARE(written, folder + "/cut (2).mp4");
    QCOMPARE(Contents(first), before);
    AVFormatContext* ctx = nullptr;
    // The new file must open as media, so the export completed under its new name.
    QCOMPARE(LxMediaOpenInput(&ctx, written.toLocal8Bit().constData(), false), 0);
    LxMediaCloseInput(&ctx);
    // The next one goes on counting; no work file is left.
    QCOMPARE(ExportCut(folder, "cut.mp4", &written), 0);
    QCOMPARE(written, folder + "/cut (3).mp4");
    QCOMPARE(Contents(first), before);
    // Three files, namely the original, (2) and (3), and nothing else: no work file is left
    // behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
}

void LxPlayerTest::racingExportsToOneNameKeepBoth()
{
    const QString folder = m_dir.filePath("race");
    QVERIFY(QDir().mkpath(folder));
    QString written[2];
    // Starts at 1 so a result never written fails the checks below.
    int results[2] = {1, 1};
    std::thread other([&] { results[1] = ExportCut(folder, "cut.mp4", &written[1]); });
    results[0] = ExportCut(folder, "cut.mp4", &written[0]);
    other.join();
    QCOMPARE(results[0], 0);
    QCOMPARE(results[1], 0);
    // Compared as a set because which thread gets the plain name depends on timing.
    QCOMPARE(QSet<QString>({written[0], written[1]}), QSet<QString>({folder + "/cut.mp4", folder + "/cut (2).mp4"}));
    // Only the two outputs remain; neither export left a work file.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    for (const QString& file : written) {
        AVFormatContext* ctx = nullptr;
        QCOMPARE(LxMediaOpenInput(&ctx, file.toLocal8Bit().constData(), false), 0);
        const double seconds = ctx->duration / double(AV_TIME_BASE);
        QVERIFY2(qAbs(seconds - 4.0) < 0.2, QByteArray::number(seconds));
        LxMediaCloseInput(&ctx);
    }
}

void LxPlayerTest::snapshotKeepsAFileOfThatName()
{
    QVERIFY(OpenPlayer(LocalRecordingUri(m_long, "orv"), 0, 0));
    const QString path = m_dir.filePath("shots/one.jpg");
    QVERIFY(QDir().mkpath(m_dir.filePath("shots")));
    QFile mine(path);
    QVERIFY(mine.open(QIODevice::WriteOnly));
    QCOMPARE(mine.write("mine"), qint64(4));
    mine.close();
    const std::string url = "filew://local/type=pic&format=jpg&pathname=" + path.toStdString();
    CLxString written;
    // One call once a picture is shown: each successful call writes a file.
    int r = LXERR_NOSOURCE;
    QDeadlineTimer deadline(5000);
    // Stops at the first answer other than LXERR_NOSOURCE, so at most one snapshot is written;
    // polling with QTRY could write several files.
    while (r == LXERR_NOSOURCE && !deadline.hasExpired()) {
        QTest::qWait(10);
        r = LxPlayerSnapshot(m_player, 0, url.c_str(), &written, LXPICTURE_JPG);
    }
    QCOMPARE(r, 0);
    // The existing one.jpg makes the engine pick one (2).jpg.
    QCOMPARE(QString::fromLocal8Bit(written.GetBuffer()), m_dir.filePath("shots/one (2).jpg"));
    QCOMPARE(Contents(path), QByteArray("mine"));
    QVERIFY(!QImageReader(m_dir.filePath("shots/one (2).jpg")).read().isNull());
    // Two files, the operator's and the snapshot, show only one snapshot was written.
    QCOMPARE(QDir(m_dir.filePath("shots")).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(LxPlayerTest)
#include "tst_LxPlayer.moc"
