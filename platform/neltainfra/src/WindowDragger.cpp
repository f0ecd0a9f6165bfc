/*
 * An event filter, parented to the window, that moves the window while the left button is held on
 * the drag area. A double click on a chosen area runs a toggle, maximising or restoring by
 * default. A press on the blocker widget ends any drag in progress. Dragging is refused while the
 * window is maximised or not movable.
 */
#include "WindowDragger.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace INFRA
{

WindowDragger::WindowDragger(QWidget* window, QWidget* dragArea)
    : QObject(window), m_window(window), m_dragArea(dragArea)
{
    if (dragArea)
        dragArea->installEventFilter(this);
}

void WindowDragger::SetDoubleClickArea(QWidget* area, std::function<void()> toggle)
{
    // The filter stays on a widget that is also the drag area or blocker, since those roles still
    // need it.
    if (m_doubleClickArea && m_doubleClickArea != m_dragArea && m_doubleClickArea != m_blocker)
        m_doubleClickArea->removeEventFilter(this);
    m_doubleClickArea = area;
    // Without a callback, the toggle maximises or restores the window given at construction.
    m_toggle = toggle ? std::move(toggle) : [window = m_window] { ToggleMaximized(window); };
    if (area)
        area->installEventFilter(this);
}

void WindowDragger::SetBlocker(QWidget* widget)
{
    m_blocker = widget;
    if (widget)
        widget->installEventFilter(this);
}

void WindowDragger::SetMovable(bool movable)
{
    m_movable = movable;
    if (!movable)
        m_dragging = false;
}

void WindowDragger::ToggleMaximized(QWidget* window)
{
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == m_doubleClickArea && type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        m_dragging = false;
        m_toggle();
        return true;
    }
    // The close button still works; the bar just stops following the mouse.
    if (watched == m_blocker && type == QEvent::MouseButtonPress && mouse->buttons() == Qt::LeftButton)
        m_dragging = false;
    if (watched != m_dragArea)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        // Refused presses return false, so the drag area still gets them.
        if (mouse->button() != Qt::LeftButton || !m_movable || m_window->isMaximized())
            return false;
        m_dragging = true;
        // Example: a press at global (500,300) with the window at (400,250) stores (100,50). A
        // move to (600,320) then places the window at (500,270).
        m_dragOffset = mouse->globalPos() - m_window->pos();
        return true;
    case QEvent::MouseMove:
        if (!m_dragging || mouse->buttons() != Qt::LeftButton || m_window->isMaximized())
            return false;
        m_window->move(mouse->globalPos() - m_dragOffset);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging || mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

} // namespace INFRA
