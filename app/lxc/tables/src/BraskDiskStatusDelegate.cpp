/*
 * Paints the disk status table. Column 3 turns the disk's state bits into a coloured bar with a
 * translated state label, column 6 draws a usage bar from the space text, and other columns use
 * the base delegate.
 */
#include "BraskDiskStatusDelegate.h"

#include "BraskCellText.h"
#include "BraskPainter.h"

#include <QPainter>

BraskDiskStatusDelegate::BraskDiskStatusDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent)
{
}

void BraskDiskStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // The bar is computed once, before the branch, and both painted columns use it.
    const QRect bar = BraskPainter::BarRect(option.rect);
    if (index.column() == 3) {
        const uint state = index.data().toUInt();
        BraskPainter::PaintBackground(painter, option);
        BraskPainter::FillBar(painter, bar, BraskPainter::Grey());
        // Each fill covers the whole bar, so the last one that applies wins: grey, then dark grey
        // without bit 0x2, then green with 0x8 or 0x10, then red when IsStopped holds. For
        // example, state 0x8 ends green.
        if (!(state & 0x2))
            BraskPainter::FillBar(painter, bar, BraskPainter::DarkGrey());
        if (state & (0x8 | 0x10))
            BraskPainter::FillBar(painter, bar, BraskPainter::Green());
        if (BraskCellText::IsStopped(state))
            BraskPainter::FillBar(painter, bar, BraskPainter::Red());
        BraskPainter::PaintLabel(painter, option, QObject::tr(BraskCellText::DiskStateKey(state)));
        return;
    }
    double used = 0;
    double total = 0;
    const QString text = index.data().toString();
    if (index.column() != 6 || !BraskCellText::SplitSpace(text, &used, &total)) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    // Unlike the disk table, a non-positive total keeps the dark bar under the cell's own text
    // instead of showing an unformatted label.
    BraskPainter::PaintBackground(painter, option);
    BraskPainter::FillBar(painter, bar, BraskPainter::DarkGrey());
    if (total > 0) {
        BraskPainter::FillBar(painter, bar, BraskPainter::Grey());
        BraskPainter::PaintSpaceUsed(painter, bar, qRound64(used * 1000), qRound64(total * 1000));
    }
    BraskPainter::PaintLabel(painter, option, text);
}
