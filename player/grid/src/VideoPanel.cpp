/*
 * A widget holding one VideoPanelGrid child per layout cell in m_grids. UpdateGrids creates grids
 * until there are as many as cells, never removing any, and copies each cell into its grid.
 * ArrangeGrids then places each grid by its m_cell and hides those beyond the cell count.
 * FocusGrid marks the grid with a given m_index, and OnTimer polls each grid's frame timeout and
 * its player's state.
 */
#include "VideoPanel.h"

#include "GridPlayerCalls.h"
#include "GridView.h"
#include "VideoPanelGrid.h"

#include <QtGlobal>

namespace INFRA
{

namespace
{
// A bit of the state getState reports; when set, the player is asked to redraw into the view's
// window.
constexpr uint32_t kStateRefresh = 0x40;
}

VideoPanel::VideoPanel(QWidget* parent) : QWidget(parent) {}

VideoPanel::~VideoPanel()
{
    // the cells close their players while the panel they ask about is still whole
    std::vector<VideoPanelGrid*> grids;
    grids.swap(m_grids);
    for (VideoPanelGrid* grid : grids)
        delete grid;
}

bool VideoPanel::IsEditMode()
{
    return false;
}

void VideoPanel::FocusGrid(int index)
{
    for (VideoPanelGrid* grid : m_grids) {
        if (!grid)
            continue;
        if (grid->m_index == index)
            grid->m_state |= VideoPanelGrid::StateFocused;
        else
            grid->m_state &= ~uint32_t(VideoPanelGrid::StateFocused);
        grid->update();
    }
}

void VideoPanel::UpdateGrids()
{
    if (!m_layout.IsUsable())
        return;
    const size_t cells = m_layout.cells.size();
    while (m_grids.size() < cells) {
        auto* grid = new VideoPanelGrid(this);
        // A new grid's m_index is its position, and the panel filters its events.
        grid->m_index = static_cast<int>(m_grids.size());
        grid->m_panel = this;
        grid->setVisible(!(grid->m_state & VideoPanelGrid::HiddenByLayout));
        grid->installEventFilter(this);
        m_grids.push_back(grid);
    }
    for (size_t i = 0; i < cells && i < m_grids.size(); ++i)
        if (m_grids[i])
            m_grids[i]->m_cell = m_layout.cells[i];
    ArrangeGrids();
    // Outside edit mode the grid numbered 0 takes the focus.
    if (!IsEditMode())
        FocusGrid(0);
}

void VideoPanel::ArrangeGrids()
{
    const int w = width();
    const int h = height();
    for (size_t i = 0; i < m_grids.size(); ++i) {
        VideoPanelGrid* grid = m_grids[i];
        if (!grid)
            continue;
        if (i >= m_layout.cells.size()) {
            grid->m_state |= VideoPanelGrid::HiddenByLayout;
            grid->hide();
            continue;
        }
        QRect g;
        m_layout.CellRect(size(), grid->m_cell, g);
        grid->setGeometry(g);
        grid->m_state &= ~uint32_t(VideoPanelGrid::HiddenByLayout);
        grid->show();
        int edges = 0;
        if (grid->m_cell.column == 0)
            edges |= VideoPanelGrid::EdgeLeft;
        if (grid->m_cell.row == 0)
            edges |= VideoPanelGrid::EdgeTop;
        // Right and bottom edges are found by distance because CellRect truncates: width 1000 in 3
        // columns puts the last cell at 666 with width 333, so right() is 998 and 1000 - 998 = 2
        // is under 5.
        if (qAbs(w - g.right()) < 5)
            edges |= VideoPanelGrid::EdgeRight;
        if (qAbs(h - g.bottom()) < 4)
            edges |= VideoPanelGrid::EdgeBottom;
        // A cell touching no border is marked EdgeInner.
        grid->m_edges = edges ? edges : int(VideoPanelGrid::EdgeInner);
    }
    update();
}

void VideoPanel::OnTimer()
{
    const GridPlayerCalls& calls = GridPlayer();
    for (size_t i = 0; i < m_layout.cells.size() && i < m_grids.size(); ++i) {
        VideoPanelGrid* grid = m_grids[i];
        if (!grid)
            continue;
        GridView* view = grid->View();
        if (grid->frameTimeout.Check(0, false)) {
            grid->videoActive = false;
            // The view is switched to its own painting and repainted only when that changes.
            if (!view->OwnPainting()) {
                view->SetOwnPainting(true);
                view->update();
            }
        } else {
            view->SetOwnPainting(false);
        }
        // Grids without a player get only the timeout check.
        if (!grid->m_player)
            continue;
        unsigned state = 0;
        calls.getState(grid->m_player, &state);
        if (state & kStateRefresh) {
            if (!view->OwnPainting())
                view->SetOwnPainting(true);
            // winId gives the view's native window, creating one if it has none.
            calls.refresh(grid->m_player, reinterpret_cast<LXHANDLE>(view->winId()), 0);
        }
    }
}

} // namespace INFRA
