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
    const QRect bar = BraskPainter::BarRect(option.rect);
    if (index.column() == 3) {
        const uint state = index.data().toUInt();
        BraskPainter::PaintBackground(painter, option);
        BraskPainter::FillBar(painter, bar, Qt::gray);
        if (!(state & 0x2))
            BraskPainter::FillBar(painter, bar, BraskPainter::DarkGrey());
        if (state & (0x8 | 0x10))
            BraskPainter::FillBar(painter, bar, BraskPainter::Green());
        BraskPainter::PaintLabel(painter, option, QObject::tr(BraskCellText::DiskStateKey(state)));
        return;
    }
    qlonglong used = 0;
    qlonglong total = 0;
    const QString text = index.data().toString();
    if (index.column() != 6 || !BraskCellText::SplitPair(text, &used, &total)) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    BraskPainter::PaintBackground(painter, option);
    BraskPainter::FillBar(painter, bar, BraskPainter::DarkGrey());
    if (total > 0) {
        BraskPainter::FillBar(painter, bar, Qt::gray);
        BraskPainter::PaintSpaceUsed(painter, bar, used, total);
    }
    BraskPainter::PaintLabel(painter, option, text);
}
