#pragma once

#include <QHeaderView>
#include <QSet>

namespace INFRA
{

// A horizontal or vertical header with a check box in one section (the check column). A click on
// the box ticks every row or none: it emits checkStausChange with the new state. Sections named
// unsortable keep their clicks from sorting.
class TableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~TableHeaderView() override;

    // unsortable: the sections that never sort; columnCount: sections the table has;
    // sortable: whether the other sections sort on a click.
    void setSortableColumns(const QSet<int>& unsortable, int columnCount, bool sortable);
    bool IsSortableColumn(int section) const;

    // Shows a state without emitting checkStausChange.
    void setChecked(Qt::CheckState state);
    Qt::CheckState checkState() const;
    int CheckColumn() const;
    // The check box's place in the header's coordinates.
    QRect CheckBoxRect() const;

signals:
    void checkStausChange(bool checked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect CheckBoxRectIn(const QRect& sectionRect) const;
    bool OnSectionEdge(const QPoint& pos) const;

    int m_checkColumn = 0;
    Qt::CheckState m_state = Qt::Unchecked;
    QSet<int> m_unsortable;
    int m_columnCount = 0;
    bool m_sortable = true;
    int m_pressedSection = -1;
    bool m_swallowed = false;
};

} // namespace INFRA
