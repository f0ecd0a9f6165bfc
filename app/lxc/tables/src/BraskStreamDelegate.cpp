/*
 * Paints the stream table: column 8, which holds the stream's record state, is drawn as a
 * record-state bar, and other columns go to the base delegate.
 */
#include "BraskStreamDelegate.h"

#include "BraskPainter.h"

BraskStreamDelegate::BraskStreamDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent) {}

void BraskStreamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 8) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    BraskPainter::PaintBackground(painter, option);
    BraskPainter::PaintRecordState(painter, option, index.data().toInt());
}
