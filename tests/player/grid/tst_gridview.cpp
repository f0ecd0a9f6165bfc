#include "CLxFileDescList.h"
#include "GridPlayerCalls.h"
#include "GridView.h"
#include "INeltaDataPanelGrid.h"
#include "LxPlayer.h"
#include "StreamAddressMask.h"
#include "VideoEditPanel.h"
#include "VideoPanelGrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace INFRA;

namespace
{

const QColor kBackground(51, 51, 51);
const QColor kSplitter(25, 26, 30);

// Counts the frames the engine reports drawn and hands each one to the cell, as a player opener does.
std::atomic<int> g_drawn{0};
int OnDrawn(void* context, unsigned code, void*, void*, void*)
{
    if (code == LXEVENT_FRAME_DRAWN) {
        ++g_drawn;
        static_cast<VideoPanelGrid*>(context)->OnFrameDrawn();
    }
    return 0;
}

// Whether the drawn count stands still for a while once what was under way when the player stopped has come
// in; false when it keeps moving.
bool DrawingSettles()
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer still;
    still.start();
    int last = g_drawn;
    while (clock.elapsed() < 30000) {
        QTest::qWait(50);
        if (g_drawn != last) {
            last = g_drawn;
            still.restart();
        } else if (still.elapsed() >= 400) {
            return true;
        }
    }
    return false;
}

int CountOnly(void*, unsigned, void*, void*, void*)
{
    return 0;
}

// What the recording call table saw, in order.
QStringList g_calls;
int RecState(LXHANDLE, unsigned* state)
{
    g_calls << "state";
    *state = 0;
    return 0;
}
int RecRefresh(LXHANDLE, LXHANDLE, int)
{
    g_calls << "refresh";
    return 0;
}
int RecStop(LXHANDLE)
{
    g_calls << "stop";
    return 0;
}
int RecClose(LXHANDLE)
{
    g_calls << "close";
    return 0;
}
int RecDetach(LXHANDLE, void* context, LxCallbackFn)
{
    g_calls << QStringLiteral("detach pair %1").arg(quintptr(context));
    return 0;
}
int RecDetachObject(LXHANDLE, CLxObject* receiver, LxSignalProc)
{
    g_calls << QStringLiteral("detach callback %1").arg(static_cast<ILxCallback*>(receiver)->GetContext() ? 1 : 2);
    return 0;
}
int RecDelete(LXHANDLE)
{
    g_calls << "delete";
    return 0;
}

// Counts the pixels of a rectangle that have none of the given colours, and the distinct colours among them.
struct Pixels {
    int foreign = 0;
    int colours = 0;
};
Pixels Scan(const QImage& image, const QRect& r, const QList<QColor>& known)
{
    Pixels p;
    QSet<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = image.pixel(x, y) | 0xff000000u;
            bool isKnown = false;
            for (const QColor& c : known)
                isKnown = isKnown || c.rgb() == px;
            if (!isKnown) {
                ++p.foreign;
                seen.insert(px);
            }
        }
    p.colours = seen.size();
    return p;
}

} // namespace

// The cell's view and its player: overlay, video-lost picture, frame timeout, refresh and close,
// with the media engine playing a demo recording.
class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void overlayLineCountFollowsHeight_data();
    void overlayLineCountFollowsHeight();
    void overlayTextsMaskThePassword_data();
    void overlayTextsMaskThePassword();
    void overlayKeysHaveEnglishTexts();
    void viewWithoutPlayerPaintsNothing();
    void playerWithoutRecordShowsVideoLost();
    void frameTimeoutLetsTheViewPaint();
    void pausedPlayerIsRefreshedEveryTick();
    void closePlayerDetachesWhatWasAttached_data();
    void closePlayerDetachesWhatWasAttached();
    void closePlayerTakesTheEnginePlayerDown();
    void playingViewPaintsDecodedPictures();
    void mergedGridPlaysInItsBigCell();

private:
    VideoPanelGrid* MakeCell(int panes, QSize size);
    LXHANDLE StartPlayer(VideoPanelGrid* cell, bool start);
    INeltaDataPanelGrid* Record(unsigned stream, const char* url, const char* password);

    QTemporaryDir m_dir;
    QString m_clip;
    std::unique_ptr<QWidget> m_window;
    VideoEditPanel* m_panel = nullptr;
};

void TestGridView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QResource::registerResource(QStringLiteral(NELTA_RESOURCE_STAGE "/neltares.xdll")));
    QVERIFY(!GridView::VideoLostPicture().isNull());
    QProcess demo;
    demo.start(QStringLiteral(NELTA_DEMO_GEN), {"--out", m_dir.path()});
    QVERIFY(demo.waitForFinished(60000));
    QCOMPARE(demo.exitCode(), 0);
    m_clip = m_dir.filePath("demo/sample_main.mp4");
    QVERIFY(QFile::exists(m_clip));
}

void TestGridView::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 320);
    m_panel = new VideoEditPanel(m_window.get());
    m_panel->setGeometry(0, 0, 300, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    g_drawn = 0;
    g_calls.clear();
}

void TestGridView::cleanup()
{
    GridPlayer() = EnginePlayerCalls();
    m_window.reset();
}

VideoPanelGrid* TestGridView::MakeCell(int panes, QSize size)
{
    m_panel->resize(size);
    m_panel->Layout() = LayoutPresets.at(panes);
    m_panel->UpdateGrids();
    return m_panel->Grids().at(0);
}

LXHANDLE TestGridView::StartPlayer(VideoPanelGrid* cell, bool start)
{
    LXHANDLE player = nullptr;
    if (LxPlayerCreate(&player, reinterpret_cast<LXHANDLE>(cell->View()->winId()), nullptr) != 0)
        return nullptr;
    cell->m_player = player;
    cell->m_drawCallback1 = new ILxCallback(cell, &OnDrawn);
    LxPlayerAttachDraw(player, cell->m_drawCallback1, &ILxCallback::OnSignal);
    if (!start)
        return player;
    CLxFileDescList files;
    const std::string uri = "filer://local/type=rec&format=mp4&filename=" + m_clip.toLocal8Bit().toStdString();
    files.Add(new CLxFileDesc(uri.c_str()));
    if (LxPlayerOpenFile(player, &files) != 0 || LxPlayerStart(player) != 0)
        return nullptr;
    cell->videoActive = true;
    return player;
}

INeltaDataPanelGrid* TestGridView::Record(unsigned stream, const char* url, const char* password)
{
    INeltaDataPanelGrid* data = INeltaDataPanelGrid::CreateObject();
    data->SetDevID(12);
    data->SetChannel(3);
    data->SetStream(stream);
    data->StreamURL() = url;
    data->StreamPwd() = password;
    return data;
}

void TestGridView::overlayLineCountFollowsHeight_data()
{
    const int fh = QFontMetrics([] {
                       QFont f;
                       f.setPixelSize(12);
                       f.setWeight(75);
                       return f;
                   }())
                       .height();
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");
    QTest::newRow("3fh+4: two lines, centred") << 3 * fh + 4 << 2 << (3 * fh + 4 - 3 - 2 * fh) / 2;
    QTest::newRow("3fh+5: three lines at the top") << 3 * fh + 5 << 3 << 0;
    QTest::newRow("tall") << 200 << 3 << (200 - 6 - 3 * fh) / 2;
    QTest::newRow("too short even for two") << fh << 2 << (fh - 3 - 2 * fh) / 2;
}

void TestGridView::overlayLineCountFollowsHeight()
{
    QFETCH(int, height);
    QFETCH(int, lines);
    QFETCH(int, top);
    // a one-pane panel: the view is the panel less the 1-pixel frame
    VideoPanelGrid* cell = MakeCell(1, QSize(400, height + 2));
    QCOMPARE(cell->View()->height(), height);
    // a handle the engine does not know: the view only asks whether there is one
    cell->m_player = reinterpret_cast<LXHANDLE>(quintptr(1));
    cell->m_data = Record(1, "rtsp://127.0.0.1:554/ch3", "");
    const GridView::Overlay overlay = cell->View()->OverlayLines();
    QCOMPARE(overlay.lines.size(), lines);
    QCOMPARE(overlay.boxes.front().top(), top);
    const int fh = overlay.boxes.front().height() - 1;
    for (size_t i = 1; i < overlay.boxes.size(); ++i)
        QCOMPARE(overlay.boxes[i].top(), overlay.boxes[i - 1].top() + fh + 3);
    QCOMPARE(overlay.boxes.front().left(), 5);

    // the painted text lies in the boxes: the third box holds text only when there are three lines
    if (top < 0)
        return;
    const QImage shot = cell->View()->grab().toImage();
    const QColor text(128, 170, 128);
    auto hasText = [&](int y0, int y1) {
        for (int y = qMax(0, y0); y <= qMin(shot.height() - 1, y1); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAbs(QColor(shot.pixel(x, y)).green() - text.green()) < 30 &&
                    QColor(shot.pixel(x, y)).green() > QColor(shot.pixel(x, y)).red() + 20)
                    return true;
        return false;
    };
    QVERIFY(hasText(overlay.boxes[0].top(), overlay.boxes[0].bottom()));
    QVERIFY(hasText(overlay.boxes[1].top(), overlay.boxes[1].bottom()));
    const int thirdTop = overlay.boxes[1].bottom() + 3;
    QCOMPARE(hasText(thirdTop, thirdTop + fh), lines == 3);
}

void TestGridView::overlayTextsMaskThePassword_data()
{
    QTest::addColumn<unsigned>("stream");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("shownUrl");
    const QString main = "K0433_Device: 12\tK0478_Channel: 3,K0435_MainStream";
    const QString sub = "K0433_Device: 12\tK0478_Channel: 3,K0436_SubStream";
    QTest::newRow("credentials") << 1u << QByteArray("rtsp://admin:secret@127.0.0.1:554/ch3") << QByteArray("secret")
                                 << main << "rtsp://admin:***@127.0.0.1:554/ch3";
    QTest::newRow("no password") << 2u << QByteArray("rtsp://127.0.0.1:554/ch3") << QByteArray() << sub
                                 << "rtsp://127.0.0.1:554/ch3";
    QTest::newRow("stream 0") << 0u << QByteArray("rtsp://127.0.0.1/x") << QByteArray() << sub << "rtsp://127.0.0.1/x";
    // the record names no password, the address still carries one
    QTest::newRow("unnamed password") << 1u << QByteArray("rtsp://admin:secret@127.0.0.1/ch3") << QByteArray() << main
                                      << "rtsp://admin:***@127.0.0.1/ch3";
    QTest::newRow("password in the path too") << 1u << QByteArray("rtsp://admin:secret@127.0.0.1/secret")
                                              << QByteArray("secret") << main << "rtsp://admin:***@127.0.0.1/secret";
    QTest::newRow("percent-encoded") << 1u << QByteArray("rtsp://admin:p%40ss@127.0.0.1/ch3") << QByteArray("p@ss")
                                     << main << "rtsp://admin:***@127.0.0.1/ch3";
    QTest::newRow("raw @ in it") << 1u << QByteArray("rtsp://admin:p@ss@127.0.0.1/ch3") << QByteArray("p@ss") << main
                                 << "rtsp://admin:***@127.0.0.1/ch3";
    QTest::newRow("slash in it") << 1u << QByteArray("rtsp://admin:pa/ss@127.0.0.1/ch3") << QByteArray("pa/ss") << main
                                 << "rtsp://admin:***@127.0.0.1/ch3";
    QTest::newRow("space in it") << 1u << QByteArray("rtsp://admin:my pass@127.0.0.1/ch3") << QByteArray("my pass")
                                 << main << "rtsp://admin:***@127.0.0.1/ch3";
    QTest::newRow("no scheme") << 1u << QByteArray("admin:secret@127.0.0.1:554") << QByteArray("secret") << main
                               << "admin:***@127.0.0.1:554";
    QTest::newRow("empty user") << 1u << QByteArray("rtsp://:secret@[::1]:554/ch3") << QByteArray("secret") << main
                                << "rtsp://:***@[::1]:554/ch3";
}

void TestGridView::overlayTextsMaskThePassword()
{
    QFETCH(unsigned, stream);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, password);
    QFETCH(QString, firstLine);
    QFETCH(QString, shownUrl);
    VideoPanelGrid* cell = MakeCell(1, QSize(1600, 200));
    // a handle the engine does not know: the view only asks whether there is one
    cell->m_player = reinterpret_cast<LXHANDLE>(quintptr(1));
    cell->m_data = Record(stream, url.constData(), password.constData());
    cell->m_errorCode = -5;
    // an engine's error text quoting the address must not give the password away either
    cell->m_errorText = ("cannot open " + url).constData();
    const GridView::Overlay overlay = cell->View()->OverlayLines();
    QCOMPARE(overlay.lines.size(), 3);
    QCOMPARE(overlay.lines.at(0), firstLine);
    QCOMPARE(overlay.lines.at(1), "K0074_ErrorCode: -5,cannot open " + shownUrl);
    QCOMPARE(overlay.lines.at(2), shownUrl);
    QCOMPARE(MaskStreamPassword(QString::fromLatin1(url), QString::fromLatin1(password)), shownUrl);
}

void TestGridView::overlayKeysHaveEnglishTexts()
{
    QFile ts(QStringLiteral(NELTA_SOURCE_DIR "/resources/player/languages/grid_English.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QString context, source;
    QSet<QString> done;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == "QObject" &&
                 !xml.readElementText().trimmed().isEmpty())
            done << source;
    }
    for (const char* key : {"K0433_Device", "K0478_Channel", "K0435_MainStream", "K0436_SubStream", "K0074_ErrorCode"})
        QVERIFY2(done.contains(key), key);
}

void TestGridView::viewWithoutPlayerPaintsNothing()
{
    VideoPanelGrid* cell = MakeCell(1, QSize(300, 300));
    cell->m_data = Record(1, "rtsp://127.0.0.1/x", "");
    QVERIFY(cell->View()->OverlayLines().lines.isEmpty());
    const QImage shot = cell->grab().toImage();
    // the cell's fill shows through, save for its number drawn upward from the centre
    QCOMPARE(Scan(shot, QRect(1, 1, 298, 120), {kBackground}).foreign, 0);
    QCOMPARE(Scan(shot, QRect(1, 160, 298, 139), {kBackground}).foreign, 0);
}

void TestGridView::playerWithoutRecordShowsVideoLost()
{
    VideoPanelGrid* cell = MakeCell(1, QSize(301, 241));
    QVERIFY(StartPlayer(cell, false));
    const QImage shot = cell->grab().toImage();
    // what the picture gives on the cell's background, centred in the 299 x 239 view
    const QImage& picture = GridView::VideoLostPicture();
    QImage expected(cell->size(), QImage::Format_ARGB32);
    expected.fill(kBackground);
    QPainter painter(&expected);
    const QRect view = cell->View()->geometry();
    const QPoint at = view.center() - QPoint(picture.width() / 2, picture.height() / 2);
    QCOMPARE(at, QPoint(70, 60));
    painter.drawImage(at, picture);
    painter.end();
    const QRect area(at, picture.size());
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a(shot.pixel(x, y)), b(expected.pixel(x, y));
            differing +=
                qAbs(a.red() - b.red()) > 2 || qAbs(a.green() - b.green()) > 2 || qAbs(a.blue() - b.blue()) > 2;
        }
    QCOMPARE(differing, 0);
    // and nothing beside it
    QCOMPARE(Scan(shot, QRect(1, 1, 298, at.y() - 1), {kBackground}).foreign, 0);
}

void TestGridView::frameTimeoutLetsTheViewPaint()
{
    VideoPanelGrid* cell = MakeCell(4, QSize(300, 300));
    quint64 now = 1000;
    cell->frameTimeout.SetClock([&now] { return now; });
    cell->videoActive = true;
    cell->OnFrameDrawn();
    m_panel->OnTimer();
    // frames arrive: the view keeps its own painting off
    QVERIFY(!cell->View()->OwnPainting());
    QVERIFY(cell->videoActive);
    now += 299;
    m_panel->OnTimer();
    QVERIFY(!cell->View()->OwnPainting());
    QVERIFY(cell->videoActive);
    now += 1;
    m_panel->OnTimer();
    QVERIFY(cell->View()->OwnPainting());
    QVERIFY(!cell->videoActive);
    // a new frame switches it off again on the next tick
    cell->OnFrameDrawn();
    m_panel->OnTimer();
    QVERIFY(!cell->View()->OwnPainting());
    // cells beyond the layout are left alone
    m_panel->Layout() = LayoutPresets.at(1);
    m_panel->UpdateGrids();
    VideoPanelGrid* spare = m_panel->Grids().at(1);
    spare->frameTimeout.SetClock([&now] { return now; });
    spare->OnFrameDrawn();
    spare->View()->SetOwnPainting(true);
    m_panel->OnTimer();
    QVERIFY(spare->View()->OwnPainting());
}

void TestGridView::pausedPlayerIsRefreshedEveryTick()
{
    VideoPanelGrid* cell = MakeCell(4, QSize(320, 240));
    LXHANDLE player = StartPlayer(cell, true);
    QVERIFY(player);
    QTRY_VERIFY_WITH_TIMEOUT(g_drawn > 5, 10000);
    QCOMPARE(LxPlayerPause(player), 0);
    unsigned state = 0;
    LxPlayerGetState(player, &state);
    QVERIFY(state & 0x40);
    QVERIFY(DrawingSettles());
    // the frame timeout has not run out on this clock, yet the paused player is drawn again on each tick
    quint64 now = 1000;
    cell->frameTimeout.SetClock([&now] { return now; });
    cell->OnFrameDrawn();
    for (int tick = 1; tick <= 3; ++tick) {
        const int before = g_drawn;
        m_panel->OnTimer();
        QVERIFY(cell->View()->OwnPainting());
        QTRY_VERIFY_WITH_TIMEOUT(g_drawn > before, 5000);
    }
    // running again: no refresh from the ticks
    GridPlayer().refresh = &RecRefresh;
    QCOMPARE(LxPlayerResume(player), 0);
    m_panel->OnTimer();
    QVERIFY(!g_calls.contains("refresh"));
}

void TestGridView::closePlayerDetachesWhatWasAttached_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("pair");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("none") << false << false << false << QStringList{"stop", "close", "delete"};
    QTest::newRow("all three") << true << true << true
                               << QStringList{
                                      "stop",  "close", "detach callback 1", "detach pair 7", "detach callback 2",
                                      "delete"};
    QTest::newRow("second only") << false << false << true
                                 << QStringList{"stop", "close", "detach callback 2", "delete"};
    QTest::newRow("pair only") << false << true << false << QStringList{"stop", "close", "detach pair 7", "delete"};
}

void TestGridView::closePlayerDetachesWhatWasAttached()
{
    QFETCH(bool, first);
    QFETCH(bool, pair);
    QFETCH(bool, second);
    QFETCH(QStringList, calls);
    GridPlayer() = {&RecState, &RecRefresh, &RecStop, &RecClose, &RecDetach, &RecDetachObject, &RecDelete};
    VideoPanelGrid* cell = MakeCell(4, QSize(300, 300));
    // without a player nothing is called
    QCOMPARE(cell->ClosePlayer(), 0);
    QVERIFY(g_calls.isEmpty());
    cell->m_player = reinterpret_cast<LXHANDLE>(quintptr(0x1234));
    if (first)
        cell->m_drawCallback1 = new ILxCallback(cell, &CountOnly);
    if (second)
        cell->m_drawCallback2 = new ILxCallback(nullptr, &CountOnly);
    // a context without a function (or the reverse) is no registration
    cell->m_drawContext = reinterpret_cast<void*>(quintptr(7));
    cell->m_drawFunction = pair ? &CountOnly : nullptr;
    cell->videoActive = true;
    cell->m_sourceText = "rtsp://127.0.0.1/x";
    cell->View()->SetOwnPainting(false);
    QCOMPARE(cell->ClosePlayer(), 0);
    QCOMPARE(g_calls, calls);
    QCOMPARE(cell->m_player, nullptr);
    QVERIFY(!cell->videoActive);
    QVERIFY(cell->m_sourceText.empty());
    QVERIFY(cell->View()->OwnPainting());
    // the callbacks stay the cell's
    QCOMPARE(cell->m_drawCallback1 != nullptr, first);
    QCOMPARE(cell->m_drawCallback2 != nullptr, second);
    g_calls.clear();
    QCOMPARE(cell->ClosePlayer(), 0);
    QVERIFY(g_calls.isEmpty());
}

void TestGridView::closePlayerTakesTheEnginePlayerDown()
{
    VideoPanelGrid* cell = MakeCell(4, QSize(300, 300));
    LXHANDLE player = StartPlayer(cell, true);
    QVERIFY(player);
    cell->m_drawContext = cell;
    cell->m_drawFunction = &CountOnly;
    QCOMPARE(LxPlayerAttachDraw(player, cell->m_drawContext, cell->m_drawFunction), 0);
    QTRY_VERIFY_WITH_TIMEOUT(g_drawn > 2, 10000);
    cell->ClosePlayer();
    unsigned state = 0;
    QCOMPARE(LxPlayerGetState(player, &state), LXERR_ARG);
    QVERIFY(DrawingSettles());
    QVERIFY(cell->m_drawCallback1);
    // the view shows what it paints itself again: no player, so nothing
    QVERIFY(cell->View()->OwnPainting());
    QVERIFY(!cell->videoActive);
}

void TestGridView::playingViewPaintsDecodedPictures()
{
    VideoPanelGrid* cell = MakeCell(1, QSize(322, 242));
    QVERIFY(StartPlayer(cell, true));
    QTRY_VERIFY_WITH_TIMEOUT(g_drawn > 5, 10000);
    const QRect view = cell->View()->geometry();
    QCOMPARE(view, QRect(1, 1, 320, 240));
    const QImage first = m_panel->grab().toImage();
    const Pixels picture = Scan(first, view, {kBackground, kSplitter});
    // every pixel of the view is the engine's, in many colours
    QCOMPARE(picture.foreign, view.width() * view.height());
    QVERIFY2(picture.colours > 50, QByteArray::number(picture.colours));
    // and the picture moves
    const int seen = g_drawn;
    QTRY_VERIFY(g_drawn > seen + 10);
    const QImage later = m_panel->grab().toImage();
    QVERIFY(later.copy(view) != first.copy(view));
    // the frame around the view is the cell's own
    QCOMPARE(Scan(first, QRect(0, 0, 322, 1), {kSplitter}).foreign, 0);
    QCOMPARE(Scan(first, QRect(0, 0, 1, 242), {kSplitter}).foreign, 0);
}

void TestGridView::mergedGridPlaysInItsBigCell()
{
    m_panel->Layout() = LayoutPresets.at(9);
    m_panel->UpdateGrids();
    m_panel->SelectionFrame()->setGeometry(10, 10, 150, 150);
    m_panel->OnGridMerge();
    QCOMPARE(m_panel->LayoutCellCount(), 6);
    VideoPanelGrid* big = m_panel->Grids().at(0);
    QCOMPARE(big->geometry(), QRect(0, 0, 200, 200));
    QVERIFY(StartPlayer(big, true));
    QTRY_VERIFY_WITH_TIMEOUT(g_drawn > 5, 10000);
    const QImage shot = m_panel->grab().toImage();
    const QRect view(1, 1, 198, 198);
    QCOMPARE(big->View()->geometry(), view);
    // the decoded picture fills the big cell's view and nothing else
    const Pixels inside = Scan(shot, view, {kBackground, kSplitter});
    QCOMPARE(inside.foreign, view.width() * view.height());
    QVERIFY2(inside.colours > 50, QByteArray::number(inside.colours));
    auto outsideIsPlain = [&](const QRect& r) {
        // background, splitter lines and the cell number's white text (anti-aliased grey edges too)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(shot.pixel(x, y));
                if (c != kBackground && c != kSplitter && !(c.red() == c.green() && c.green() == c.blue()))
                    return false;
            }
        return true;
    };
    QVERIFY(outsideIsPlain(QRect(200, 0, 100, 300)));
    QVERIFY(outsideIsPlain(QRect(0, 200, 200, 100)));
    // splitter lines: the big cell's left and top border, the lines between the right-hand cells
    QCOMPARE(QColor(shot.pixel(0, 100)), kSplitter);
    QCOMPARE(QColor(shot.pixel(100, 0)), kSplitter);
    QCOMPARE(QColor(shot.pixel(200, 100)), kSplitter);
    QCOMPARE(QColor(shot.pixel(230, 100)), kSplitter);
    QCOMPARE(QColor(shot.pixel(100, 200)), kSplitter);
    QCOMPARE(QColor(shot.pixel(230, 50)), kBackground);
    // the right-hand cells are numbered 2 and 3 in edit mode: white text from their centre points
    auto whiteNear = [&](const QPoint& p) {
        for (int y = p.y() - 12; y <= p.y(); ++y)
            for (int x = p.x(); x <= p.x() + 16; ++x)
                if (qGray(shot.pixel(x, y)) > 200)
                    return true;
        return false;
    };
    QVERIFY(whiteNear(QPoint(250, 50)));
    QVERIFY(whiteNear(QPoint(250, 150)));
    QCOMPARE(m_panel->Grids().at(1)->m_index, 1);
    QCOMPARE(m_panel->Grids().at(1)->geometry(), QRect(200, 0, 100, 100));
}

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
