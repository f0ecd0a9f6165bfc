/*
 * Horizontal bar of tool buttons packed to the left with no spacing or margins. A stretch is added
 * first, and each new button is inserted before it, so buttons keep the order they were added in
 * and the free space stays on the right.
 */
#include "ToolWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

ToolWidget::ToolWidget(QWidget* parent) : QWidget(parent, Qt::WindowFlags())
{
    m_layout = new QHBoxLayout(this);
    // The stretch always stays after every button, because buttons are inserted at the index equal
    // to how many buttons came before.
    m_layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

ToolWidget::~ToolWidget() = default;

QToolButton* ToolWidget::AddButton()
{
    auto* button = new QToolButton(this);
    // Example: the third button goes in at index 2 and the stretch moves to index 3.
    m_layout->insertWidget(m_buttons.size(), button);
    m_buttons.append(button);
    return button;
}

// size is used both for the icon and as the fixed button size, so the icon fills the button; an
// empty name keeps the default object name, and the tooltip shows for 10 seconds.
QToolButton* ToolWidget::AddButton(QSize size, QString toolTip, QString name)
{
    QToolButton* button = AddButton();
    button->setIconSize(size);
    if (!name.isEmpty())
        button->setObjectName(name);
    button->setFixedSize(size);
    button->setToolTip(toolTip);
    button->setToolTipDuration(10000);
    return button;
}
