/*
 * Shared drawing helpers for the table delegates: bar colours, the inset bar rectangle, the item
 * background, whole and partial bar fills, and a centred white label. Delegates call
 * PaintBackground first, then FillBar in layers, and PaintLabel last, so the text sits above the
 * bar.
 */
#include "BraskPainter.h"

#include "LtrRun.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace BraskPainter
{

// The bars' colours carry a white label: each reads at 4.5:1 or more under it.
const QColor& Red()
{
    static const QColor colour(0xc6, 0x28, 0x28);
    return colour;
}

const QColor& Green()
{
    static const QColor colour(0x2e, 0x7d, 0x32);
    return colour;
}

const QColor& Grey()
{
    static const QColor colour(0x70, 0x70, 0x70);
    return colour;
}

const QColor& DarkGrey()
{
    static const QColor colour(75, 75, 75);
    return colour;
}

const QColor& LabelColour()
{
    static const QColor colour(Qt::white);
    return colour;
}

QRect BarRect(const QRect& cell)
{
    // Insets the bar 5 px from the left and top and trims 20 px of width and 5 px of height. For
    // example, a 200×20 cell at (0,0) gives a 180×15 bar at (5,5).
    return QRect(cell.left() + 5, cell.top() + 5, cell.width() - 20, cell.height() - 5);
}

void PaintBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    // Uses the widget's style when the option carries a widget, so selection and row backgrounds
    // match the view.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
}

void FillBar(QPainter* painter, const QRect& bar, const QColor& colour)
{
    painter->fillRect(bar, colour);
}

void FillPart(QPainter* painter, const QRect& bar, qlonglong used, qlonglong total, const QColor& colour)
{
    // A zero or negative total draws nothing, which also avoids a division by zero.
    if (total <= 0)
        return;
    // Multiplies before dividing, in 64 bits, to keep precision. For example, 1500 of 3000 on a
    // 180 px bar gives 90 px.
    const qlonglong width = used * bar.width() / total;
    painter->fillRect(QRect(bar.left(), bar.top(), int(width), bar.height()), colour);
}

void PaintLabel(QPainter* painter, const QStyleOptionViewItem& option, const QString& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, LabelColour());
    // The label is centred on the whole cell, not the bar, and uses white as its text colour.
    QApplication::style()->drawItemText(painter, option.rect, int(option.displayAlignment | Qt::AlignCenter), palette,
                                        true, INFRA::LtrData(text, option.direction), QPalette::Text);
}

void PaintSpaceUsed(QPainter* painter, const QRect& bar, qlonglong used, qlonglong total)
{
    // The fill turns red once used exceeds two thirds of total. With a total of 3000, a used value
    // of 2001 is red and 2000 is green.
    FillPart(painter, bar, used, total, used > (2 * total) / 3 ? Red() : Green());
}

void PaintRecordState(QPainter* painter, const QStyleOptionViewItem& option, int state)
{
    const QRect bar = BarRect(option.rect);
    FillBar(painter, bar, Grey());
    // Only positive states turn the bar green, while the label tests for any non-zero state.
    if (state > 0)
        FillBar(painter, bar, Green());
    PaintLabel(painter, option, state != 0 ? QObject::tr("K3707_OnRecord") : QObject::tr("K3709_Idle"));
}

} // namespace BraskPainter
