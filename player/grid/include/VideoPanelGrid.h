// Built into NeltaPlayer and tested, but no window opens it yet.
#pragma once

#include "CLxObject.h"
#include "CLxString.h"
#include "CLxTimeout.h"
#include "ILxCallback.h"
#include "LxCoreDefs.h"
#include "VideoPanelLayout.h"

#include <QColor>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class INeltaDataPanelGrid;

namespace INFRA
{

class GridView;
class VideoPanel;

// One cell of a video panel: a 1-pixel frame around its video view that marks the focused cell,
// shows the cell's number while the panel is edited, starts drags between cells and slides a tool
// bar in from the top. The code that opens a player into the cell fills the public fields below.
class VideoPanelGrid : public QWidget, public CLxObject
{
    Q_OBJECT
    Q_PROPERTY(QColor SplitterColor READ SplitterColor WRITE SetSplitterColor)
    Q_PROPERTY(QColor PanelBackground READ PanelBackground WRITE SetPanelBackground)
    Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)

public:
    enum Edge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeInner = 16 };
    enum State : uint32_t {
        StateFocused = 0x08,
        StateNoDrag = 0x40,
        StateNoDragUntilRelease = 0x80,
        HiddenByLayout = 0x200,
    };
    // What a cell drags, and the only thing it takes when dragged onto.
    static constexpr const char* kDragMimeType = "text/plain";
    static constexpr const char* kDragPayload = "{'id':8770239}";
    static constexpr int kToolBarStrip = 30;

    explicit VideoPanelGrid(VideoPanel* panel);
    ~VideoPanelGrid() override;

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // Back to the empty cell: player closed, data record released, tool bar taken out.
    virtual void ResetGrid();
    // Reports one drawn frame: the frame timeout starts again.
    virtual void OnFrameDrawn();
    // Stops, closes and deletes the player, detaching the draw registrations that are set; always 0.
    int ClosePlayer();

    GridView* View() const { return m_view; }
    // The rectangle of the splitter lines, in the 1-pixel border around the view.
    QRect FrameRect() const;
    // Slides the tool bar in when pos (view coordinates) lies in the top strip.
    bool ShowToolBar(const QPoint& pos);
    bool IsDragDetecting() const { return m_dragDetecting; }

    QColor SplitterColor() const { return m_splitterColor; }
    void SetSplitterColor(const QColor& c) { m_splitterColor = c; }
    QColor PanelBackground() const { return m_panelBackground; }
    void SetPanelBackground(const QColor& c) { m_panelBackground = c; }
    QColor FocusColor() const { return m_focusColor; }
    void SetFocusColor(const QColor& c) { m_focusColor = c; }

    // Draw registrations with the player; the callback objects are the cell's.
    ILxCallback* m_drawCallback1 = nullptr;
    ILxCallback* m_drawCallback2 = nullptr;
    void* m_drawContext = nullptr;
    LxCallbackFn m_drawFunction = nullptr;
    // Not owned; a listener of SignalAboutToShowBar hands it over with this cell as its parent.
    QWidget* m_toolBar = nullptr;
    QTimer m_timer;
    int m_edges = 0;
    // Owned; released through its own Release.
    INeltaDataPanelGrid* m_data = nullptr;
    int m_index = -1;
    VideoPanelCell m_cell;
    uint32_t m_state = 1;
    VideoPanel* m_panel = nullptr;
    // While true the view paints nothing of its own.
    bool videoActive = false;
    LXHANDLE m_player = nullptr;
    int m_errorCode = 0;
    CLxString m_errorText;
    CLxTimeout frameTimeout;
    std::string m_sourceText;

signals:
    void SignalAboutToShowBar(VideoPanelGrid* g);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;

private:
    void PlaceToolBar();
    void TakeOutToolBar();
    bool InEditMode() const;

    QColor m_splitterColor;
    QColor m_panelBackground;
    QColor m_focusColor;
    QPoint m_dragStart;
    bool m_dragDetecting = false;
    GridView* m_view = nullptr;
};

} // namespace INFRA
