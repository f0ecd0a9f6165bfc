/*
 * A header view that draws a tri-state check box in one chosen section and lets only some sections
 * sort. Presses on sections that may not sort are kept from QHeaderView, so the base never sorts
 * by them. A left click pressed and released on the check section toggles m_state, repaints and
 * emits checkStausChange. Presses near a section boundary always reach the base, so resizing keeps
 * working.
 */
#include "TableHeaderView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace INFRA
{

namespace
{
// A press this close to a section boundary belongs to the resize handle.
constexpr int kEdgeMargin = 4;
} // namespace

TableHeaderView::TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_checkColumn(checkColumn)
{
    setObjectName(QStringLiteral("TableHeaderView"));
    setSectionsClickable(true);
    setHighlightSections(false);
}

TableHeaderView::~TableHeaderView() = default;

void TableHeaderView::setSortableColumns(const QSet<int>& unsortable, int columnCount, bool sortable)
{
    m_unsortable = unsortable;
    m_columnCount = columnCount;
    m_sortable = sortable;
    setSortIndicatorShown(sortable);
}

bool TableHeaderView::IsSortableColumn(int section) const
{
    if (!m_sortable || section < 0 || section == m_checkColumn || m_unsortable.contains(section))
        return false;
    // A count of zero or less sets no upper bound. With columnCount 5, section 5 cannot sort; with
    // 0, every section not excluded can.
    return m_columnCount <= 0 || section < m_columnCount;
}

void TableHeaderView::setChecked(Qt::CheckState state)
{
    if (state == m_state)
        return;
    m_state = state;
    viewport()->update();
}

Qt::CheckState TableHeaderView::checkState() const
{
    return m_state;
}

int TableHeaderView::CheckColumn() const
{
    return m_checkColumn;
}

QRect TableHeaderView::CheckBoxRectIn(const QRect& sectionRect) const
{
    QStyleOptionButton option;
    // Only the indicator's size is taken from the style. The box is then centred in the given
    // section.
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QRect r(QPoint(0, 0), box.size());
    r.moveCenter(sectionRect.center());
    return r;
}

QRect TableHeaderView::CheckBoxRect() const
{
    // An empty rect when the check column is unset, out of range or hidden.
    if (m_checkColumn < 0 || m_checkColumn >= count() || isSectionHidden(m_checkColumn))
        return QRect();
    const int pos = sectionViewportPosition(m_checkColumn);
    const int size = sectionSize(m_checkColumn);
    const QRect section =
        orientation() == Qt::Horizontal ? QRect(pos, 0, size, height()) : QRect(0, pos, width(), size);
    return CheckBoxRectIn(section);
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base may leave the painter changed, so its state is restored before the check box is
    // drawn over the section.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_checkColumn)
        return;
    QStyleOptionButton option;
    option.rect = CheckBoxRectIn(rect);
    option.state = QStyle::State_Enabled;
    if (m_state == Qt::Checked)
        option.state |= QStyle::State_On;
    else if (m_state == Qt::PartiallyChecked)
        option.state |= QStyle::State_NoChange;
    else
        option.state |= QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
}

bool TableHeaderView::OnSectionEdge(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    const int section = logicalIndexAt(pos);
    if (section < 0)
        return false;
    const int start = sectionViewportPosition(section);
    const int end = start + sectionSize(section);
    // Example: a section starting at 100 and 80 wide treats presses at 100 to 104 and 176 to 180
    // as its edges. Those presses go to the base as resize grabs.
    return p - start <= kEdgeMargin || end - p <= kEdgeMargin;
}

void TableHeaderView::mousePressEvent(QMouseEvent* event)
{
    m_pressedSection = -1;
    m_swallowed = false;
    // Right-button presses and edge presses pass straight to the base.
    if (event->button() == Qt::LeftButton && !OnSectionEdge(event->pos())) {
        const int section = logicalIndexAt(event->pos());
        if (section >= 0 && !IsSortableColumn(section)) {
            // Keep the click from the base, which would sort by this section.
            m_pressedSection = section;
            m_swallowed = true;
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_swallowed) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    m_swallowed = false;
    const int section = logicalIndexAt(event->pos());
    // Only a release over the same section that was pressed, and only in the check column,
    // toggles. Other swallowed clicks just end here.
    if (event->button() == Qt::LeftButton && section == m_pressedSection && section == m_checkColumn) {
        // A partially checked box becomes checked.
        m_state = m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        viewport()->update();
        emit checkStausChange(m_state == Qt::Checked);
    }
    m_pressedSection = -1;
    event->accept();
}

} // namespace INFRA
