/*
 * An editing form of the video panel: IsEditMode answers true, so the cells draw their numbers and
 * refuse drags, and the panel focuses none. OnGridMerge joins the shown cells whose rectangles
 * meet the selection widget into the first of them, hides the others and rebuilds the layout's
 * cell list from the cells left visible. OnRestore returns the layout to unit cells, and OnSave
 * only emits SignalSaveLayout.
 */
#include "VideoEditPanel.h"

#include "VideoPanelGrid.h"

#include <algorithm>

namespace INFRA
{

VideoEditPanel::VideoEditPanel(QWidget* parent) : VideoPanel(parent), m_selection(new QWidget(this))
{
    m_selection->hide();
}

bool VideoEditPanel::IsEditMode()
{
    return true;
}

void VideoEditPanel::HideSelection()
{
    m_selection->lower();
    m_selection->hide();
}

void VideoEditPanel::OnGridMerge()
{
    HideSelection();
    // Only the part of the selection inside the panel counts.
    const QRect selection = m_selection->geometry() & QRect(QPoint(0, 0), size());
    const size_t n = m_layout.cells.size();
    int next = 0;
    VideoPanelGrid* first = nullptr;
    VideoPanelCell merged;
    for (size_t i = 0; i < n; ++i) {
        if (i >= m_grids.size() || !m_grids[i])
            continue;
        VideoPanelGrid* grid = m_grids[i];
        // the cell's own flag, not its ancestors': a panel that is not shown merges all the same
        if (grid->isHidden())
            break;
        QRect r;
        m_layout.CellRect(size(), grid->m_cell, r);
        if (!selection.intersects(r)) {
            grid->m_index = next++;
        } else if (!first) {
            first = grid;
            merged = grid->m_cell;
            grid->m_index = next++;
        } else {
            // Spans grow only for a cell sharing the first one's column (row spans add) or row
            // (column spans add): from (0,0,1,1), a cell at (1,0,1,1) makes it 2 columns wide.
            if (grid->m_cell.column == merged.column)
                merged.rowSpan += grid->m_cell.rowSpan;
            if (grid->m_cell.row == merged.row)
                merged.columnSpan += grid->m_cell.columnSpan;
            grid->hide();
        }
    }
    if (!first)
        return;
    first->m_cell = merged;
    m_layout.cells.clear();
    for (VideoPanelGrid* grid : m_grids) {
        if (!grid)
            continue;
        // Hidden cells are numbered after every visible one, so the sort moves them past the end
        // of the new cell list, where ArrangeGrids hides them by layout.
        if (!grid->isHidden())
            m_layout.cells.push_back(grid->m_cell);
        else
            grid->m_index = next++;
    }
    std::stable_sort(m_grids.begin(), m_grids.end(), [](const VideoPanelGrid* a, const VideoPanelGrid* b) {
        return (a ? a->m_index : -1) < (b ? b->m_index : -1);
    });
    ArrangeGrids();
}

void VideoEditPanel::OnCancelGridMerge()
{
    HideSelection();
}

void VideoEditPanel::OnSave()
{
    emit SignalSaveLayout();
}

void VideoEditPanel::OnRestore()
{
    m_layout.ResetCells();
    UpdateGrids();
}

} // namespace INFRA
