/*
 * A layout is a grid of columns × rows unit squares with a list of cells, each given by column,
 * row and spans in squares. CellRect turns a cell into pixels for a widget size, and ResetCells
 * refills the list with one unit cell per square. LayoutPresets is built once during static
 * initialisation and keyed by pane count: square layouts plus hand-made ones where large cells
 * cover several squares.
 */
#include "VideoPanelLayout.h"

namespace INFRA
{

namespace
{

void AddUnitCells(std::vector<VideoPanelCell>& cells, int columns, int firstRow, int lastRow)
{
    // Row by row, left to right: 2 columns over rows 0 to 1 give (0,0), (1,0), (0,1), (1,1).
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < columns; ++column)
            cells.push_back({column, row, 1, 1});
}

VideoPanelLayout Uniform(int panes, int side)
{
    VideoPanelLayout layout(panes, side, side, {}, true);
    layout.ResetCells();
    return layout;
}

// The given cells, then every unit cell from firstRow to the last row.
VideoPanelLayout WithUnitRows(int panes, int side, std::vector<VideoPanelCell> cells, int firstRow)
{
    AddUnitCells(cells, side, firstRow, side - 1);
    return VideoPanelLayout(panes, side, side, cells, true);
}

// Cells written as runs of column, row, column span, row span.
std::vector<VideoPanelCell> Cells(std::initializer_list<int> values)
{
    std::vector<VideoPanelCell> cells;
    // Values are read four at a time: 8 values give two cells, and a trailing run of fewer than
    // four is dropped.
    for (auto it = values.begin(); it + 3 < values.end(); it += 4)
        cells.push_back({it[0], it[1], it[2], it[3]});
    return cells;
}

std::map<int, VideoPanelLayout> BuildPresets()
{
    std::map<int, VideoPanelLayout> presets;
    // Square layouts of side × side unit cells: 9 panes gives 3×3.
    for (auto [panes, side] : {std::pair{1, 1}, {4, 2}, {9, 3}, {16, 4}, {25, 5}, {36, 6}, {64, 8}})
        presets.emplace(panes, Uniform(panes, side));
    // Four unit cells across row 0, then one cell from row 1 spanning 4 columns and 3 rows: 5
    // cells.
    presets.emplace(
        5, VideoPanelLayout(5, 4, 4, Cells({0, 0, 1, 1, 1, 0, 1, 1, 2, 0, 1, 1, 3, 0, 1, 1, 0, 1, 4, 3}), true));
    // A 2×2 cell at the top left and five unit cells around it in a 3×3 grid.
    presets.emplace(6, VideoPanelLayout(6, 3, 3,
                                        Cells({0, 0, 2, 2, 2, 0, 1, 1, 2, 1, 1, 1, 0, 2, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}),
                                        true));
    presets.emplace(8, VideoPanelLayout(8, 4, 4, Cells({0, 0, 3, 3, 3, 0, 1, 1, 3, 1, 1, 1, 3, 2, 1, 1,
                                                        0, 3, 1, 1, 1, 3, 1, 1, 2, 3, 1, 1, 3, 3, 1, 1}),
                                        true));
    // Twelve unit cells around a 2×2 cell at (1,1).
    presets.emplace(13, VideoPanelLayout(13, 4, 4, Cells({0, 0, 1, 1, 1, 0, 1, 1, 2, 0, 1, 1, 3, 0, 1, 1, 0, 1,
                                                          1, 1, 1, 1, 2, 2, 3, 1, 1, 1, 0, 2, 1, 1, 3, 2, 1, 1,
                                                          0, 3, 1, 1, 1, 3, 1, 1, 2, 3, 1, 1, 3, 3, 1, 1}),
                                         true));
    // Two 3×3 cells over rows 0 to 2, then 18 unit cells in rows 3 to 5: 20.
    presets.emplace(20, WithUnitRows(20, 6, Cells({0, 0, 3, 3, 3, 0, 3, 3}), 3));
    presets.emplace(32,
                    WithUnitRows(32, 7, Cells({0, 0, 2, 2, 2, 0, 2, 2, 4, 0, 1, 1, 5, 0, 1, 1, 6, 0, 1, 1, 4, 1, 1, 1,
                                               5, 1, 1, 1, 6, 1, 1, 1, 0, 2, 2, 2, 2, 2, 3, 3, 5, 2, 1, 1, 6, 2, 1, 1,
                                               5, 3, 1, 1, 6, 3, 1, 1, 0, 4, 1, 1, 1, 4, 1, 1, 5, 4, 1, 1, 6, 4, 1, 1}),
                                 5));
    std::vector<VideoPanelCell> big = Cells({0, 0, 3, 3, 3, 0, 3, 3});
    for (int row = 0; row < 3; ++row)
        for (int column = 6; column < 12; ++column)
            big.push_back({column, row, 1, 1});
    // Two 3×3 cells, 18 unit cells beside them in columns 6 to 11, then 9 rows of 12: 2 + 18 + 108
    // = 128.
    presets.emplace(128, WithUnitRows(128, 12, big, 3));
    return presets;
}

} // namespace

const std::map<int, VideoPanelLayout> LayoutPresets = BuildPresets();

VideoPanelLayout::VideoPanelLayout(int panes, int columns, int rows, const std::vector<VideoPanelCell>& cells,
                                   bool flag)
    : flag(flag), panes(panes), columns(columns), rows(rows), cells(cells)
{
}

bool VideoPanelLayout::IsUsable() const
{
    // The product is taken in long long so that large column and row counts cannot overflow int.
    return columns > 0 && rows > 0 && !cells.empty() &&
           static_cast<long long>(cells.size()) <= static_cast<long long>(columns) * rows;
}

void VideoPanelLayout::CellRect(const QSize& size, const VideoPanelCell& cell, QRect& rect) const
{
    // An unusable layout leaves rect as it was.
    if (!IsUsable())
        return;
    const double unitWidth = double(size.width()) / columns;
    const double unitHeight = double(size.height()) / rows;
    // each value is truncated on its own, so neighbours may leave a pixel between them
    rect.setLeft(int(cell.column * unitWidth));
    rect.setTop(int(cell.row * unitHeight));
    // With width 1000 and 3 columns the cells cover 0-332, 333-665 and 666-998, leaving pixel 999
    // bare.
    rect.setWidth(int(cell.columnSpan * unitWidth));
    rect.setHeight(int(cell.rowSpan * unitHeight));
}

void VideoPanelLayout::ResetCells()
{
    cells.clear();
    AddUnitCells(cells, columns, 0, rows - 1);
}

} // namespace INFRA
