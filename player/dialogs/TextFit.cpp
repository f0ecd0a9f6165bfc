#include "TextFit.h"

#include <QLayout>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace PlayerDialog
{

void FitToTexts(QWidget* dialog)
{
    static const char* const kDesigned = "designedSize";
    if (!dialog->property(kDesigned).isValid())
        dialog->setProperty(kDesigned, dialog->size());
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
    QSize size = dialog->property(kDesigned).toSize().expandedTo(layout->totalSizeHint());
    const QRect screen = dialog->screen()->availableGeometry();
    size.setWidth(qMin(size.width(), qMax(screen.width(), dialog->minimumWidth())));
    if (layout->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
}

} // namespace PlayerDialog
