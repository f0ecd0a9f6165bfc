/*
 * A dialog window on top of FramelessForm that runs its own nested event loop in exec() and
 * reports a result. An optional OK/Cancel row sits below the main widget and stays hidden until
 * SetDefaultButton enables buttons. Every way out reaches done(): OK calls accept. Cancel, Escape,
 * the title-bar close button and an outside close go through OnCancel to reject. m_loop is set
 * only while exec() waits; done() and the destructor use it to end that loop.
 */
#include "FrameLessDialog.h"

#include "InfraText.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace INFRA
{

FrameLessDialog::FrameLessDialog(QWidget* parent, Qt::WindowFlags flags) : FramelessForm(parent, flags | Qt::Dialog)
{
    setObjectName(QStringLiteral("FrameLessDialog"));
    // The row is appended to the content layout after the main widget, so it shows beneath it. The
    // leading stretch pushes the buttons to the right.
    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("FramelessButtonRow"));
    auto* row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(10, 6, 10, 10);
    row->setSpacing(10);
    row->addStretch(1);
    m_okButton = new QPushButton(InfraTr("K9003_Ok"), m_buttonRow);
    m_okButton->setObjectName(QStringLiteral("FramelessOkButton"));
    m_cancelButton = new QPushButton(InfraTr("K9004_Cancel"), m_buttonRow);
    m_cancelButton->setObjectName(QStringLiteral("FramelessCancelButton"));
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    ContentLayout()->addWidget(m_buttonRow);
    m_buttonRow->hide();
}

FrameLessDialog::~FrameLessDialog()
{
    // A dialog deleted while exec() waits must not leave the loop running.
    if (m_loop)
        m_loop->exit(0);
}

// A second call while a loop is running returns -1 at once. Unknown showModal values fall back to
// application-modal. m_result is reset to 0, so a loop ended without done() reads as rejected.
int FrameLessDialog::exec(int showModal)
{
    if (m_loop)
        return -1;
    switch (showModal) {
    case ShowModeless:
        setWindowModality(Qt::NonModal);
        break;
    case ShowWindowModal:
        setWindowModality(Qt::WindowModal);
        break;
    default:
        setWindowModality(Qt::ApplicationModal);
        break;
    }
    m_result = 0;
    // The guard detects deletion during the loop. The destructor then ends the loop, and exec()
    // returns 0 without touching the freed members.
    QPointer<FrameLessDialog> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return 0;
    m_loop = nullptr;
    return m_result;
}

int FrameLessDialog::result() const
{
    return m_result;
}

bool FrameLessDialog::IsRunning() const
{
    return m_loop != nullptr;
}

// buttons is a bit mask: OkButton alone hides Cancel and keeps the row, and 0 hides the whole row.
// OK is the default button only while it is shown.
void FrameLessDialog::SetDefaultButton(int buttons)
{
    m_okButton->setVisible(buttons & OkButton);
    m_cancelButton->setVisible(buttons & CancelButton);
    m_buttonRow->setVisible(buttons & (OkButton | CancelButton));
    m_okButton->setDefault(buttons & OkButton);
}

QPushButton* FrameLessDialog::GetButton(int which) const
{
    if (which == OkButton)
        return m_okButton;
    if (which == CancelButton)
        return m_cancelButton;
    return nullptr;
}

// Stores the result, hides, ends any running exec() loop with that value, and emits finished.
// accepted follows only for 1; any other value, such as 2, emits rejected. It also works for a
// dialog shown without exec().
void FrameLessDialog::done(int result)
{
    m_result = result;
    // While set, closeEvent hands a close straight to the base class instead of treating it as a
    // cancel.
    m_closing = true;
    hide();
    m_closing = false;
    if (m_loop)
        m_loop->exit(result);
    emit finished(result);
    if (result == 1)
        emit accepted();
    else
        emit rejected();
}

void FrameLessDialog::accept()
{
    done(1);
}

void FrameLessDialog::reject()
{
    done(0);
}

void FrameLessDialog::OnConfirm()
{
    accept();
}

void FrameLessDialog::OnCancel()
{
    reject();
}

// Replaces the base form's close() so the title-bar close button counts as cancel.
void FrameLessDialog::OnCloseButton()
{
    OnCancel();
}

// Escape cancels even when the Cancel button is hidden. Enter confirms only while OK is visible
// and enabled; other keys go to the base form.
void FrameLessDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_okButton->isVisible() &&
        m_okButton->isEnabled()) {
        OnConfirm();
        return;
    }
    FramelessForm::keyPressEvent(event);
}

void FrameLessDialog::closeEvent(QCloseEvent* event)
{
    // The close stays ignored if OnCancel left the dialog visible, as an override may. Otherwise
    // it is accepted. Closing an already hidden dialog goes to the base class.
    if (!m_closing && isVisible()) {
        // Closing from outside (window manager, close()) counts as cancel.
        event->ignore();
        OnCancel();
        if (isVisible())
            return;
        event->accept();
        return;
    }
    FramelessForm::closeEvent(event);
}

} // namespace INFRA
