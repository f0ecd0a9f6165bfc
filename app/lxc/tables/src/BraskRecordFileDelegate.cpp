/*
 * Delegate for the record file table; every cell is painted by the base NeltaTableDelegate.
 */
#include "BraskRecordFileDelegate.h"

BraskRecordFileDelegate::BraskRecordFileDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent)
{
}

void BraskRecordFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    NeltaTableDelegate::paint(painter, option, index);
}
