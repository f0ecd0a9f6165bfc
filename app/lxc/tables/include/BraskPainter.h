#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

// Bars and labels the record-server delegates draw into their cells.
namespace BraskPainter
{

const QColor& Red();
const QColor& Green();
const QColor& Grey();
const QColor& DarkGrey();
// The labels' text over the bars.
const QColor& LabelColour();

// 5 px in from the cell's top left, 15 px free on the right.
QRect BarRect(const QRect& cell);
// The item's background (selection, alternate colour) as the style paints it.
void PaintBackground(QPainter* painter, const QStyleOptionViewItem& option);
void FillBar(QPainter* painter, const QRect& bar, const QColor& colour);
// The part used / total of the bar, from the left.
void FillPart(QPainter* painter, const QRect& bar, qlonglong used, qlonglong total, const QColor& colour);
// White text centred over the whole cell.
void PaintLabel(QPainter* painter, const QStyleOptionViewItem& option, const QString& text);
// Space bar: red above two thirds of the total, else green.
void PaintSpaceUsed(QPainter* painter, const QRect& bar, qlonglong used, qlonglong total);
// Recording-state bar of a channel or stream: green with the recording label while recording.
void PaintRecordState(QPainter* painter, const QStyleOptionViewItem& option, int state);

} // namespace BraskPainter
