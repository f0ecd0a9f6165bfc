/*
 * Paints one grey one-pixel line at height 60, from x 18 to 540.
 */
#include "LineWidget.h"

#include <QPainter>

void LineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(67, 67, 67), 1, Qt::SolidLine));
    painter.drawLine(18, 60, 540, 60);
}
