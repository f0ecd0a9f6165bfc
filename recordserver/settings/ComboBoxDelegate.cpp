/*
 * Keeps the item delegate's size hint but raises its height to at least 30 pixels.
 */
#include "ComboBoxDelegate.h"

QSize ComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 30));
    return size;
}
