/*
 * Draws and drives the cells of an item view. One column is painted as a centred check box, cells
 * for which the repo callback returns actions become a row of picture buttons, and every other
 * cell goes through the styled base delegate. ActionsFor asks the repo for a cell's buttons and
 * ActionButtonRects lays them out; paint, ButtonAt and helpEvent all use that same layout, so a
 * click or tool tip lands on the button drawn there. editorEvent keeps hover and pressed state
 * between mouse events as a persistent index plus a button position, and repaints the cells it
 * touches. A left release over the button that was pressed emits SignalActionTriggered, and a left
 * release in the check column flips RowCheckRole and emits SignalItemCheckStateChange.
 */
#include "NeltaDelegate.h"

#include "NeltaDataModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace
{

// The values double as sprite frame numbers counted from the left, so a four-frame sprite holds
// normal, hover, pressed and disabled in that order.
enum ButtonState { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

// Each path is loaded from disk once; later calls are served from QPixmapCache, keyed by the path
// itself. An empty path yields a null pixmap.
QPixmap LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

// The picture for a state; a sprite of several frames is cut, a missing state falls back to normal.
QPixmap PictureFor(const ActionInfo& info, int state)
{
    // A ready pixmap in the info takes precedence over its path.
    QPixmap normal = info.icon.isNull() ? LoadPicture(info.iconPath) : info.icon;
    if (info.frames > 1 && !normal.isNull()) {
        // The state is clamped to the frames present. A 120-pixel sprite of 4 frames gives w = 30,
        // and the pressed state (2) is cut from x = 60. With only 3 frames, the disabled state (3)
        // falls to frame 2.
        const int frame = qBound(0, state, info.frames - 1);
        const int w = normal.width() / info.frames;
        return normal.copy(frame * w, 0, w, normal.height());
    }
    // Single images: hover and pressed use their own picture when one exists. Disabled always gets
    // the normal picture, which the caller fades.
    if (state == StateHover) {
        QPixmap hover = info.hoverIcon.isNull() ? LoadPicture(info.hoverIconPath) : info.hoverIcon;
        if (!hover.isNull())
            return hover;
    } else if (state == StatePressed) {
        QPixmap pressed = info.pressedIcon.isNull() ? LoadPicture(info.pressedIconPath) : info.pressedIcon;
        if (!pressed.isNull())
            return pressed;
    }
    return normal;
}

} // namespace

NeltaDelegate::NeltaDelegate(QAbstractItemView* view, QObject* parent) : INFRA::LtrDataDelegate(parent), m_view(view)
{
    // Lets the signals travel over queued connections and into signal spies.
    qRegisterMetaType<QAbstractItemView*>("QAbstractItemView*");
    // Without tracking on the viewport, MouseMove reaches editorEvent only while a button is held,
    // and hover highlighting would never appear.
    if (view) {
        view->setMouseTracking(true);
        view->viewport()->setMouseTracking(true);
    }
}

NeltaDelegate::~NeltaDelegate() = default;

void NeltaDelegate::SetActionButtonRepo(ActionButtonRepo repo)
{
    m_repo = std::move(repo);
}

void NeltaDelegate::SetCheckColumn(int column)
{
    m_checkColumn = column;
}

int NeltaDelegate::GetCheckColumn() const
{
    return m_checkColumn;
}

QAbstractItemView* NeltaDelegate::View() const
{
    return m_view;
}

// A null result means the cell has no action buttons. This happens when no repo is set, when the
// index is invalid, or when the repo itself returns null.
std::vector<ActionInfo>* NeltaDelegate::ActionsFor(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_repo || !index.isValid())
        return nullptr;
    return m_repo(m_view, option, index);
}

// Returns one rect per action in action order, so rects[i] always belongs to action i. A hidden
// action gets a null rect so that later positions do not shift. A visibleRole below zero means the
// action is always shown. Left-aligned buttons pack rightward from the left edge and right-aligned
// ones pack leftward from the right edge, each after its spacing, and each button is centred
// vertically. For a cell spanning x 0..99, two right-aligned 16-pixel buttons with spacing 4 land
// at x 80 and x 60.
std::vector<QRect> NeltaDelegate::ActionButtonRects(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    std::vector<QRect> rects;
    std::vector<ActionInfo>* actions = ActionsFor(option, index);
    if (!actions)
        return rects;
    const QRect cell = option.rect;
    int left = cell.left();
    // QRect::right() is inclusive, so adding 1 gives the first column past the cell.
    int right = cell.right() + 1;
    for (const ActionInfo& info : *actions) {
        const bool shown = info.visibleRole < 0 || index.data(info.visibleRole).toBool();
        if (!shown) {
            rects.push_back(QRect());
            continue;
        }
        // A size of zero or less is clamped to 1, which keeps the rect from being null and so
        // still counted as shown.
        const int size = qMax(1, info.size);
        const int top = cell.top() + (cell.height() - size) / 2;
        if (info.alignRight) {
            right -= info.spacing + size;
            rects.push_back(QRect(right, top, size, size));
        } else {
            left += info.spacing;
            rects.push_back(QRect(left, top, size, size));
            left += size;
        }
    }
    return rects;
}

// Only the indicator's size comes from the style; the box is then centred in the cell regardless
// of where the style would place it.
QRect NeltaDelegate::CheckBoxRect(const QStyleOptionViewItem& option) const
{
    QStyleOptionButton button;
    const QStyle* style = m_view ? m_view->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &button, m_view);
    QRect r(QPoint(0, 0), box.size());
    r.moveCenter(option.rect.center());
    return r;
}

void NeltaDelegate::PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so the cell's display value is not drawn under the check box; selection
    // and background still come from the style.
    background.text.clear();
    const QStyle* style = m_view ? m_view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, m_view);

    QStyleOptionButton button;
    button.rect = CheckBoxRect(option);
    button.state = QStyle::State_Enabled;
    // The indicator shows only On or Off, read from RowCheckRole; there is no partial state.
    button.state |= index.data(NeltaDataModel::RowCheckRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, m_view);
}

void NeltaDelegate::PaintActionButtons(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                       const std::vector<ActionInfo>& actions) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QStyle* style = m_view ? m_view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, m_view);

    const std::vector<QRect> rects = ActionButtonRects(option, index);
    // The loop is bounded by both lists in case the repo returns a different list on the second
    // call inside ActionButtonRects.
    for (size_t i = 0; i < actions.size() && i < rects.size(); ++i) {
        if (rects[i].isNull())
            continue;
        const ActionInfo& info = actions[i];
        const int position = static_cast<int>(i);
        // Priority is disabled, then checked or currently pressed, then hovered, then normal. A
        // checked action therefore always shows its pressed look.
        int state = StateNormal;
        if (info.disabled)
            state = StateDisabled;
        else if (info.checked || (m_pressedIndex == index && m_pressedButton == position))
            state = StatePressed;
        else if (m_hoverIndex == index && m_hoverButton == position)
            state = StateHover;
        QPixmap picture = PictureFor(info, state);
        painter->save();
        // A sprite of four or more frames has its own disabled frame, so only images without one
        // are faded.
        if (info.disabled && info.frames < 4)
            painter->setOpacity(0.4);
        // With no picture, an outline in the text colour still marks the button, which ButtonAt
        // continues to treat as clickable.
        if (picture.isNull()) {
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawRect(rects[i].adjusted(0, 0, -1, -1));
        } else {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(rects[i], picture);
        }
        painter->restore();
    }
}

void NeltaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The check column is tested first, so the repo is never asked for actions there when
    // painting.
    if (index.column() == m_checkColumn) {
        PaintCheckBox(painter, option, index);
        return;
    }
    if (std::vector<ActionInfo>* actions = ActionsFor(option, index)) {
        PaintActionButtons(painter, option, index, *actions);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

// Returns the position of the shown, enabled button under pos, or -1. Because disabled buttons are
// skipped here, they can never be hovered, pressed or given a tool tip.
int NeltaDelegate::ButtonAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& pos) const
{
    std::vector<ActionInfo>* actions = ActionsFor(option, index);
    if (!actions)
        return -1;
    const std::vector<QRect> rects = ActionButtonRects(option, index);
    for (size_t i = 0; i < rects.size() && i < actions->size(); ++i) {
        if (!rects[i].isNull() && rects[i].contains(pos) && !(*actions)[i].disabled)
            return static_cast<int>(i);
    }
    return -1;
}

void NeltaDelegate::SetHover(const QModelIndex& index, int button)
{
    // Repeated moves within the same button cause no repaint.
    if (m_hoverIndex == index && m_hoverButton == button)
        return;
    // The old index is copied first so that both the cell being left and the cell being entered
    // are repainted; otherwise the old highlight would linger.
    const QPersistentModelIndex old = m_hoverIndex;
    m_hoverIndex = index;
    m_hoverButton = button;
    if (m_view) {
        if (old.isValid())
            m_view->update(old);
        if (index.isValid())
            m_view->update(index);
    }
}

bool NeltaDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    // Without a valid index there is no cell to track, so the base delegate handles the event
    // alone.
    if (!index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Any move inside a cell updates the hover; -1 records a hovered cell with no button under
        // the pointer.
        SetHover(index, ButtonAt(option, index, mouse->pos()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const int button = ButtonAt(option, index, mouse->pos());
        // A press is recorded only when it is on an enabled button. The event still falls through
        // to the base delegate, so selection keeps working.
        if (button >= 0) {
            m_pressedIndex = index;
            m_pressedButton = button;
            if (m_view)
                m_view->update(index);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // In the check column every left release is consumed, but the signal is emitted only when
        // the model accepts the new value.
        if (index.column() == m_checkColumn) {
            const bool checked = index.data(NeltaDataModel::RowCheckRole).toBool();
            if (model->setData(index, !checked, NeltaDataModel::RowCheckRole))
                emit SignalItemCheckStateChange(m_view, index);
            return true;
        }
        // The press counts only if it began in this same cell. The pressed state is cleared on
        // every left release, so a press followed by a release elsewhere cannot fire later.
        const int pressed = m_pressedIndex == index ? m_pressedButton : -1;
        m_pressedIndex = QPersistentModelIndex();
        m_pressedButton = -1;
        if (m_view)
            m_view->update(index);
        // A press that moved off its button before release does nothing.
        if (pressed >= 0 && ButtonAt(option, index, mouse->pos()) == pressed) {
            // The event is consumed so that the base delegate does not also act on the click.
            emit SignalActionTriggered(m_view, index, pressed);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool NeltaDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    // Only a button with a non-empty tool tip overrides; otherwise the base delegate shows the
    // cell's own tool tip.
    if (event && event->type() == QEvent::ToolTip) {
        std::vector<ActionInfo>* actions = ActionsFor(option, index);
        const int button = ButtonAt(option, index, event->pos());
        if (actions && button >= 0 && !(*actions)[static_cast<size_t>(button)].toolTip.isEmpty()) {
            QToolTip::showText(event->globalPos(), (*actions)[static_cast<size_t>(button)].toolTip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
