/*
 * VideoGrid is one bordered cell whose inner canvas is handed to a player as its window. While
 * painting is delegated, frames arrive through PresentFrame from any thread and are kept under
 * m_frameLock. The canvas's paint event, taken over by eventFilter, then draws them.
 * VideoDisplayPanel arranges up to 8 by 8 grids in a QGridLayout, can show one grid full size, and
 * keeps one grid selected. Clicks on a canvas select that grid.
 */
#include "VideoDisplayPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>

namespace INFRA
{

namespace
{
// Limit on rows and on columns. SetGridLayout refuses more, and it resets stretches up to this
// many.
constexpr int kMaxSide = 8;
} // namespace

VideoGrid::VideoGrid(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setObjectName(QStringLiteral("VideoGrid"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("VideoGridCanvas"));
    // PaintCanvas fills the whole canvas black, so Qt need not erase it first.
    m_canvas->setAttribute(Qt::WA_OpaquePaintEvent);
    m_canvas->installEventFilter(this);
    layout->addWidget(m_canvas);
}

VideoGrid::~VideoGrid() = default;

int VideoGrid::GetIndex() const
{
    return m_index;
}

void* VideoGrid::GetPlayerWnd() const
{
    return m_canvas;
}

QWidget* VideoGrid::GetCanvas() const
{
    return m_canvas;
}

// Passing null takes painting back and drops the stored frame, so no stale picture stays on
// screen.
void VideoGrid::DelegatePainting(void* player)
{
    m_player = player;
    if (!player)
        ClearView();
    else
        m_canvas->update();
}

void* VideoGrid::GetDelegatePlayer() const
{
    return m_player;
}

void VideoGrid::ClearView()
{
    {
        QMutexLocker locker(&m_frameLock);
        m_frame = QImage();
    }
    m_canvas->update();
}

bool VideoGrid::HasFrame() const
{
    QMutexLocker locker(&m_frameLock);
    return !m_frame.isNull();
}

QImage VideoGrid::LastFrame() const
{
    QMutexLocker locker(&m_frameLock);
    return m_frame;
}

void VideoGrid::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    update();
}

bool VideoGrid::IsSelected() const
{
    return m_selected;
}

void VideoGrid::PresentFrame(const QImage& frame)
{
    if (thread() != QThread::currentThread()) {
        // Calls from other threads are queued to the grid's own thread by method name, carrying
        // the image in the event.
        QMetaObject::invokeMethod(this, "PresentFrame", Qt::QueuedConnection, Q_ARG(QImage, frame));
        return;
    }
    // Frames that arrive after the painting was taken back are dropped.
    if (!m_player)
        return;
    {
        QMutexLocker locker(&m_frameLock);
        m_frame = frame;
    }
    m_canvas->update();
}

bool VideoGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas) {
        switch (event->type()) {
        case QEvent::Paint:
            PaintCanvas();
            // Returning true keeps the canvas's own paint handling from running after PaintCanvas.
            return true;
        case QEvent::MouseButtonPress:
            // Clicks are reported but still passed on to the canvas.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                emit clicked(m_index);
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                emit doubleClicked(m_index);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VideoGrid::PaintCanvas()
{
    QPainter painter(m_canvas);
    const QRect area = m_canvas->rect();
    painter.fillRect(area, Qt::black);
    QImage frame;
    {
        QMutexLocker locker(&m_frameLock);
        // The frame is copied under the lock and drawn outside it, so PresentFrame is not held up
        // by painting.
        frame = m_frame;
    }
    if (m_player && !frame.isNull()) {
        // Example: a 1920x1080 frame in a 400x300 canvas scales to 400x225. Centred, it leaves
        // black bands of 37 and 38 pixels.
        QSize size = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(area.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }
    if (m_selected) {
        painter.setPen(QPen(QColor(0x2f, 0x80, 0xed), 2));
        // The rect is moved inward so the 2-pixel pen stays inside the canvas.
        painter.drawRect(area.adjusted(1, 1, -1, -1));
    }
}

VideoDisplayPanel::VideoDisplayPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoDisplayPanel"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    SetGridLayout(1, 1);
}

VideoDisplayPanel::~VideoDisplayPanel() = default;

int VideoDisplayPanel::SetGridLayout(int rows, int columns, int selectIndex, int fullIndex)
{
    // Out-of-range sizes return -1 and leave the layout as it was.
    if (rows < 1 || columns < 1 || rows > kMaxSide || columns > kMaxSide)
        return -1;
    const int count = rows * columns;
    // Views are kept across layouts so that an engine drawing into one keeps its window.
    while (m_grids.size() < count) {
        auto* grid = new VideoGrid(m_grids.size(), this);
        connect(grid, &VideoGrid::clicked, this, &VideoDisplayPanel::SetSelectedIndex);
        m_grids.append(grid);
    }
    for (VideoGrid* grid : m_grids)
        m_layout->removeWidget(grid);
    // Every possible row and column is reset, since the previous layout may have used more than
    // this one.
    for (int r = 0; r < kMaxSide; ++r) {
        m_layout->setRowStretch(r, 0);
        m_layout->setColumnStretch(r, 0);
    }
    // A fullIndex outside the new count is ignored and the normal grid is shown.
    const bool full = fullIndex >= 0 && fullIndex < count;
    for (int i = 0; i < m_grids.size(); ++i) {
        VideoGrid* grid = m_grids.at(i);
        const bool shown = i < count && (!full || i == fullIndex);
        grid->setVisible(shown);
        if (!shown)
            continue;
        if (full)
            m_layout->addWidget(grid, 0, 0);
        else
            m_layout->addWidget(grid, i / columns, i % columns);
    }
    for (int r = 0; r < (full ? 1 : rows); ++r)
        m_layout->setRowStretch(r, 1);
    for (int c = 0; c < (full ? 1 : columns); ++c)
        m_layout->setColumnStretch(c, 1);
    m_rows = rows;
    m_columns = columns;
    // The requested index is used if valid. Otherwise the current selection is kept if it still
    // fits, else grid 0.
    SetSelectedIndex(selectIndex >= 0 && selectIndex < count
                         ? selectIndex
                         : (m_selected >= 0 && m_selected < count ? m_selected : 0));
    return 0;
}

int VideoDisplayPanel::GetRows() const
{
    return m_rows;
}

int VideoDisplayPanel::GetColumns() const
{
    return m_columns;
}

int VideoDisplayPanel::GetGridCount() const
{
    return m_rows * m_columns;
}

VideoGrid* VideoDisplayPanel::GetIndexGrid(int index) const
{
    // Grids beyond the current count still exist but are hidden, and are not handed out.
    if (index < 0 || index >= GetGridCount())
        return nullptr;
    return m_grids.at(index);
}

void* VideoDisplayPanel::GetPlayerWnd(int index) const
{
    VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->GetPlayerWnd() : nullptr;
}

int VideoDisplayPanel::GetSelectedIndex() const
{
    return m_selected;
}

void VideoDisplayPanel::SetSelectedIndex(int index)
{
    if (index < 0 || index >= GetGridCount())
        return;
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids.at(i)->SetSelected(i == index && GetGridCount() > 1);
    // Each grid's highlight is refreshed on every call, but gridSelected is emitted only when the
    // index changes.
    if (m_selected != index) {
        m_selected = index;
        emit gridSelected(index);
    }
}

} // namespace INFRA
