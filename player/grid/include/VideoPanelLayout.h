#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <vector>

namespace INFRA
{

// One pane of a layout, in grid units (column and row from 0).
struct VideoPanelCell {
    int column = 0;
    int row = 0;
    int columnSpan = 0;
    int rowSpan = 0;

    bool operator==(const VideoPanelCell& o) const
    {
        return column == o.column && row == o.row && columnSpan == o.columnSpan && rowSpan == o.rowSpan;
    }
    bool operator!=(const VideoPanelCell& o) const { return !(*this == o); }
};

// A panel's division into columns × rows units and the panes laid on whole units.
class VideoPanelLayout
{
public:
    VideoPanelLayout() = default;
    VideoPanelLayout(int panes, int columns, int rows, const std::vector<VideoPanelCell>& cells, bool flag);

    // A layout with no columns, no rows, no cells or more cells than units places nothing.
    bool IsUsable() const;
    // Sets rect to the cell's pixels in a panel of this size; leaves it untouched for an unusable layout.
    void CellRect(const QSize& size, const VideoPanelCell& cell, QRect& rect) const;
    // Replaces the cells by every unit cell, row by row.
    void ResetCells();

    bool flag = false;
    int panes = 0;
    int columns = 0;
    int rows = 0;
    int reserved = 0;
    std::vector<VideoPanelCell> cells;
};

// The fourteen layouts a panel can be given, keyed by their number of panes.
extern const std::map<int, VideoPanelLayout> LayoutPresets;

} // namespace INFRA
