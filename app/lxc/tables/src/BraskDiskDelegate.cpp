/*
 * Paints column 3 of the disk table as a usage bar when BraskCellText::SplitSpace can parse its
 * text into used and total space. Other columns, and text that does not parse, use the base
 * delegate.
 */
#include "BraskDiskDelegate.h"

#include "BraskCellText.h"
#include "BraskPainter.h"

#include <QPainter>

BraskDiskDelegate::BraskDiskDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent) {}

void BraskDiskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    double used = 0;
    double total = 0;
    const QString text = index.data().toString();
    if (index.column() != 3 || !BraskCellText::SplitSpace(text, &used, &total)) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    BraskPainter::PaintBackground(painter, option);
    const QRect bar = BraskPainter::BarRect(option.rect);
    BraskPainter::FillBar(painter, bar, BraskPainter::Grey());
    // A total of zero or less is treated as an unformatted disk: the bar is dark and a translated
    // label replaces the cell text.
    if (total <= 0) {
        BraskPainter::FillBar(painter, bar, BraskPainter::DarkGrey());
        BraskPainter::PaintLabel(painter, option, QObject::tr("K3710_UnFormat"));
        return;
    }
    // Scaling by 1000 keeps three decimals as integers for the painter's ratio. For example, 1.5
    // of 3.0 becomes 1500 of 3000, which fills half the bar.
    BraskPainter::PaintSpaceUsed(painter, bar, qRound64(used * 1000), qRound64(total * 1000));
    BraskPainter::PaintLabel(painter, option, text);
}
