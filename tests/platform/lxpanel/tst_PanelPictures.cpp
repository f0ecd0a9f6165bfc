#include "CLxFileDescList.h"
#include "CameraClip.h"
#include "LxPanel.h"
#include "PanelHost.h"
#include "PlayerTestSupport.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace
{

constexpr int kFps = 25;
constexpr int kFrameMs = 1000 / kFps;
// The numbered clips: a key frame every two seconds, 40 seconds.
constexpr int kKeyPictures = 2 * kFps;
constexpr int kLastPicture = 40 * kFps - 1;

// A picture seen in a view, with the view's own playback clock (as a picture number) and the test's clock read
// just before and after that clock.
struct Sample {
    int number;
    int clock;
    qint64 before;
    qint64 after;
};

} // namespace

// What the views paint: numbered pictures in order and on time at every speed, a seek that lands on the picture
// asked for, and views of any size drawn without stray pixels.
class PanelPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void showsPicturesInOrderAtEverySpeed_data();
    void showsPicturesInOrderAtEverySpeed();
    void seekLandsOnTheTargetPicture_data();
    void seekLandsOnTheTargetPicture();
    void drawsViewsWithoutNoise_data();
    void drawsViewsWithoutNoise();

private:
    void Show(QSize size, int views);
    void Play(int view, const QString& path, int64_t startMs, int64_t lengthMs);
    QRect PictureRect(int view) const;
    int ShownNumber(int view) const;
    int ClockNumber(int view, int64_t startMs) const;
    std::vector<Sample> Watch(int view, int64_t startMs, int ms) const;

    QTemporaryDir m_dir;
    QString m_numbered;  // 40 s of numbered pictures, key frame every 2 s, from 10:00
    QString m_numberedB; // the same with B-pictures
    std::unique_ptr<PanelHost> m_window;
    LXHANDLE m_panel = nullptr;
    std::vector<std::unique_ptr<CLxFileDescList>> m_lists;
};

void PanelPicturesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_numbered = m_dir.filePath("numbered.mp4");
    CameraClip clip;
    clip.seconds = 40;
    clip.noise = 6;
    clip.startMs = ClipStartMs(10);
    QCOMPARE(clip.Write(m_numbered.toStdString()), 0);
    m_numberedB = m_dir.filePath("numbered_b.mp4");
    clip.bFrames = 2;
    clip.preset = "veryfast";
    QCOMPARE(clip.Write(m_numberedB.toStdString()), 0);
}

void PanelPicturesTest::cleanup()
{
    if (m_panel)
        QCOMPARE(LxPanelDelete(m_panel), 0);
    m_panel = nullptr;
    m_window.reset();
    m_lists.clear();
}

void PanelPicturesTest::Show(QSize size, int views)
{
    m_window = std::make_unique<PanelHost>();
    m_window->resize(size);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->play->size(), size);
    QCOMPARE(LxPanelCreate(&m_panel, reinterpret_cast<LXHANDLE>(m_window->play->winId()), 16, 16, 0), 0);
    QCOMPARE(LxPanelViewNum(m_panel, views), 0);
}

void PanelPicturesTest::Play(int view, const QString& path, int64_t startMs, int64_t lengthMs)
{
    auto list = std::make_unique<CLxFileDescList>();
    auto* d = new CLxFileDesc(LocalRecordingUri(path, "mp4").c_str());
    d->SetTimeS(TimeOf(startMs));
    d->SetTimeE(TimeOf(startMs + lengthMs));
    list->Add(d);
    QCOMPARE(LxPanelViewOpenFile(m_panel, view, list.get()), 0);
    QCOMPARE(LxPanelSetFilePlayMode(m_panel, view, LXPLAYMODE_SINGLE), 0);
    QCOMPARE(LxPanelViewStart(m_panel, view), 0);
    m_lists.push_back(std::move(list));
}

QRect PanelPicturesTest::PictureRect(int view) const
{
    // The panel is the play widget's child, its views are the panel's children in the order of their numbers,
    // and each view has a one-pixel border around its picture.
    QWidget* play = m_window->play;
    QWidget* panel = play->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    if (!panel)
        return QRect();
    QList<QWidget*> views;
    for (QWidget* v : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (v->isVisible())
            views << v;
    if (view >= views.size())
        return QRect();
    return QRect(panel->mapTo(play, views[view]->geometry().topLeft()), views[view]->size()).adjusted(1, 1, -1, -1);
}

int PanelPicturesTest::ShownNumber(int view) const
{
    const QRect r = PictureRect(view);
    const QImage shot = m_window->play->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    return CameraClip::ReadNumber(reinterpret_cast<const uint32_t*>(shot.constBits()), shot.bytesPerLine() / 4, 0, 0,
                                  shot.width(), shot.height());
}

int PanelPicturesTest::ClockNumber(int view, int64_t startMs) const
{
    CLxTime t;
    if (LxPanelGetPlaybackTime(m_panel, view, t, 1) != 0)
        return -1;
    return static_cast<int>((t.ToEpochMS() - startMs) / kFrameMs);
}

std::vector<Sample> PanelPicturesTest::Watch(int view, int64_t startMs, int ms) const
{
    std::vector<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    // However slow the machine, until three pictures of the player's have been seen.
    const auto timed = [&samples] {
        return std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.clock >= 0; });
    };
    while ((clock.elapsed() < ms || timed() < 3) && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int number = ShownNumber(view);
        const qint64 before = clock.elapsed();
        const int at = ClockNumber(view, startMs);
        const qint64 after = clock.elapsed();
        if (number >= 0 && (samples.empty() || samples.back().number != number))
            samples.push_back({number, at, before, after});
        QTest::qWait(3);
    }
    return samples;
}

void PanelPicturesTest::showsPicturesInOrderAtEverySpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("factor");
    QTest::newRow("1x") << 1 << 1.0;
    QTest::newRow("2x") << 2 << 2.0;
    QTest::newRow("4x") << 4 << 4.0;
    QTest::newRow("8x") << 8 << 8.0;
    QTest::newRow("16x") << 16 << 16.0;
    QTest::newRow("1/2") << -2 << 0.5;
    QTest::newRow("1/4") << -4 << 0.25;
    QTest::newRow("1/8") << -8 << 0.125;
    QTest::newRow("1/16") << -16 << 0.0625;
}

void PanelPicturesTest::showsPicturesInOrderAtEverySpeed()
{
    QFETCH(int, speed);
    QFETCH(double, factor);
    Show(QSize(640, 480), 1);
    QCOMPARE(LxPanelSetSpeed(m_panel, 0, speed), 0);
    const int64_t start = ClipStartMs(10);
    Play(0, m_numbered, start, 40000);
    QTRY_VERIFY(ShownNumber(0) >= 0);
    LXHANDLE player = nullptr;
    QCOMPARE(LxPanelViewGetPlayer(m_panel, 0, &player), 0);
    LxPlayerStats before;
    QCOMPARE(LxPlayerGetStats(player, &before), 0);
    QTRY_VERIFY(ClockNumber(0, start) >= 0);
    const std::vector<Sample> watched = Watch(0, start, 1600);
    LxPlayerStats after;
    QCOMPARE(LxPlayerGetStats(player, &after), 0);
    // A busy machine only makes a view late, never early: the pictures come in order, none before the view's
    // clock reaches it, and the clock runs no faster than the speed. How late a view may fall is a measurement
    // (bench_player), not a test.
    std::vector<Sample> samples;
    for (size_t i = 0; i < watched.size(); ++i) {
        const Sample& now = watched[i];
        if (i > 0)
            QVERIFY2(now.number > watched[i - 1].number,
                     qPrintable(QString("picture %1 after %2").arg(now.number).arg(watched[i - 1].number)));
        // The picture the view shows from the open, before the player's first, has no clock yet.
        if (now.clock < 0)
            continue;
        QVERIFY2(now.number <= now.clock,
                 qPrintable(QString("picture %1 shown at the view's clock %2").arg(now.number).arg(now.clock)));
        samples.push_back(now);
    }
    QVERIFY(samples.size() >= 3);
    // The view may carry up to a second of lateness into the watch and make it up by skipping.
    constexpr int kResyncMs = 1000;
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const double allowed = kFps * factor * (last.after - first.before + kResyncMs) / 1000.0 + 1;
    QVERIFY2(last.clock - first.clock <= allowed, qPrintable(QString("the clock ran %1 pictures in %2 ms (allowed %3)")
                                                                  .arg(last.clock - first.clock)
                                                                  .arg(last.after - first.before)
                                                                  .arg(allowed)));
    QVERIFY2(last.clock > first.clock, "the view's clock stood still");
    // A player that counted no late picture kept to its schedule: its clock against the test's.
    if (after.late != before.late)
        return;
    const double rate = kFps * factor / 1000.0;
    double least = 1e9, most = -1e9;
    for (const Sample& sample : samples) {
        least = qMin(least, sample.after * rate - sample.clock);
        most = qMax(most, sample.before * rate - sample.clock);
    }
    const double drift = 4 + kFps * factor * 0.3;
    QVERIFY2(most - least <= drift,
             qPrintable(QString("the view's clock drifts by %1 pictures (allowed %2)").arg(most - least).arg(drift)));
}

void PanelPicturesTest::seekLandsOnTheTargetPicture_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("bPictures");
    // Another view, opened later, plays the other clip: a decoder made ready for its stream must not serve this one.
    QTest::addColumn<bool>("besideOther");
    QTest::newRow("second picture") << 1 << false << false;
    QTest::newRow("just before a key frame") << 99 << false << false;
    QTest::newRow("a key frame") << 100 << false << false;
    QTest::newRow("inside a group") << 173 << false << false;
    QTest::newRow("near the end") << 949 << false << false;
    QTest::newRow("B-pictures, just before a key frame") << 99 << true << false;
    QTest::newRow("B-pictures, inside a group") << 174 << true << false;
    QTest::newRow("beside B-pictures, just before a key frame") << 99 << false << true;
    QTest::newRow("B-pictures beside others, just before a key frame") << 149 << true << true;
}

void PanelPicturesTest::seekLandsOnTheTargetPicture()
{
    QFETCH(int, picture);
    QFETCH(bool, bPictures);
    QFETCH(bool, besideOther);
    // Two views share the window two by two: each is as large as one view alone.
    Show(besideOther ? QSize(1280, 960) : QSize(640, 480), besideOther ? 2 : 1);
    Play(0, bPictures ? m_numberedB : m_numbered, ClipStartMs(10), 40000);
    QTRY_VERIFY(ShownNumber(0) >= 0);
    if (besideOther) {
        Play(1, bPictures ? m_numbered : m_numberedB, ClipStartMs(10), 40000);
        QTRY_VERIFY(ShownNumber(1) >= 0);
    }
    QCOMPARE(LxPanelPause(m_panel, 0), 0);
    QCOMPARE(LxPanelSeekTime(m_panel, 0, TimeOf(ClipStartMs(10) + picture * kFrameMs), 1), 0);
    QTRY_COMPARE(ShownNumber(0), picture);
    unsigned state = 0;
    QCOMPARE(LxPanelGetState(m_panel, 0, &state), 0);
    QVERIFY(state & LXSTATE_PAUSED);

    // Playing on from there crosses the next key frame, where decoding goes back to one thread: every picture
    // stays whole and in order.
    QCOMPARE(LxPanelResume(m_panel, 0), 0);
    const int nextKey = qMin((picture / kKeyPictures + 1) * kKeyPictures, kLastPicture);
    QElapsedTimer clock;
    clock.start();
    int last = picture;
    while (last < nextKey) {
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString("still at picture %1 after a minute").arg(last)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int number = ShownNumber(0);
        QVERIFY2(number >= last, qPrintable(QString("picture %1 after %2").arg(number).arg(last)));
        last = number;
        QTest::qWait(5);
    }
}

void PanelPicturesTest::drawsViewsWithoutNoise_data()
{
    QTest::addColumn<QSize>("host");
    QTest::addColumn<int>("views");
    QTest::addColumn<QSize>("clip");
    // Odd view widths, and pictures whose decoded lines are padded past their width.
    QTest::newRow("16 views, odd widths") << QSize(1283, 723) << 16 << QSize(320, 240);
    QTest::newRow("16 views, padded lines") << QSize(1285, 725) << 16 << QSize(330, 186);
    QTest::newRow("4 views, padded lines") << QSize(967, 543) << 4 << QSize(330, 186);
    QTest::newRow("one view, odd width") << QSize(641, 361) << 1 << QSize(1280, 720);
}

void PanelPicturesTest::drawsViewsWithoutNoise()
{
    QFETCH(QSize, host);
    QFETCH(int, views);
    QFETCH(QSize, clip);
    const QString path = m_dir.filePath(QString("flat_%1x%2.mp4").arg(clip.width()).arg(clip.height()));
    if (!QFile::exists(path)) {
        CameraClip flat;
        flat.width = clip.width();
        flat.height = clip.height();
        flat.seconds = 2;
        flat.flatY = 110;
        flat.flatU = 80;
        flat.flatV = 180;
        QCOMPARE(flat.Write(path.toStdString()), 0);
    }
    Show(host, views);
    for (int v = 0; v < views; ++v)
        Play(v, path, ClipStartMs(11), 2000);
    for (int v = 0; v < views; ++v) {
        LXHANDLE player = nullptr;
        QCOMPARE(LxPanelViewGetPlayer(m_panel, v, &player), 0);
        LxPlayerStats stats;
        QTRY_VERIFY(LxPlayerGetStats(player, &stats) == 0 && stats.painted > 0);
    }
    const QImage shot = m_window->play->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int v = 0; v < views; ++v) {
        const QRect r = PictureRect(v);
        QVERIFY(r.width() > 8 && r.height() > 8);
        const QRgb flat = shot.pixel(r.center());
        QVERIFY(qRed(flat) > qGreen(flat) + 40);
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const QRgb px = shot.pixel(x, y);
                const int off = qMax(qAbs(qRed(px) - qRed(flat)),
                                     qMax(qAbs(qGreen(px) - qGreen(flat)), qAbs(qBlue(px) - qBlue(flat))));
                if (off > 12)
                    QFAIL(qPrintable(QString("view %1 (%2 wide): column %3 of its picture is off by %4")
                                         .arg(v)
                                         .arg(r.width())
                                         .arg(x - r.left())
                                         .arg(off)));
            }
    }
}

QTEST_MAIN(PanelPicturesTest)
#include "tst_PanelPictures.moc"
