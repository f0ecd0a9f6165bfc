#include "TextFit.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>
#include <QtMath>

namespace PlayerDialog
{

void FitToTexts(QWidget* dialog)
{
    // The floor is the size the dialog was given: its form's at first, then any size set since the last fit
    // (a caller's resize, the operator's); a fit alone never lowers it, so a shorter language shrinks back to it.
    static const char* const kGiven = "givenSize";
    static const char* const kFitted = "fittedSize";
    const QVariant fitted = dialog->property(kFitted);
    if (!fitted.isValid() || fitted.toSize() != dialog->size())
        dialog->setProperty(kGiven, dialog->size());
    QLayout* layout = dialog->layout();
    if (!layout)
        return;
    // Style sheets change fonts and margins when a widget is polished; the texts changed since the layout last
    // looked at its items.
    dialog->ensurePolished();
    for (QWidget* child : dialog->findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* inner : dialog->findChildren<QLayout*>())
        inner->invalidate();
    layout->invalidate();
    layout->activate();
    QSize size = dialog->property(kGiven).toSize().expandedTo(layout->totalSizeHint());
    const QRect screen = dialog->screen()->availableGeometry();
    size.setWidth(qMin(size.width(), qMax(screen.width(), dialog->minimumWidth())));
    if (layout->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
    dialog->setProperty(kFitted, dialog->size());
}

void FitLineHeight(QWidget* bar, const QLabel* label, const QString& text)
{
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(label->width());
    layout.endLayout();
    // What the fallback fonts add to a line of the label's own font, for which the strip was made.
    static const char* const kGiven = "givenHeight";
    if (!bar->property(kGiven).isValid())
        bar->setProperty(kGiven, bar->maximumHeight());
    const int needed = bar->property(kGiven).toInt() + qCeil(line.height()) - label->fontMetrics().height();
    if (needed > bar->maximumHeight())
        bar->setFixedHeight(needed);
}

} // namespace PlayerDialog
