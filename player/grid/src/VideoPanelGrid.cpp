/*
 * One cell of the video panel: a frame holding a GridView that a player draws into. It paints its
 * border, green when focused outside edit mode and with its number in edit mode. It slides a tool
 * bar in when the pointer crosses the top strip of the view, starts a drag of a fixed payload when
 * moved with the left button, and accepts drops only of that payload. ClosePlayer stops, detaches
 * and destroys the player through the GridPlayer calls; ResetGrid also releases the data and tool
 * bar, and the destructor runs it.
 */
#include "VideoPanelGrid.h"

#include "GridPlayerCalls.h"
#include "GridView.h"
#include "INeltaDataPanelGrid.h"
#include "VideoPanel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace INFRA
{

namespace
{
constexpr unsigned kFrameTimeoutMs = 300;
constexpr int kStartDragTimeMs = 50;
} // namespace

VideoPanelGrid::VideoPanelGrid(VideoPanel* panel)
    : QWidget(panel), m_panel(panel), frameTimeout(0), m_splitterColor(25, 26, 30, 255),
      m_panelBackground(51, 51, 51, 255), m_focusColor(Qt::green)
{
    // An application-wide setting: made once, not on every pointer move.
    static const bool dragTimeSet = (QApplication::setStartDragTime(kStartDragTimeMs), true);
    Q_UNUSED(dragTimeSet);

    setAcceptDrops(true);
    m_view = new GridView(this);
    auto* box = new QHBoxLayout(this);
    // The one-pixel margin leaves room for the border paintEvent draws around the view.
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    setLayout(box);
    box->addWidget(m_view);
    m_view->setStyleSheet("background:transparent;");
    m_view->setAttribute(Qt::WA_OpaquePaintEvent);
    m_view->setAutoFillBackground(false);
    frameTimeout.Setup(kFrameTimeoutMs);
    m_view->installEventFilter(this);
    // Mouse tracking sends moves with no button held, so hovering can bring the tool bar.
    m_view->setAttribute(Qt::WA_MouseTracking);
    if (panel)
        connect(this, &VideoPanelGrid::SignalAboutToShowBar, panel, &VideoPanel::SignalGridHover);
}

VideoPanelGrid::~VideoPanelGrid()
{
    // Runs before the callbacks are deleted, because ClosePlayer detaches them from the player
    // through these pointers.
    VideoPanelGrid::ResetGrid();
    delete m_drawCallback1;
    delete m_drawCallback2;
}

bool VideoPanelGrid::event(QEvent* e)
{
    return QWidget::event(e);
}

bool VideoPanelGrid::InEditMode() const
{
    return m_panel && m_panel->IsEditMode();
}

QRect VideoPanelGrid::FrameRect() const
{
    // The view's rectangle grown by a pixel on each side, except right and bottom on a panel edge:
    // a view at (1,1) sized 98×98 gives (0,0)-(99,99), or (0,0)-(98,99) on the right edge.
    return m_view->frameGeometry().adjusted(-1, -1, (m_edges & EdgeRight) ? 0 : 1, (m_edges & EdgeBottom) ? 0 : 1);
}

void VideoPanelGrid::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QPen focusPen(m_focusColor);
    const QPen splitterPen(m_splitterColor);
    painter.setBrush(QBrush(m_panelBackground, Qt::SolidPattern));
    painter.setPen(splitterPen);
    const bool editing = InEditMode();
    QRect frame = FrameRect();
    if (!editing && (m_state & StateFocused)) {
        painter.setPen(focusPen);
        // The focus border ignores the edge flags and stops at the view's own right and bottom
        // pixels.
        frame = m_view->frameGeometry().adjusted(-1, -1, 0, 0);
    }
    painter.drawRect(frame);
    if (editing) {
        painter.setPen(Qt::white);
        painter.drawText(QPoint(width() / 2, height() / 2), QStringLiteral("#%1").arg(m_index + 1));
    }
    painter.end();
    QWidget::paintEvent(e);
}

void VideoPanelGrid::PlaceToolBar()
{
    const int hint = m_toolBar->sizeHint().width();
    // A bar wider than the cell is cut to two pixels less and centred: hint 300 in a 200-pixel
    // cell gives width 198 at x = 100 - 99 = 1.
    const int barWidth = hint < width() ? hint : width() - 2;
    m_toolBar->setFixedWidth(barWidth);
    m_toolBar->setGeometry(width() / 2 - barWidth / 2, 1, barWidth, m_toolBar->height());
}

bool VideoPanelGrid::ShowToolBar(const QPoint& pos)
{
    // Only a pointer inside the top kToolBarStrip pixels, off the left and right borders, brings
    // the bar.
    if (pos.x() >= width() || pos.x() <= 0 || pos.y() <= 0 || pos.y() >= kToolBarStrip)
        return true;
    if (m_toolBar && m_toolBar->isVisible() && m_toolBar->parentWidget() == this)
        return false;
    emit SignalAboutToShowBar(this);
    if (!m_toolBar)
        return false;
    m_toolBar->hide();
    PlaceToolBar();
    const QRect end = m_toolBar->geometry();
    QRect start = end;
    // The slide starts above the cell, from -kToolBarStrip down to the final top, and ends at the
    // bar's place in 500 ms.
    start.setTop(-kToolBarStrip);
    start.setBottom(end.top());
    auto* slide = new QPropertyAnimation(m_toolBar, "geometry");
    slide->setDuration(500);
    slide->setStartValue(start);
    slide->setEndValue(end);
    slide->setEasingCurve(QEasingCurve::OutQuint);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    m_toolBar->show();
    m_toolBar->raise();
    return true;
}

bool VideoPanelGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_view)
        return false;
    if (e->type() == QEvent::MouseMove) {
        auto* move = dynamic_cast<QMouseEvent*>(e);
        if (!move)
            return false;
        ShowToolBar(move->pos());
    }
    return QObject::eventFilter(watched, e);
}

void VideoPanelGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_toolBar && m_toolBar->isVisible())
        PlaceToolBar();
}

void VideoPanelGrid::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!(e->buttons() & Qt::LeftButton) || (m_state & (StateNoDrag | StateNoDragUntilRelease)) || !m_panel ||
        m_panel->LayoutCellCount() == 1 || InEditMode())
        return;
    if (!m_dragDetecting) {
        m_dragDetecting = true;
        m_dragStart = e->pos();
    }
    // The drag starts once the pointer has moved startDragDistance from where the button was first
    // seen down, as a Manhattan length: (10,10) to (14,13) is 7.
    if ((e->pos() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragDetecting = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kDragMimeType, QByteArray(kDragPayload));
    drag->setMimeData(mime);
    // exec runs until the drop ends; the payload is the one dragEnterEvent checks for.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void VideoPanelGrid::mouseReleaseEvent(QMouseEvent* e)
{
    m_state &= ~uint32_t(StateNoDragUntilRelease);
    m_dragDetecting = false;
    // A release also reapplies the visibility the layout gave the cell.
    setVisible(!(m_state & HiddenByLayout));
    QWidget::mouseReleaseEvent(e);
}

void VideoPanelGrid::dragEnterEvent(QDragEnterEvent* e)
{
    // only another cell's drag is taken; files or text dragged in from elsewhere are not
    const QMimeData* mime = e->mimeData();
    if (InEditMode() || !mime || !mime->hasFormat(kDragMimeType) || mime->data(kDragMimeType) != kDragPayload) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void VideoPanelGrid::TakeOutToolBar()
{
    if (m_toolBar && m_toolBar->isVisible()) {
        m_toolBar->hide();
        // Only a visible bar is hidden and unparented; either way the cell forgets it.
        m_toolBar->setParent(nullptr);
    }
    m_toolBar = nullptr;
}

void VideoPanelGrid::ResetGrid()
{
    ClosePlayer();
    if (m_data) {
        m_data->Release();
        m_data = nullptr;
    }
    TakeOutToolBar();
    m_timer.stop();
}

void VideoPanelGrid::OnFrameDrawn()
{
    // Each drawn frame restarts the timeout that the panel's OnTimer checks.
    frameTimeout.Update(0);
}

int VideoPanelGrid::ClosePlayer()
{
    if (!m_player)
        return 0;
    const GridPlayerCalls& calls = GridPlayer();
    // Stopped and closed before its draw hooks are detached and it is destroyed; afterwards the
    // view paints itself and the source text is cleared.
    calls.stop(m_player);
    calls.close(m_player);
    if (m_drawCallback1)
        calls.detachDrawObject(m_player, m_drawCallback1, static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    if (m_drawContext && m_drawFunction)
        calls.detachDraw(m_player, m_drawContext, m_drawFunction);
    if (m_drawCallback2)
        calls.detachDrawObject(m_player, m_drawCallback2, static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    calls.destroy(m_player);
    m_player = nullptr;
    m_view->SetOwnPainting(true);
    m_view->update();
    videoActive = false;
    update();
    m_sourceText.clear();
    return 0;
}

} // namespace INFRA
