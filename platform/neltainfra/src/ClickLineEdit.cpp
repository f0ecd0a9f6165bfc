/*
 * A line edit that emits SignalClicked after a left-button double click, once the base class has
 * handled that click.
 */
#include "ClickLineEdit.h"

#include <QMouseEvent>

ClickLineEdit::ClickLineEdit(QWidget* parent) : QLineEdit(parent) {}

ClickLineEdit::~ClickLineEdit() = default;

void ClickLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit SignalClicked();
}
