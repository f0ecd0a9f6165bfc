#include "SliderFill.h"

#include <QEvent>
#include <QSlider>
#include <QStyle>
#include <QVariant>

namespace
{
constexpr const char* kFillFrom = "fillFrom";

// As QSlider itself lays a horizontal slider out: its minimum on the right when exactly one of a right-to-left
// direction and an inverted appearance holds.
bool FillsFromRight(const QSlider* slider)
{
    return slider->orientation() == Qt::Horizontal &&
           (slider->layoutDirection() == Qt::RightToLeft) != slider->invertedAppearance();
}

// Without a range (nothing open, a live stream) Qt puts the handle on the left whatever the direction, and the
// page beyond it would look played: such a slider shows nothing filled.
const char* FillSide(const QSlider* slider)
{
    if (slider->maximum() <= slider->minimum())
        return "none";
    return FillsFromRight(slider) ? "right" : "left";
}
} // namespace

void SliderFill::Install(QSlider* slider)
{
    auto* fill = new SliderFill(slider);
    slider->installEventFilter(fill);
    connect(slider, &QSlider::rangeChanged, fill, [slider] { Apply(slider); });
    Apply(slider);
}

int SliderFill::ValueAt(const QSlider* slider, int x)
{
    return QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), x, slider->width(),
                                           FillsFromRight(slider));
}

bool SliderFill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        Apply(static_cast<QSlider*>(watched));
    return QObject::eventFilter(watched, event);
}

void SliderFill::Apply(QSlider* slider)
{
    const QString side = QLatin1String(FillSide(slider));
    if (slider->property(kFillFrom).toString() == side)
        return;
    slider->setProperty(kFillFrom, side);
    // The style sheet reads properties when it polishes a widget.
    slider->style()->unpolish(slider);
    slider->style()->polish(slider);
    slider->update();
}
