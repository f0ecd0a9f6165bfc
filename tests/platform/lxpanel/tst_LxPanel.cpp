#include "CLxFileDescList.h"
#include "CLxString.h"
#include "LayoutChangeRows.h"
#include "LxPanel.h"
#include "PanelHost.h"
#include "PlayerTestSupport.h"
#include "ReconnectPolicy.h"
#include "TestClip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using HostWindow = PanelHost;

class LxPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensSixteenViews();
    void clicksReachTheWindow();
    void layoutChangeKeepsSelectionShown_data();
    void layoutChangeKeepsSelectionShown();
    void walksFilesInPlayMode_data();
    void walksFilesInPlayMode();
    void seeksByFileAndTime();
    void reportsStreamLogin();
    void viewSaysWhyItsStreamIsAway();
    void stopsAStreamStuckInItsOpen();
    void refusesBadCalls();

private:
    CLxFileDescList* Files(const QStringList& paths);
    LXHANDLE Player(int view);
    // side: views per row of the layout shown.
    void Click(int view, Qt::MouseButton button, int side = 2);

    QTemporaryDir m_dir;
    QString m_short; // 3 s, 08:00
    QString m_long;  // 10 s, 09:00
    std::unique_ptr<HostWindow> m_window;
    LXHANDLE m_panel = nullptr;
    std::unique_ptr<EventLog> m_events;
    std::vector<std::unique_ptr<CLxFileDescList>> m_lists;
};

void LxPanelTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_short = m_dir.filePath("short.mp4");
    m_long = m_dir.filePath("long.orv");
    TestClip clip;
    clip.width = 640;
    clip.height = 360;
    clip.startMs = ClipStartMs(8);
    QCOMPARE(clip.Write(m_short.toStdString()), 0);
    clip.seconds = 10;
    clip.container = "orv";
    clip.startMs = ClipStartMs(9);
    QCOMPARE(clip.Write(m_long.toStdString()), 0);
}

void LxPanelTest::init()
{
    m_window = std::make_unique<HostWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(LxPanelCreate(&m_panel, reinterpret_cast<LXHANDLE>(m_window->play->winId()), 16, 16, 0), 0);
    QCOMPARE(LxPanelCallback(m_panel, nullptr, nullptr), 0);
    m_events = std::make_unique<EventLog>();
}

void LxPanelTest::cleanup()
{
    QCOMPARE(LxPanelDelete(m_panel), 0);
    m_panel = nullptr;
    m_window.reset();
    m_lists.clear();
}

CLxFileDescList* LxPanelTest::Files(const QStringList& paths)
{
    auto list = std::make_unique<CLxFileDescList>();
    for (const QString& path : paths) {
        auto* d = new CLxFileDesc(LocalRecordingUri(path, path.endsWith("orv") ? "orv" : "mp4").c_str());
        const int64_t start = ClipStartMs(path.endsWith("orv") ? 9 : 8);
        d->SetTimeS(TimeOf(start));
        d->SetTimeE(TimeOf(start + (path.endsWith("orv") ? 10000 : 3000)));
        list->Add(d);
    }
    m_lists.push_back(std::move(list));
    return m_lists.back().get();
}

LXHANDLE LxPanelTest::Player(int view)
{
    LXHANDLE player = nullptr;
    LxPanelViewGetPlayer(m_panel, view, &player);
    return player;
}

void LxPanelTest::Click(int view, Qt::MouseButton button, int side)
{
    QWidget* play = m_window->play;
    QPoint at((view % side) * play->width() / side + play->width() / side / 2,
              (view / side) * play->height() / side + play->height() / side / 2);
    QWidget* target = play->childAt(at);
    QVERIFY(target);
    QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(play, at));
}

void LxPanelTest::opensSixteenViews()
{
    QCOMPARE(LxPanelViewNum(m_panel, 16), 0);
    for (int v = 0; v < 16; ++v) {
        CLxFileDescList* files = Files({m_short});
        QCOMPARE(LxPanelViewOpenFile(m_panel, v, files), 0);
        QCOMPARE(LxPanelSetFilePlayMode(m_panel, v, LXPLAYMODE_SINGLE), 0);
        QCOMPARE(LxPanelAttachStream(m_panel, v, m_events.get(), &EventLog::OnSignal), 0);
        QCOMPARE(LxPanelViewStart(m_panel, v), 0);
        QCOMPARE(LxPanelSeekFile(m_panel, v, files->GetHead()), 0);
    }
    for (int v = 0; v < 16; ++v) {
        unsigned state = 0;
        QCOMPARE(LxPanelGetState(m_panel, v, &state), 0);
        QVERIFY(state & LXSTATE_OPEN);
    }
    // Each view reports its file at least once (again when the seek came after its first picture).
    QTRY_VERIFY_WITH_TIMEOUT(m_events->Count(LXEVENT_FILE_CHANGED) >= 16, 5000);
    for (int v = 0; v < 16; ++v) {
        LxPlayerStats stats;
        QTRY_VERIFY(LxPlayerGetStats(Player(v), &stats) == 0 && stats.painted > 0);
    }
    for (int v = 0; v < 16; ++v) {
        unsigned state = 0;
        QTRY_VERIFY_WITH_TIMEOUT(LxPanelGetState(m_panel, v, &state) == 0 && (state & LXSTATE_END), 10000);
        QCOMPARE(state & LXSTATE_OPEN, LXSTATE_OPEN);
    }
    std::vector<void*> senders = m_events->Senders();
    for (int v = 0; v < 16; ++v)
        QVERIFY(std::find(senders.begin(), senders.end(), Player(v)) != senders.end());
}

void LxPanelTest::clicksReachTheWindow()
{
    QCOMPARE(LxPanelViewNum(m_panel, 4), 0);
    QSignalSpy left(m_window.get(), &HostWindow::onViewSel);
    QSignalSpy right(m_window.get(), &HostWindow::onRightViewSel);
    Click(3, Qt::LeftButton);
    QCOMPARE(left.count(), 1);
    QCOMPARE(left.at(0).at(0).toInt(), 3);
    QCOMPARE(LxPanelGetSelectView(m_panel), 3);

    Click(1, Qt::RightButton);
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.at(0).at(0).toInt(), 1);
    QVERIFY(m_window->play->rect().contains(m_window->play->mapFromGlobal(right.at(0).at(1).toPoint())));
    QCOMPARE(LxPanelGetSelectView(m_panel), 3);
    QCOMPARE(LxPanelEnableRightClickSelectView(m_panel, -1, 1), 0);
    Click(2, Qt::RightButton);
    QCOMPARE(LxPanelGetSelectView(m_panel), 2);
}

void LxPanelTest::layoutChangeKeepsSelectionShown_data()
{
    AddLayoutChangeRows();
}

// Fewer views that leave the selected one off screen select the first, and the window hears it as a click.
void LxPanelTest::layoutChangeKeepsSelectionShown()
{
    QFETCH(int, from);
    QFETCH(int, selected);
    QFETCH(int, to);
    QCOMPARE(LxPanelViewNum(m_panel, from), 0);
    Click(selected, Qt::LeftButton, int(std::lround(std::sqrt(from))));
    QCOMPARE(LxPanelGetSelectView(m_panel), selected);
    QSignalSpy left(m_window.get(), &HostWindow::onViewSel);
    QCOMPARE(LxPanelViewNum(m_panel, to), 0);
    const bool hidden = selected >= to;
    QCOMPARE(LxPanelGetSelectView(m_panel), hidden ? 0 : selected);
    QCOMPARE(left.count(), hidden ? 1 : 0);
    if (hidden)
        QCOMPARE(left.at(0).at(0).toInt(), 0);
}

void LxPanelTest::walksFilesInPlayMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("files");
    QTest::newRow("single") << LXPLAYMODE_SINGLE << 1;
    QTest::newRow("list") << LXPLAYMODE_LIST << 2;
}

void LxPanelTest::walksFilesInPlayMode()
{
    QFETCH(int, mode);
    QFETCH(int, files);
    const QString second = m_dir.filePath("second.mp4");
    QFile::remove(second);
    QVERIFY(QFile::copy(m_short, second));
    CLxFileDescList* list = Files({m_short, second});
    QCOMPARE(LxPanelViewOpenFile(m_panel, 0, list), 0);
    QCOMPARE(LxPanelSetFilePlayMode(m_panel, 0, mode), 0);
    QCOMPARE(LxPanelAttachStream(m_panel, 0, m_events.get(), &EventLog::OnSignal), 0);
    QCOMPARE(LxPanelSetSpeed(m_panel, 0, 8), 0);
    QCOMPARE(LxPanelViewStart(m_panel, 0), 0);
    unsigned state = 0;
    QTRY_VERIFY_WITH_TIMEOUT(LxPanelGetState(m_panel, 0, &state) == 0 && (state & LXSTATE_END), 10000);
    QCOMPARE(m_events->Count(LXEVENT_FILE_CHANGED), files);

    // A view at its end plays again from a seek (the list's last file was closed already).
    QCOMPARE(LxPanelPause(m_panel, 0), 0);
    const int64_t target = ClipStartMs(8) + 1000;
    QCOMPARE(LxPanelSeekTime(m_panel, 0, TimeOf(target), 1), 0);
    CLxTime at;
    QTRY_VERIFY(LxPanelGetPlaybackTime(m_panel, 0, at, 1) == 0 && qAbs(at.ToEpochMS() - target) <= 40);
    QCOMPARE(LxPanelGetState(m_panel, 0, &state), 0);
    QCOMPARE(state, LXSTATE_OPEN | LXSTATE_PAUSED);
}

void LxPanelTest::seeksByFileAndTime()
{
    CLxFileDescList* list = Files({m_short, m_long});
    QCOMPARE(LxPanelViewOpenFile(m_panel, 0, list), 0);
    QCOMPARE(LxPanelAttachStream(m_panel, 0, m_events.get(), &EventLog::OnSignal), 0);
    QCOMPARE(LxPanelViewStart(m_panel, 0), 0);
    QCOMPARE(LxPanelSeekFile(m_panel, 0, list->GetNext(list->GetHead())), 0);
    QTRY_VERIFY(!m_events->Files().empty() && m_events->Files().back() == LocalRecordingUri(m_long, "orv"));
    QCOMPARE(LxPanelPause(m_panel, 0), 0);
    const int64_t target = ClipStartMs(9) + 7200;
    QCOMPARE(LxPanelSeekTime(m_panel, 0, TimeOf(target), 1), 0);
    CLxTime at;
    QTRY_VERIFY(LxPanelGetPlaybackTime(m_panel, 0, at, 1) == 0 && qAbs(at.ToEpochMS() - target) <= 40);
    unsigned state = 0;
    QCOMPARE(LxPanelGetState(m_panel, 0, &state), 0);
    QCOMPARE(state, LXSTATE_OPEN | LXSTATE_PAUSED);

    CLxString written;
    std::string url = "filew://local/type=pic&format=jpg&pathname=" + m_dir.filePath("shots").toStdString() + "/";
    QCOMPARE(LxPanelSnapshot(m_panel, 0, 0, url.c_str(), &written, LXPICTURE_JPG), 0);
    QImage shot(QString::fromLocal8Bit(written.GetBuffer()));
    QCOMPARE(shot.size(), QSize(640, 360));
    QCOMPARE(TestClip::SecondOfGrey(qGray(shot.pixel(60, 60)), 10), 7);

    QCOMPARE(LxPanelViewStop(m_panel, 0), 0);
    QCOMPARE(LxPanelViewClose(m_panel, 0), 0);
    QCOMPARE(LxPanelGetState(m_panel, 0, &state), 0);
    QCOMPARE(state, 0u);
}

void LxPanelTest::reportsStreamLogin()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const std::string url = "rtsp://user:secret@127.0.0.1:" + std::to_string(port) + "/mode=real&idc=1&ids=1";
    QCOMPARE(LxPanelViewOpen(m_panel, 2, url.c_str()), 0);
    QCOMPARE(LxPanelAttachStream(m_panel, 2, m_events.get(), &EventLog::OnSignal), 0);
    QCOMPARE(LxPanelViewStart(m_panel, 2), 0);
    // Nothing listens: the view is tried again by itself, and its events say why it is away.
    QTRY_VERIFY_WITH_TIMEOUT(m_events->Count(LXEVENT_STREAM_LOST) >= 2, 20000);
    QCOMPARE(m_events->Count(LXEVENT_LOGIN_RESULT), 0);
    QCOMPARE(m_events->Senders().at(0), Player(2));
    for (const EventLog::Loss& loss : m_events->Losses())
        QCOMPARE(loss.reason, LxStreamReason::NoAnswer);
    unsigned state = 0;
    QVERIFY(LxPanelGetState(m_panel, 2, &state) == 0 && (state & LXSTATE_RETRY));
    QCOMPARE(LxPanelViewStop(m_panel, 2), 0);
    const int told = m_events->Total();
    QTest::qWait(lxcore::ReconnectPolicy::kMostWaitMs + 500);
    QCOMPARE(m_events->Total(), told);
}

// The line across the foot of a view: over its picture, as wide as the view, gone once cleared.
void LxPanelTest::viewSaysWhyItsStreamIsAway()
{
    QCOMPARE(LxPanelViewNum(m_panel, 4), 0);
    const QList<QLabel*> notes = m_window->play->findChildren<QLabel*>("viewNote");
    QCOMPARE(notes.size(), 16);
    QLabel* note = notes.at(3);
    QWidget* view = note->parentWidget();
    QCOMPARE(LxPanelViewSetNote(m_panel, 3, "nothing answers at this address — reconnecting…"), 0);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QString::fromUtf8("nothing answers at this address — reconnecting…"));
    QVERIFY(note->geometry().bottom() < view->height() && note->geometry().bottom() >= view->height() - 2);
    QVERIFY(note->width() >= view->width() - 2);
    for (QLabel* other : notes)
        QVERIFY(other == note || other->isHidden());
    QCOMPARE(LxPanelViewSetNote(m_panel, 3, nullptr), 0);
    QVERIFY(note->isHidden());
    QCOMPARE(LxPanelViewSetNote(m_panel, 16, "x"), LXERR_ARG);
    QCOMPARE(LxPanelViewSetNote(nullptr, 0, "x"), LXERR_ARG);
}

void LxPanelTest::stopsAStreamStuckInItsOpen()
{
    // A stop must not wait for the network timeout of a device that accepted and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(silent.serverPort()) + "/mode=real&idc=1&ids=1";
    QCOMPARE(LxPanelViewOpen(m_panel, 1, url.c_str()), 0);
    QCOMPARE(LxPanelAttachStream(m_panel, 1, m_events.get(), &EventLog::OnSignal), 0);
    QCOMPARE(LxPanelViewStart(m_panel, 1), 0);
    QTRY_VERIFY(silent.hasPendingConnections());
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QTcpSocket> accepted(silent.nextPendingConnection());
    QCOMPARE(LxPanelViewStop(m_panel, 1), 0);
    // The player lets go of the connection when stopped, not when its network timeout (10 s) gives up.
    QTRY_VERIFY_WITH_TIMEOUT(accepted->state() == QAbstractSocket::UnconnectedState, 20000);
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()));
    QCOMPARE(m_events->Count(LXEVENT_LOGIN_RESULT), 0);
}

void LxPanelTest::refusesBadCalls()
{
    unsigned state = 0;
    QCOMPARE(LxPanelGetState(nullptr, 0, &state), LXERR_ARG);
    QCOMPARE(LxPanelGetState(m_panel, 16, &state), LXERR_ARG);
    QCOMPARE(LxPanelViewStart(m_panel, -1), LXERR_ARG);
    QCOMPARE(LxPanelGetSelectView(nullptr), LXERR_ARG);
    QCOMPARE(LxPanelViewOpen(m_panel, 0, "vorn://u:p@127.0.0.1:1/mode=real&idc=1&ids=1"), LXERR_DENIED);
    QCOMPARE(LxPanelViewOpen(m_panel, 0, "concat:/etc/hostname"), LXERR_DENIED);
    QCOMPARE(LxPanelViewOpen(m_panel, 0, "/etc/hostname"), LXERR_DENIED);
    QCOMPARE(LxPanelSetFilePlayMode(m_panel, 0, 7), LXERR_ARG);
    QCOMPARE(LxPanelSetVideolostLogo(m_panel, 0, m_dir.filePath("missing.png").toUtf8().constData()), LXERR_OPEN);
    QCOMPARE(LxPanelSetColor(m_panel, 0x202020, 0x404040, 0x00ff00), 0);
    QCOMPARE(LxPanelSetFullScreen(m_panel, 1), 0);
    QCOMPARE(LxPanelSetFullScreen(m_panel, 0), 0);
    QCOMPARE(LxPanelSetSize(m_panel, 640, 360), 0);
    LXHANDLE gone = m_panel;
    QCOMPARE(LxPanelDelete(gone), 0);
    QCOMPARE(LxPanelViewNum(gone, 4), LXERR_ARG);
    QCOMPARE(LxPanelCreate(&m_panel, reinterpret_cast<LXHANDLE>(m_window->play->winId()), 16, 16, 0), 0);
}

QTEST_MAIN(LxPanelTest)
#include "tst_LxPanel.moc"
