#pragma once

#include <QObject>

class QSlider;

// A horizontal slider (time played, volume) fills from the side its language starts reading. The style sheet draws
// QSlider::sub-page left of the handle in either direction, so the skin fills the add-page instead where the
// slider's "fillFrom" property says "right", and neither page where it says "none" (an empty range); the property
// follows the slider's direction and range as they change.
class SliderFill : public QObject
{
    Q_OBJECT
public:
    static void Install(QSlider* slider);
    // The value shown at x, in the slider's own coordinates, whichever side it fills from.
    static int ValueAt(const QSlider* slider, int x);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void Apply(QSlider* slider);
};
