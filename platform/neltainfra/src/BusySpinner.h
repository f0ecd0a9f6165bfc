#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace INFRA
{

// The turning busy mark shared by the overlay and the exiting notice: twelve spokes, the one at
// angle brightest.
inline void PaintBusySpinner(QPainter& painter, const QRect& box, int angle, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    const int radius = qMin(box.width(), box.height()) / 2;
    QPen pen(color, qMax(2, radius / 6), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        QColor spoke = color;
        spoke.setAlphaF(0.15 + 0.85 * ((i + 12 - angle / 30) % 12) / 11.0);
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.drawLine(0, -radius / 2, 0, -radius);
        painter.rotate(30);
    }
    painter.restore();
}

} // namespace INFRA
