#pragma once

#include <QItemDelegate>

// Rows of the address suggestions at least 30 pixels high.
class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
