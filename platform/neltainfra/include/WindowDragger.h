#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace INFRA
{

// The title-bar behaviour of a frameless window. A left-button press on the drag area (or on a child that leaves
// the press to it) followed by moves with only the left button held drags the window; other buttons do nothing,
// and a maximised window stays where it is. Where a double-click area is set, a left double click there toggles
// maximised. The dragger is a child of the window and watches its areas itself.
class WindowDragger : public QObject
{
    Q_OBJECT
public:
    WindowDragger(QWidget* window, QWidget* dragArea);

    // A left double click on area calls toggle (by default maximise or restore the window); null area: none.
    void SetDoubleClickArea(QWidget* area, std::function<void()> toggle = {});
    // A left press on widget (a close button inside the bar) ends the drag until the drag area is pressed again.
    void SetBlocker(QWidget* widget);
    // A window put in place by its owner is not dragged (double clicks still toggle).
    void SetMovable(bool movable);
    bool IsMovable() const { return m_movable; }
    bool IsDragging() const { return m_dragging; }

    static void ToggleMaximized(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPointer<QWidget> m_dragArea;
    QPointer<QWidget> m_doubleClickArea;
    QPointer<QWidget> m_blocker;
    std::function<void()> m_toggle;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_movable = true;
};

} // namespace INFRA
