#include "EditToolBar.h"
#include "GridView.h"
#include "VideoEditPanel.h"
#include "VideoPanelGrid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace INFRA;

Q_DECLARE_METATYPE(VideoPanelCell)

namespace
{

VideoPanelLayout Preset(int panes)
{
    return LayoutPresets.at(panes);
}

QList<VideoPanelCell> CellsOf(const VideoPanel& panel)
{
    QList<VideoPanelCell> cells;
    for (VideoPanelGrid* g : panel.Grids())
        cells << g->m_cell;
    return cells;
}

int VisibleCount(const VideoPanel& panel)
{
    int n = 0;
    for (VideoPanelGrid* g : panel.Grids())
        n += !g->isHidden();
    return n;
}

} // namespace

// Cells of a shown panel: placing, edge flags, merging, restoring, drag and paint rules.
class TestVideoPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arrangeSetsEdgeFlags_data();
    void arrangeSetsEdgeFlags();
    void unusableLayoutMakesNoCells_data();
    void unusableLayoutMakesNoCells();
    void fewerCellsHideTheSpareOnes();
    void mergesTheSelectedBlock();
    void mergesInAPanelThatIsNotShown();
    void mergeOverlapsWhenTheSelectionIsNoRectangle();
    void mergeOfOneCellChangesNothing();
    void cancelHidesTheSelectionOnly();
    void restoreBringsBackUnitCells();
    void saveAsksForTheLayout();
    void dragEnterTakesOnlyTheGridsPayload_data();
    void dragEnterTakesOnlyTheGridsPayload();
    void dragStartTimeIsSetOnce();
    void dragDetectionArmsOnlyWhenAllowed_data();
    void dragDetectionArmsOnlyWhenAllowed();
    void dragStartsWithTheGridsPayload();
    void framePaintFollowsEdgesAndEditMode();
    void toolBarSlidesInFromTheTopStrip_data();
    void toolBarSlidesInFromTheTopStrip();

private:
    std::unique_ptr<QWidget> m_window;
    VideoPanel* m_panel = nullptr;
    VideoEditPanel* m_edit = nullptr;
};

void TestVideoPanel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<VideoPanelGrid*>("VideoPanelGrid*");
}

void TestVideoPanel::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 400);
    m_panel = new VideoPanel(m_window.get());
    m_panel->setGeometry(0, 0, 300, 300);
    m_edit = new VideoEditPanel(m_window.get());
    m_edit->setGeometry(320, 0, 300, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestVideoPanel::cleanup()
{
    m_window.reset();
}

void TestVideoPanel::arrangeSetsEdgeFlags_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<VideoPanelCell>>("cells"); // empty: every unit cell
    QTest::addColumn<QList<int>>("edges");
    const int L = VideoPanelGrid::EdgeLeft, T = VideoPanelGrid::EdgeTop, R = VideoPanelGrid::EdgeRight,
              B = VideoPanelGrid::EdgeBottom, I = VideoPanelGrid::EdgeInner;
    QTest::newRow("3x3 even") << QSize(300, 300) << 3 << 3 << QList<VideoPanelCell>()
                              << QList<int>{L | T, T, T | R, L, I, R, L | B, B, R | B};
    // 100 / 3: the right cells end at 98, two pixels short, still a right edge
    QTest::newRow("3x1 narrow") << QSize(100, 50) << 3 << 1 << QList<VideoPanelCell>()
                                << QList<int>{L | T | B, T | B, T | R | B};
    // 1-pixel units: last column 95 is 5 from 100, last row 96 is 4 from 100: neither edge
    QTest::newRow("5 and 4 short") << QSize(100, 100) << 100 << 100 << QList<VideoPanelCell>{{3, 3, 93, 94}}
                                   << QList<int>{I};
    QTest::newRow("4 and 3 short") << QSize(100, 100) << 100 << 100 << QList<VideoPanelCell>{{3, 3, 94, 95}}
                                   << QList<int>{R | B};
}

void TestVideoPanel::arrangeSetsEdgeFlags()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<VideoPanelCell>, cells);
    QFETCH(QList<int>, edges);
    m_panel->resize(size);
    VideoPanelLayout layout(columns * rows, columns, rows, std::vector<VideoPanelCell>(cells.begin(), cells.end()),
                            true);
    if (cells.isEmpty())
        layout.ResetCells();
    m_panel->Layout() = layout;
    m_panel->UpdateGrids();
    QCOMPARE(int(m_panel->Grids().size()), edges.size());
    for (int i = 0; i < edges.size(); ++i)
        QCOMPARE(m_panel->Grids().at(size_t(i))->m_edges, edges.at(i));
}

void TestVideoPanel::unusableLayoutMakesNoCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::newRow("5 cells for 2x2") << 2 << 2 << 5;
    QTest::newRow("no cells") << 2 << 2 << 0;
    QTest::newRow("no columns") << 0 << 2 << 1;
}

void TestVideoPanel::unusableLayoutMakesNoCells()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, cells);
    m_panel->Layout() = VideoPanelLayout(cells, columns, rows, std::vector<VideoPanelCell>(size_t(cells)), true);
    m_panel->UpdateGrids();
    QVERIFY(m_panel->Grids().empty());
}

void TestVideoPanel::fewerCellsHideTheSpareOnes()
{
    m_panel->Layout() = Preset(9);
    m_panel->UpdateGrids();
    QCOMPARE(int(m_panel->Grids().size()), 9);
    // the first cell of a panel outside edit mode is the focused one
    QVERIFY(m_panel->Grids().at(0)->m_state & VideoPanelGrid::StateFocused);
    QVERIFY(!(m_panel->Grids().at(1)->m_state & VideoPanelGrid::StateFocused));
    m_panel->Layout() = Preset(4);
    m_panel->UpdateGrids();
    QCOMPARE(int(m_panel->Grids().size()), 9);
    for (size_t i = 0; i < 9; ++i) {
        VideoPanelGrid* g = m_panel->Grids().at(i);
        QCOMPARE(g->isVisible(), i < 4);
        QCOMPARE(bool(g->m_state & VideoPanelGrid::HiddenByLayout), i >= 4);
        QCOMPARE(g->m_index, int(i));
    }
    QCOMPARE(m_panel->Grids().at(3)->geometry(), QRect(150, 150, 150, 150));
}

void TestVideoPanel::mergesTheSelectedBlock()
{
    m_edit->Layout() = Preset(9);
    m_edit->UpdateGrids();
    m_edit->SelectionFrame()->setGeometry(50, 50, 120, 120);
    m_edit->SelectionFrame()->show();
    m_edit->OnGridMerge();
    QVERIFY(!m_edit->SelectionFrame()->isVisible());
    QCOMPARE(m_edit->LayoutCellCount(), 6);
    QCOMPARE(VisibleCount(*m_edit), 6);
    const std::vector<VideoPanelGrid*>& grids = m_edit->Grids();
    QCOMPARE(grids.at(0)->m_cell, (VideoPanelCell{0, 0, 2, 2}));
    QCOMPARE(grids.at(0)->geometry(), QRect(0, 0, 200, 200));
    // the visible cells keep their order and are numbered 0 to 5, the swallowed ones follow
    const QList<VideoPanelCell> expected = {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1},
                                            {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}};
    QCOMPARE(CellsOf(*m_edit).mid(0, 6), expected);
    for (size_t i = 0; i < grids.size(); ++i) {
        QCOMPARE(grids.at(i)->m_index, int(i));
        QCOMPARE(grids.at(i)->isVisible(), i < 6);
    }
    QCOMPARE(m_edit->Layout().cells.size(), size_t(6));
}

void TestVideoPanel::mergesInAPanelThatIsNotShown()
{
    // a merge prepared before the panel is shown: every cell is still unseen then
    m_edit->hide();
    m_edit->Layout() = Preset(9);
    m_edit->UpdateGrids();
    m_edit->SelectionFrame()->setGeometry(0, 0, 150, 150);
    m_edit->OnGridMerge();
    QCOMPARE(m_edit->LayoutCellCount(), 6);
    QCOMPARE(m_edit->Grids().at(0)->m_cell, (VideoPanelCell{0, 0, 2, 2}));
    m_edit->show();
    QCOMPARE(VisibleCount(*m_edit), 6);
    QCOMPARE(m_edit->Grids().at(0)->geometry(), QRect(0, 0, 200, 200));
}

void TestVideoPanel::mergeOverlapsWhenTheSelectionIsNoRectangle()
{
    m_edit->Layout() = Preset(6);
    m_edit->UpdateGrids();
    // meets the big cell and (2,0) but not (2,1)
    m_edit->SelectionFrame()->setGeometry(150, 50, 120, 40);
    m_edit->OnGridMerge();
    QCOMPARE(m_edit->Grids().at(0)->m_cell, (VideoPanelCell{0, 0, 3, 2}));
    QCOMPARE(m_edit->LayoutCellCount(), 5);
    QCOMPARE(m_edit->Grids().at(1)->m_cell, (VideoPanelCell{2, 1, 1, 1}));
    QVERIFY(m_edit->Grids().at(1)->isVisible());
}

void TestVideoPanel::mergeOfOneCellChangesNothing()
{
    m_edit->Layout() = Preset(9);
    m_edit->UpdateGrids();
    const QList<VideoPanelCell> before = CellsOf(*m_edit);
    m_edit->SelectionFrame()->setGeometry(110, 110, 20, 20);
    m_edit->OnGridMerge();
    QCOMPARE(CellsOf(*m_edit), before);
    QCOMPARE(m_edit->LayoutCellCount(), 9);
    // a selection outside the panel meets nothing
    m_edit->SelectionFrame()->setGeometry(400, 400, 50, 50);
    m_edit->OnGridMerge();
    QCOMPARE(m_edit->LayoutCellCount(), 9);
}

void TestVideoPanel::cancelHidesTheSelectionOnly()
{
    m_edit->Layout() = Preset(4);
    m_edit->UpdateGrids();
    m_edit->SelectionFrame()->setGeometry(0, 0, 300, 300);
    m_edit->SelectionFrame()->show();
    m_edit->OnCancelGridMerge();
    QVERIFY(!m_edit->SelectionFrame()->isVisible());
    QCOMPARE(m_edit->LayoutCellCount(), 4);
    QCOMPARE(VisibleCount(*m_edit), 4);
}

void TestVideoPanel::restoreBringsBackUnitCells()
{
    m_edit->Layout() = Preset(9);
    m_edit->UpdateGrids();
    m_edit->SelectionFrame()->setGeometry(0, 0, 150, 150);
    m_edit->OnGridMerge();
    m_edit->SelectionFrame()->setGeometry(200, 200, 100, 100);
    m_edit->OnGridMerge();
    QCOMPARE(m_edit->LayoutCellCount(), 6);
    const std::vector<VideoPanelGrid*> before = m_edit->Grids();
    m_edit->OnRestore();
    QCOMPARE(m_edit->Grids(), before);
    QCOMPARE(m_edit->LayoutCellCount(), 9);
    QCOMPARE(VisibleCount(*m_edit), 9);
    for (size_t i = 0; i < 9; ++i)
        QCOMPARE(m_edit->Grids().at(i)->m_cell, (VideoPanelCell{int(i % 3), int(i / 3), 1, 1}));
}

void TestVideoPanel::saveAsksForTheLayout()
{
    QSignalSpy spy(m_edit, &VideoEditPanel::SignalSaveLayout);
    QVERIFY(QMetaObject::invokeMethod(m_edit, "OnSave"));
    QCOMPARE(spy.count(), 1);
    bool editing = false;
    QVERIFY(QMetaObject::invokeMethod(m_edit, "IsEditMode", Q_RETURN_ARG(bool, editing)));
    QVERIFY(editing);
    QVERIFY(!m_panel->IsEditMode());
}

void TestVideoPanel::dragEnterTakesOnlyTheGridsPayload_data()
{
    QTest::addColumn<bool>("editPanel");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a cell") << false << "text/plain" << QByteArray("{'id':8770239}") << true;
    QTest::newRow("other text") << false << "text/plain" << QByteArray("rm -rf /") << false;
    QTest::newRow("files") << false << "text/uri-list" << QByteArray("file:///tmp/x.mp4") << false;
    QTest::newRow("a cell, edit mode") << true << "text/plain" << QByteArray("{'id':8770239}") << false;
}

void TestVideoPanel::dragEnterTakesOnlyTheGridsPayload()
{
    QFETCH(bool, editPanel);
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    VideoPanel* panel = editPanel ? static_cast<VideoPanel*>(m_edit) : m_panel;
    panel->Layout() = Preset(4);
    panel->UpdateGrids();
    VideoPanelGrid* g = panel->Grids().at(1);
    QMimeData mime;
    mime.setData(format, payload);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(g, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
}

void TestVideoPanel::dragStartTimeIsSetOnce()
{
    m_panel->Layout() = Preset(4);
    m_panel->UpdateGrids();
    QCOMPARE(QApplication::startDragTime(), 50);
    // pointer moves that only arm detection leave the application's setting alone
    QApplication::setStartDragTime(700);
    VideoPanelGrid* g = m_panel->Grids().at(0);
    QMouseEvent press(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &press);
    QVERIFY(g->IsDragDetecting());
    QMouseEvent move(QEvent::MouseMove, QPoint(21, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    QCOMPARE(QApplication::startDragTime(), 700);
    QApplication::setStartDragTime(50);
}

void TestVideoPanel::dragDetectionArmsOnlyWhenAllowed_data()
{
    QTest::addColumn<int>("panes");
    QTest::addColumn<bool>("editPanel");
    QTest::addColumn<uint>("state");
    QTest::addColumn<bool>("armed");
    QTest::newRow("four panes") << 4 << false << 1u << true;
    QTest::newRow("one pane") << 1 << false << 1u << false;
    QTest::newRow("edit mode") << 4 << true << 1u << false;
    QTest::newRow("bit 0x40") << 4 << false << 0x41u << false;
    QTest::newRow("bit 0x80") << 4 << false << 0x81u << false;
}

void TestVideoPanel::dragDetectionArmsOnlyWhenAllowed()
{
    QFETCH(int, panes);
    QFETCH(bool, editPanel);
    QFETCH(uint, state);
    QFETCH(bool, armed);
    VideoPanel* panel = editPanel ? static_cast<VideoPanel*>(m_edit) : m_panel;
    panel->Layout() = Preset(panes);
    panel->UpdateGrids();
    VideoPanelGrid* g = panel->Grids().at(0);
    g->m_state = state;
    QMouseEvent move(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    QCOMPARE(g->IsDragDetecting(), armed);
    // a release disarms, clears 0x80 and keeps the cell as the layout wants it
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g, &release);
    QVERIFY(!g->IsDragDetecting());
    QCOMPARE(g->m_state, uint32_t(state & ~0x80u));
    QVERIFY(g->isVisible());
}

void TestVideoPanel::dragStartsWithTheGridsPayload()
{
    m_panel->Layout() = Preset(4);
    m_panel->UpdateGrids();
    VideoPanelGrid* g = m_panel->Grids().at(2);
    const QPoint from(40, 40);
    QMouseEvent arm(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &arm);
    // one short of the start distance: still only armed
    const int distance = QApplication::startDragDistance();
    QMouseEvent near(QEvent::MouseMove, from + QPoint(distance - 1, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &near);
    QVERIFY(g->IsDragDetecting());
    QVERIFY(!g->findChild<QDrag*>());
    // where the platform runs a drag loop, Escape ends it
    QTimer::singleShot(50, this, [this] { QTest::keyClick(m_window.get(), Qt::Key_Escape); });
    QMouseEvent far(QEvent::MouseMove, from + QPoint(distance, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &far);
    QDrag* drag = g->findChild<QDrag*>();
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->data("text/plain"), QByteArray("{'id':8770239}"));
    QVERIFY(!g->IsDragDetecting());
}

void TestVideoPanel::framePaintFollowsEdgesAndEditMode()
{
    const QColor splitter(25, 26, 30), background(51, 51, 51);
    for (VideoPanel* panel : {m_panel, static_cast<VideoPanel*>(m_edit)}) {
        panel->Layout() = Preset(4);
        panel->UpdateGrids();
    }
    // an inner cell draws its lines one pixel beyond the view, a right-edge cell flush with it
    VideoPanelGrid* left = m_panel->Grids().at(0);
    VideoPanelGrid* right = m_panel->Grids().at(1);
    QCOMPARE(left->View()->geometry(), QRect(1, 1, 148, 148));
    QCOMPARE(left->FrameRect(), QRect(0, 0, 150, 150));
    QCOMPARE(right->FrameRect(), QRect(0, 0, 149, 150));
    QCOMPARE(m_panel->Grids().at(3)->FrameRect(), QRect(0, 0, 149, 149));
    // the focused cell (0) is drawn in the focus colour outside edit mode only
    QImage shot = m_panel->grab().toImage();
    QCOMPARE(QColor(shot.pixel(0, 60)), QColor(Qt::green));
    QCOMPARE(QColor(shot.pixel(150, 60)), splitter);
    QCOMPARE(QColor(shot.pixel(20, 20)), background);
    QImage edit = m_edit->grab().toImage();
    QCOMPARE(QColor(edit.pixel(0, 60)), splitter);
    // edit mode numbers the cells from the centre point: white text right of and above (75, 75)
    auto whiteIn = [](const QImage& img, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) > 200)
                    return true;
        return false;
    };
    QVERIFY(whiteIn(edit, QRect(75, 60, 20, 15)));
    QVERIFY(!whiteIn(edit, QRect(40, 80, 30, 30)));
    QVERIFY(!whiteIn(shot, QRect(75, 60, 20, 15)));
}

void TestVideoPanel::toolBarSlidesInFromTheTopStrip_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QRect>("placed");
    // a bar at least as wide as the cell gets the cell's width less 2
    QTest::newRow("wide bar") << QPoint(40, 10) << 400 << true << QRect(1, 1, 148, 24);
    QTest::newRow("narrow bar") << QPoint(40, 29) << 100 << true << QRect(25, 1, 100, 24);
    QTest::newRow("x = 0") << QPoint(0, 10) << 100 << false << QRect();
    QTest::newRow("y = 0") << QPoint(40, 0) << 100 << false << QRect();
    QTest::newRow("y = 30") << QPoint(40, 30) << 100 << false << QRect();
    QTest::newRow("x = width") << QPoint(150, 10) << 100 << false << QRect();
}

void TestVideoPanel::toolBarSlidesInFromTheTopStrip()
{
    QFETCH(QPoint, pos);
    QFETCH(int, barWidth);
    QFETCH(bool, asked);
    QFETCH(QRect, placed);
    m_panel->Layout() = Preset(4);
    m_panel->UpdateGrids();
    auto* bar = new EditToolBar;
    auto* box = new QHBoxLayout(bar);
    box->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setMinimumWidth(barWidth);
    box->addWidget(content);
    bar->resize(barWidth, 24);
    QSignalSpy hover(m_panel, &VideoPanel::SignalGridHover);
    connect(m_panel, &VideoPanel::SignalGridHover, this, [bar](VideoPanelGrid* g) {
        bar->setParent(g);
        g->m_toolBar = bar;
    });
    VideoPanelGrid* g = m_panel->Grids().at(0);
    QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->View(), &move);
    QCOMPARE(hover.count(), asked ? 1 : 0);
    if (!asked) {
        delete bar;
        return;
    }
    QCOMPARE(hover.at(0).at(0).value<VideoPanelGrid*>(), g);
    QVERIFY(bar->isVisible());
    // centred 1 pixel below the cell's top once it has slid in
    QCOMPARE(bar->width(), placed.width());
    QTRY_COMPARE(bar->geometry(), placed);
    // already shown here: no second ask
    QApplication::sendEvent(g->View(), &move);
    QCOMPARE(hover.count(), 1);
    // reset takes it out of the cell
    g->ResetGrid();
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->parentWidget(), nullptr);
    QCOMPARE(g->m_toolBar, nullptr);
    delete bar;
}

QTEST_MAIN(TestVideoPanel)
#include "tst_videopanel.moc"
