#pragma once

#include "ActionInfo.h"
#include "LtrDataDelegate.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemView;
class QTableView;

// Paints a table's check column and action buttons and turns clicks on them into signals; data cells keep their
// reading order in a right-to-left table.
class NeltaDelegate : public INFRA::LtrDataDelegate
{
    Q_OBJECT
public:
    // The buttons of a cell, or null for none. The list must outlive the delegate's use of it.
    using ActionButtonRepo =
        std::function<std::vector<ActionInfo>*(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex&)>;

    explicit NeltaDelegate(QAbstractItemView* view, QObject* parent = nullptr);
    ~NeltaDelegate() override;

    void SetActionButtonRepo(ActionButtonRepo repo);
    // The check column (-1: none); 0 by default.
    void SetCheckColumn(int column);
    int GetCheckColumn() const;

    QAbstractItemView* View() const;

    // Where a cell's buttons are drawn, in the view's viewport coordinates; hidden buttons get an
    // empty rectangle.
    std::vector<QRect> ActionButtonRects(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect CheckBoxRect(const QStyleOptionViewItem& option) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void SignalActionTriggered(QAbstractItemView* view, const QModelIndex& index, int position);
    void SignalItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);

protected:
    std::vector<ActionInfo>* ActionsFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintActionButtons(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                            const std::vector<ActionInfo>& actions) const;

private:
    int ButtonAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& pos) const;
    void SetHover(const QModelIndex& index, int button);

    QPointer<QAbstractItemView> m_view;
    ActionButtonRepo m_repo;
    int m_checkColumn = 0;
    QPersistentModelIndex m_hoverIndex;
    int m_hoverButton = -1;
    QPersistentModelIndex m_pressedIndex;
    int m_pressedButton = -1;
};
