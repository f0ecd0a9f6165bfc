#pragma once

#include <QStyledItemDelegate>

namespace INFRA
{

// Draws a view's cells as QStyledItemDelegate does, but a cell of data (a time, a size, an address, a path) keeps
// its reading order in a right-to-left view: see LtrData.
class LtrDataDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace INFRA
