// Built into NeltaPlayer and tested, but no window opens it yet; the main window draws on platform/lxpanel.
#pragma once

#include "VideoPanelLayout.h"

#include <QWidget>

#include <vector>

namespace INFRA
{

class VideoPanelGrid;

// A panel of video cells placed on the units of its layout.
class VideoPanel : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPanel(QWidget* parent = nullptr);
    ~VideoPanel() override;

    virtual bool IsEditMode();

    // Creates cells until there is one per layout cell, gives them their layout cells and places them.
    void UpdateGrids();
    // Places the cells of the layout, sets their edge flags and hides the spare ones.
    void ArrangeGrids();

    VideoPanelLayout& Layout() { return m_layout; }
    const std::vector<VideoPanelGrid*>& Grids() const { return m_grids; }
    int LayoutCellCount() const { return static_cast<int>(m_layout.cells.size()); }

signals:
    void SignalGridSelected(int index);
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();
    void SignalGridHover(VideoPanelGrid* vpg);

public slots:
    // Per tick: lets the view paint once frames stopped, and redraws players whose state asks for it.
    void OnTimer();

protected:
    // Marks the cell at index as the focused one (the others lose the mark).
    virtual void FocusGrid(int index);

    VideoPanelLayout m_layout;
    std::vector<VideoPanelGrid*> m_grids;
};

} // namespace INFRA
