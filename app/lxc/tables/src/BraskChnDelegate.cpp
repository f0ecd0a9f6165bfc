/*
 * Paints the channel table: column 6 becomes a record-state bar drawn from the cell's integer
 * value, and every other column goes to the base delegate.
 */
#include "BraskChnDelegate.h"

#include "BraskPainter.h"

BraskChnDelegate::BraskChnDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent) {}

void BraskChnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 6) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    BraskPainter::PaintBackground(painter, option);
    BraskPainter::PaintRecordState(painter, option, index.data().toInt());
}
