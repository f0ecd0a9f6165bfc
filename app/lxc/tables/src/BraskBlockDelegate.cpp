/*
 * Paints column 3 of the block table as a fill bar and hands every other column to the base
 * delegate. The model's "state/used" text gives the used clusters of a 256-cluster block. The bar
 * is green when the active bit is set and dark grey otherwise, with the integer percentage centred
 * over it.
 */
#include "BraskBlockDelegate.h"

#include "BraskCellText.h"
#include "BraskPainter.h"
#include "CLxFSBlockInfo.h"

namespace
{
constexpr int kClustersPerBlock = 256;
} // namespace

BraskBlockDelegate::BraskBlockDelegate(QTableView* view, QObject* parent) : NeltaTableDelegate(view, parent) {}

void BraskBlockDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 3) {
        NeltaTableDelegate::paint(painter, option, index);
        return;
    }
    BraskPainter::PaintBackground(painter, option);
    qlonglong state = 0;
    qlonglong used = 0;
    // Text that is not two numbers leaves only the background.
    if (!BraskCellText::SplitPair(index.data().toString(), &state, &used))
        return;
    const QRect bar = BraskPainter::BarRect(option.rect);
    BraskPainter::FillBar(painter, bar, BraskPainter::Grey());
    if (used < 1) {
        BraskPainter::PaintLabel(painter, option, QStringLiteral("0%"));
        return;
    }
    BraskPainter::FillPart(painter, bar, used, kClustersPerBlock,
                           (state & CLxFSBlockInfo::StateActive) ? BraskPainter::Green() : BraskPainter::DarkGrey());
    BraskPainter::PaintLabel(painter, option, QStringLiteral("%1%").arg(used * 100 / kClustersPerBlock));
}
