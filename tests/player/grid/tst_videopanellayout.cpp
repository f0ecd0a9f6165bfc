/*
 * Checks the grid arithmetic of VideoPanelLayout with data-driven Qt tests, each slot reading its
 * rows from the matching _data slot. ResetCells must replace any existing cells with one unit cell
 * per grid position in row-major order. CellRect must turn a cell into a pixel rectangle by
 * integer division, and leave its output alone when the grid or cell count is unusable. The
 * LayoutPresets table must hold fourteen square presets whose cells tile their grid exactly once.
 */
#include "VideoPanelLayout.h"

#include <QtTest>

#include <vector>

using INFRA::LayoutPresets;
using INFRA::VideoPanelCell;
using INFRA::VideoPanelLayout;

// Registering the vector and cell types with Qt's meta-type system is what lets QTest::addColumn
// and QFETCH carry them as test data.
Q_DECLARE_METATYPE(std::vector<VideoPanelCell>)
Q_DECLARE_METATYPE(VideoPanelCell)

// Layout arithmetic: unit cells, pixel rectangles and the preset table.
class TestVideoPanelLayout : public QObject
{
    Q_OBJECT

private slots:
    void resetCellsGivesUnitCellsRowByRow_data();
    void resetCellsGivesUnitCellsRowByRow();
    void cellRectTruncatesEachValue_data();
    void cellRectTruncatesEachValue();
    void presetsCoverTheirGridOnce_data();
    void presetsCoverTheirGridOnce();
};

void TestVideoPanelLayout::resetCellsGivesUnitCellsRowByRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<VideoPanelCell>>("expected");
    QTest::newRow("1x1") << 1 << 1 << std::vector<VideoPanelCell>{{0, 0, 1, 1}};
    // Cells are written as column, row, column span, row span, and the 3x2 row shows the order:
    // all of row 0 from left to right, then row 1.
    QTest::newRow("3x2") << 3 << 2 << std::vector<VideoPanelCell>{{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1},
                                                                  {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}};
    QTest::newRow("1x3") << 1 << 3 << std::vector<VideoPanelCell>{{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}};
    // With zero rows no cell is made even though there are four columns, so the list comes back
    // empty.
    QTest::newRow("no rows") << 4 << 0 << std::vector<VideoPanelCell>{};
}

void TestVideoPanelLayout::resetCellsGivesUnitCellsRowByRow()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(std::vector<VideoPanelCell>, expected);
    // whatever the layout held before is replaced
    VideoPanelLayout layout(2, columns, rows, {{0, 0, 9, 9}, {5, 5, 1, 1}}, true);
    // Only columns and rows decide the result: the earlier 9x9 cell and the pane count of 2 play
    // no part, as the 3x2 row with six cells shows.
    layout.ResetCells();
    QVERIFY(layout.cells == expected);
}

void TestVideoPanelLayout::cellRectTruncatesEachValue_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cellCount");
    QTest::addColumn<VideoPanelCell>("cell");
    QTest::addColumn<QRect>("expected");
    // The output rect starts at this sentinel value, so rows that expect it prove CellRect wrote
    // nothing.
    const QRect untouched(7, 7, 3, 3);
    // 300 wide over 3 columns gives 100 pixels per column, and 200 high over 2 rows gives 100 per
    // row, so column 1, row 1 spanning two columns becomes x 100, y 100, width 200, height 100.
    QTest::newRow("span of two") << QSize(300, 200) << 3 << 2 << 6 << VideoPanelCell{1, 1, 2, 1}
                                 << QRect(100, 100, 200, 100);
    // 100 / 3 truncates to 33 and 90 / 3 is 30, so one unit is 33x30 and the remainder is not
    // spread over the cells.
    QTest::newRow("first third") << QSize(100, 90) << 3 << 3 << 9 << VideoPanelCell{0, 0, 1, 1} << QRect(0, 0, 33, 30);
    QTest::newRow("second third") << QSize(100, 90) << 3 << 3 << 9 << VideoPanelCell{1, 0, 1, 1}
                                  << QRect(33, 0, 33, 30);
    // 66 + 33 leaves the last pixel column uncovered
    QTest::newRow("last third") << QSize(100, 90) << 3 << 3 << 9 << VideoPanelCell{2, 0, 1, 1} << QRect(66, 0, 33, 30);
    // Spanning two units in each direction from column 1, row 1 gives 66 by 60 at x 33, y 30, the
    // same as two truncated units.
    QTest::newRow("two thirds") << QSize(100, 90) << 3 << 3 << 9 << VideoPanelCell{1, 1, 2, 2} << QRect(33, 30, 66, 60);
    // Zero columns, zero cells, and more cells (5) than the 2x2 grid has units (4) are each
    // refused, leaving the rect as it came in.
    QTest::newRow("no columns") << QSize(100, 90) << 0 << 3 << 1 << VideoPanelCell{0, 0, 1, 1} << untouched;
    QTest::newRow("no cells") << QSize(100, 90) << 3 << 3 << 0 << VideoPanelCell{0, 0, 1, 1} << untouched;
    QTest::newRow("more cells than units") << QSize(100, 90) << 2 << 2 << 5 << VideoPanelCell{0, 0, 1, 1} << untouched;
}

void TestVideoPanelLayout::cellRectTruncatesEachValue()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, cellCount);
    QFETCH(VideoPanelCell, cell);
    QFETCH(QRect, expected);
    // The layout is built with cellCount copies of a unit cell, so in every row the pane count and
    // the length of the cell list agree.
    VideoPanelLayout layout(cellCount, columns, rows, std::vector<VideoPanelCell>(size_t(cellCount), {0, 0, 1, 1}),
                            true);
    QRect rect(7, 7, 3, 3);
    // CellRect writes into the rect it is given by reference instead of returning one.
    layout.CellRect(size, cell, rect);
    QCOMPARE(rect, expected);
}

void TestVideoPanelLayout::presetsCoverTheirGridOnce_data()
{
    QTest::addColumn<int>("panes");
    QTest::addColumn<int>("side");
    // Each pair is a pane count and the side of its square grid; for example 5 panes sit on a 4x4
    // grid, so spans must fill 16 units with only 5 cells.
    const std::vector<std::pair<int, int>> presets = {{1, 1},  {4, 2},  {5, 4},  {6, 3},  {8, 4},  {9, 3},  {13, 4},
                                                      {16, 4}, {20, 6}, {25, 5}, {32, 7}, {36, 6}, {64, 8}, {128, 12}};
    for (auto [panes, side] : presets)
        QTest::newRow(qPrintable(QString::number(panes))) << panes << side;
}

void TestVideoPanelLayout::presetsCoverTheirGridOnce()
{
    QFETCH(int, panes);
    QFETCH(int, side);
    // This is checked in every row, so the table must hold exactly these fourteen presets and no
    // others.
    QCOMPARE(int(LayoutPresets.size()), 14);
    auto it = LayoutPresets.find(panes);
    QVERIFY(it != LayoutPresets.end());
    const VideoPanelLayout& layout = it->second;
    QVERIFY(layout.flag);
    QCOMPARE(layout.panes, panes);
    QCOMPARE(layout.columns, side);
    QCOMPARE(layout.rows, side);
    QCOMPARE(layout.reserved, 0);
    QCOMPARE(int(layout.cells.size()), panes);
    // cover counts how many cells claim each unit of the side x side grid, indexed as row * side +
    // column.
    std::vector<int> cover(size_t(side * side), 0);
    int lastCorner = -1;
    for (const VideoPanelCell& c : layout.cells) {
        // The bounds check comes before the counting, so a cell reaching past the grid fails here
        // instead of indexing outside cover.
        QVERIFY(c.column + c.columnSpan <= side && c.row + c.rowSpan <= side);
        // listed by their top-left corners, row by row
        const int corner = c.row * side + c.column;
        // A strictly increasing corner also rules out two cells sharing one corner; the message
        // names the offending cell.
        QVERIFY2(corner > lastCorner, qPrintable(QString("cell %1,%2").arg(c.column).arg(c.row)));
        lastCorner = corner;
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int col = c.column; col < c.column + c.columnSpan; ++col)
                ++cover[size_t(r * side + col)];
    }
    // A count of 0 is a gap and 2 or more is an overlap, and both fail.
    for (int n : cover)
        QCOMPARE(n, 1);
}

// The tests touch only QSize, QRect and the layout, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestVideoPanelLayout)
#include "tst_videopanellayout.moc"
