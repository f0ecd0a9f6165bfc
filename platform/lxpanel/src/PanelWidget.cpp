/*
 * PanelWidget fills its host widget and lays out between 1 and 16 ViewWidgets in a square grid, of
 * which only the first Shown() are visible. Each view paints the panel's background, the panel's
 * logo fitted into its inner area, and a one-pixel frame whose colour marks the selected view; an
 * optional note label sits over the foot of the picture. Mouse presses on a view go to
 * PanelWidget::ViewPressed, which updates the selection and calls onViewSel or onRightViewSel on
 * the host's top-level window when that window declares them. Full screen lifts the panel out of
 * the host into its own window, and Escape or SetFullScreen(false) puts it back, sized to the host
 * again.
 */
#include "PanelWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace lxpanel
{

namespace
{

// Width in pixels of the frame around each view; the inner area and the note are inset by it on
// every side.
constexpr int kBorder = 1;

// Raises a signal of the top-level window by name when it has one.
template <class... Args> void RaiseOnWindow(QWidget* window, const char* signature, const char* name, Args... args)
{
    if (!window)
        return;
    const QMetaObject* mo = window->metaObject();
    // Checking the signature first means a window that does not declare the method is skipped
    // quietly instead of invokeMethod failing with a warning.
    if (mo->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) < 0)
        return;
    // A direct call runs the window's method before this returns, so the window reacts before the
    // press handling ends.
    QMetaObject::invokeMethod(window, name, Qt::DirectConnection, args...);
}

} // namespace

ViewWidget::ViewWidget(PanelWidget* panel, int index) : QWidget(panel), m_panel(panel), m_index(index)
{
    m_area = new QWidget(this);
    // The player draws into this area, but presses pass through it to ViewWidget::mousePressEvent,
    // so a click anywhere on the view selects it.
    m_area->setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent fills the whole rect, so Qt can skip erasing the widget before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("viewNote"));
    // Presses over the note also reach the view underneath.
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: rgba(0, 0, 0, 160); padding: 4px; }"));
    m_note->hide();
}

void ViewWidget::SetNote(const QString& text)
{
    m_note->setText(text);
    // Empty text hides the label, and PlaceNote then returns at once.
    m_note->setVisible(!text.isEmpty());
    PlaceNote();
}

// Across the foot of the view, over the picture, as high as its text needs.
void ViewWidget::PlaceNote()
{
    // A hidden note needs no geometry; SetNote places it again whenever it is shown.
    if (m_note->isHidden())
        return;
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // With word wrap on, heightForWidth gives the height the text needs at this width, capped at
    // the inner height; in a 200x100 view the inner rect is 198x98, so a note needing 120 pixels
    // is given 98 and covers the whole picture.
    const int height = qMin(inner.height(), m_note->heightForWidth(inner.width()));
    // QRect::bottom() is top + height - 1, so bottom() + 1 - height puts the note's lower edge on
    // the inner rect's lower edge: with inner top 1 and height 98, bottom is 98 and y is 99 -
    // height.
    m_note->setGeometry(inner.left(), inner.bottom() + 1 - height, inner.width(), height);
    m_note->raise();
}

void ViewWidget::resizeEvent(QResizeEvent*)
{
    m_area->setGeometry(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    PlaceNote();
}

void ViewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_panel->Back());
    const QPixmap& logo = m_panel->Logo();
    if (!logo.isNull()) {
        QPixmap shown = logo;
        // Only a logo larger than the area is scaled down, keeping its aspect ratio; a smaller one
        // is drawn at its own size.
        if (logo.width() > m_area->width() || logo.height() > m_area->height())
            shown = logo.scaled(m_area->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QRect r(QPoint(0, 0), shown.size());
        // Centred on the whole view; because the area is inset equally on all sides, this is also
        // the area's centre.
        r.moveCenter(rect().center());
        p.drawPixmap(r.topLeft(), shown);
    }
    p.setPen(m_panel->Selected() == m_index ? m_panel->Selection() : m_panel->Border());
    // Shrinking by one pixel keeps the outline inside the widget, on the strip that kBorder leaves
    // around the area.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ViewWidget::mousePressEvent(QMouseEvent* e)
{
    // The global position goes along so that the window can open a menu at the press.
    m_panel->ViewPressed(m_index, e->button(), e->globalPos());
    e->accept();
}

PanelWidget::PanelWidget(QWidget* host, int views) : QWidget(host), m_host(host)
{
    // Clamps the view count to 1..16.
    views = qBound(1, views, 16);
    for (int i = 0; i < views; ++i)
        m_views.push_back(new ViewWidget(this, i));
    // One flag per view, all false at first: a right press selects a view only after
    // EnableRightSelect turns its flag on.
    m_rightSelect.assign(m_views.size(), false);
    // Click focus lets the panel receive the Escape that leaves full screen.
    setFocusPolicy(Qt::ClickFocus);
    if (host) {
        // The filter keeps the panel the size of its host; see eventFilter.
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    // One view shown with view 0 selected, so no selection signal is raised here.
    SetShown(1);
    show();
}

PanelWidget::~PanelWidget()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

void PanelWidget::SetShown(int count)
{
    // The count, clamped to 1..ViewCount(), is rounded up to a square grid and capped by the view
    // count: 5 gives side 3 and 9 cells, but with 6 views m_shown becomes 6.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(qBound(1, count, ViewCount())))));
    m_shown = qMin(side * side, ViewCount());
    Arrange();
    // The window's controls act on the selected view: it stays one the operator sees.
    if (m_selected >= m_shown) {
        Select(0);
        RaiseOnWindow(Window(), "onViewSel(int)", "onViewSel", Q_ARG(int, 0));
    }
}

void PanelWidget::Arrange()
{
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(m_shown))));
    const int w = width(), h = height();
    for (int i = 0; i < ViewCount(); ++i) {
        ViewWidget* v = m_views[static_cast<size_t>(i)];
        if (i >= m_shown) {
            v->hide();
            continue;
        }
        int row = i / side, col = i % side;
        // Multiplying before dividing spreads the remainder so that neighbouring cells share edges
        // with no gaps: width 100 with side 3 gives edges 0, 33, 66, 100.
        int x0 = col * w / side, x1 = (col + 1) * w / side;
        int y0 = row * h / side, y1 = (row + 1) * h / side;
        v->setGeometry(x0, y0, x1 - x0, y1 - y0);
        v->show();
    }
    // Repaints the panel background seen in empty cells of a partial grid.
    update();
}

void PanelWidget::Select(int index)
{
    // Out-of-range or unchanged indices do nothing, not even a repaint.
    if (index < 0 || index >= ViewCount() || index == m_selected)
        return;
    int old = m_selected;
    m_selected = index;
    // Both the old and the new view repaint, because the frame colour is chosen in
    // ViewWidget::paintEvent.
    m_views[static_cast<size_t>(old)]->update();
    m_views[static_cast<size_t>(index)]->update();
}

void PanelWidget::EnableRightSelect(int view, bool on)
{
    // A negative view sets the flag of every view.
    for (int i = 0; i < ViewCount(); ++i)
        if (view < 0 || view == i)
            m_rightSelect[static_cast<size_t>(i)] = on;
}

void PanelWidget::SetColors(const QColor& back, const QColor& border, const QColor& selection)
{
    m_back = back;
    m_border = border;
    m_selection = selection;
    // Views read the colours from the panel when they paint, so each one must repaint.
    for (ViewWidget* v : m_views)
        v->update();
    update();
}

void PanelWidget::SetLogo(const QPixmap& logo)
{
    m_logo = logo;
    for (ViewWidget* v : m_views)
        v->update();
}

void PanelWidget::SetFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        // Reparenting hides the widget, so showFullScreen is what shows it again; focus is taken
        // so Escape arrives.
        setParent(nullptr, Qt::Window);
        showFullScreen();
        setFocus();
    } else {
        setParent(m_host, Qt::Widget);
        // Host resizes are ignored while in full screen, so the host's current rect is applied
        // again here.
        if (m_host)
            setGeometry(m_host->rect());
        show();
    }
}

void PanelWidget::SetPanelSize(int width, int height)
{
    // Ignored in full screen or for non-positive sizes; the next host resize sets the host's size
    // again.
    if (!m_fullScreen && width > 0 && height > 0)
        resize(width, height);
}

QWidget* PanelWidget::Window() const
{
    return m_host ? m_host->window() : nullptr;
}

void PanelWidget::ViewPressed(int index, Qt::MouseButton button, const QPoint& globalPos)
{
    QWidget* window = Window();
    // A left press always selects; a right press selects only when that view's flag is on but
    // always raises onRightViewSel; other buttons are ignored.
    if (button == Qt::LeftButton) {
        Select(index);
        RaiseOnWindow(window, "onViewSel(int)", "onViewSel", Q_ARG(int, index));
    } else if (button == Qt::RightButton) {
        if (m_rightSelect[static_cast<size_t>(index)])
            Select(index);
        RaiseOnWindow(window, "onRightViewSel(int,QPoint)", "onRightViewSel", Q_ARG(int, index),
                      Q_ARG(QPoint, globalPos));
    }
}

bool PanelWidget::eventFilter(QObject* watched, QEvent* e)
{
    // Returns the base result so the host still handles its own resize.
    if (watched == m_host && e->type() == QEvent::Resize && !m_fullScreen)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, e);
}

void PanelWidget::resizeEvent(QResizeEvent*)
{
    Arrange();
}

void PanelWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
}

// Escape only leaves full screen; every other key goes to the default handling.
void PanelWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_fullScreen && e->key() == Qt::Key_Escape) {
        SetFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace lxpanel
