/*
 * Builds a dialog whose title label sits above a stretch, so the label stays at the top as the
 * dialog grows.
 */
#include "CustomFrame.h"

#include <QLabel>
#include <QVBoxLayout>

CustomFrame::CustomFrame(QWidget* parent, uint32_t closeMode)
    : QDialog(parent), m_title(new QLabel(this)), m_closeMode(closeMode)
{
    m_title->setObjectName("labelTittle");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addStretch();
}

void CustomFrame::setWindowTitle(QString title)
{
    m_title->setText(title);
    QWidget::setWindowTitle(title);
}

// An unknown mode value falls to the default case and leaves the dialog open.
void CustomFrame::closeEvt()
{
    switch (m_closeMode) {
    case CloseReject:
        reject();
        break;
    case CloseHide:
        hide();
        break;
    case CloseClose:
        close();
        break;
    default:
        break;
    }
}
