/*
 * Binds the e-mail option record to the form's server, account, address, encryption and port
 * fields, and sends a test mail from the values currently typed. Address edits without "@" refill
 * a one-column model with domain completions, and a chosen entry goes into the sender field. The
 * record keeps one port per encryption mode, so toggling an encryption button reloads the port
 * stored for that mode. A test mail runs through an LxCSmtp object owned by the page. Its status
 * signal lands in EmailSendReturn, which reports the outcome, frees the sender and re-enables the
 * button once no mail is under way.
 */
#include "EmailConfig.h"

#include "ComboBoxDelegate.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include "AutoPushButton.h"
#include "LxCConfiguration.h"
#include "LxCSmtp.h"
#include "NotifierManager.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

namespace
{

// Domain suffixes appended to a typed name; each is inserted at row 0, so the suggestions appear
// in reverse order.
const char* const kDomains[] = {"@gmail.com", "@outlook.com", "@yahoo.com", "@icloud.com", "@gmx.de", "@web.de"};

// The record stores text as UTF-8 bytes, so every field is converted the same way here.
QByteArray Text(const QLineEdit* edit)
{
    return edit->text().toUtf8();
}

} // namespace

const char* EmailConfig::TestBody()
{
    return "A test email from nelta!";
}

// The SSL button is hidden but still exists: UpdateUi can check it and ShownEncryption still reads
// it.
EmailConfig::EmailConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetEmailOption();
    SetEmailFmt();
    dialog->Form()->ssl->hide();
}

void EmailConfig::SetEmailFmt()
{
    SysConfigForm* form = m_dialog->Form();
    // The spin box cannot show 0, so a stored port of 0 shows as 1; CheckUnsaved allows for that.
    form->port->setRange(1, 65535);
    m_suggestions = new QStandardItemModel(0, 1, this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->popup()->setStyleSheet(QStringLiteral("background-color:#232323;color:#ffffff;"
                                                       "border:1px solid #434343;selection-background-color:#434343;"));
    m_completer->popup()->setItemDelegate(new ComboBoxDelegate(m_completer->popup()));
    form->password->setEchoMode(QLineEdit::Password);
    // A chosen completion always replaces the sender field, whichever address field was typed in.
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this, &EmailConfig::OnEmailChoosed);
    for (QLineEdit* address : {form->sender, form->receiver1, form->receiver2, form->receiver3})
        connect(address, &QLineEdit::textChanged, this, &EmailConfig::OnEmailChanged);
    // toggled fires both for the button turned off and for the one turned on, so SwichPortNum runs
    // twice per change; it reads only the final checked state.
    for (QRadioButton* encryption : {form->noEncrypt, form->ssl, form->smartTLS})
        connect(encryption, &QRadioButton::toggled, this, &EmailConfig::SwichPortNum);
    // UniqueConnection keeps a repeated SetEmailFmt from sending the test mail twice per click.
    connect(form->btnSendTestEmail, &QPushButton::clicked, this, &EmailConfig::SendTestEmail, Qt::UniqueConnection);
}

// No encryption wins, then SSL; any other state, including no button checked, reads as StartTLS.
int EmailConfig::ShownEncryption() const
{
    const SysConfigForm* form = m_dialog->Form();
    if (form->noEncrypt->isChecked())
        return LxC::EncryptNone;
    return form->ssl->isChecked() ? LxC::EncryptSsl : LxC::EncryptStartTls;
}

void EmailConfig::Activate()
{
    UpdateUi(nullptr);
}

void EmailConfig::UpdateUi(LxC::Option*)
{
    // The argument is ignored: the widgets always come from the page's own record.
    const auto* record = Own<LxC::EmailOption>();
    SysConfigForm* form = m_dialog->Form();
    form->smtpAddr->setText(QString::fromUtf8(record->smtpServer));
    form->sender->setText(QString::fromUtf8(record->sender));
    form->user->setText(QString::fromUtf8(record->user));
    form->password->setText(QString::fromUtf8(record->password));
    form->subject->setText(QString::fromUtf8(record->subject));
    form->receiver1->setText(QString::fromUtf8(record->recipient1));
    form->receiver2->setText(QString::fromUtf8(record->recipient2));
    form->receiver3->setText(QString::fromUtf8(record->recipient3));
    // An encryption code other than SSL or StartTLS shows as no encryption.
    QRadioButton* chosen = record->encryption == LxC::EncryptSsl        ? form->ssl
                           : record->encryption == LxC::EncryptStartTls ? form->smartTLS
                                                                        : form->noEncrypt;
    // Checking a button that was off emits toggled, which loads that mode's stored port; a button
    // already checked emits nothing, so the port is set again below in every case.
    chosen->setChecked(true);
    // A mode without a stored port reads 0, which the spin box range turns into 1.
    form->port->setValue(record->ports.value(record->encryption));
}

void EmailConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::EmailOption*>(option) : Own<LxC::EmailOption>();
    const SysConfigForm* form = m_dialog->Form();
    record->smtpServer = Text(form->smtpAddr);
    record->sender = Text(form->sender);
    record->user = Text(form->user);
    record->password = Text(form->password);
    record->subject = Text(form->subject);
    record->recipient1 = Text(form->receiver1);
    record->recipient2 = Text(form->receiver2);
    record->recipient3 = Text(form->receiver3);
    record->encryption = ShownEncryption();
    // Only the current mode's port is written; ports stored for other modes stay as they were.
    record->ports.insert(record->encryption, quint16(form->port->text().toUInt()));
}

void EmailConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::EmailOption>(
        notify, "K2300_E-MAIL", [](const LxC::EmailOption& form, const LxC::EmailOption& stored) {
            // A port of 0 (none saved) is shown as 1.
            const quint16 storedPort = qMax<quint16>(1, stored.ports.value(stored.encryption));
            return form.smtpServer == stored.smtpServer && form.sender == stored.sender && form.user == stored.user &&
                   form.password == stored.password && form.subject == stored.subject &&
                   form.recipient1 == stored.recipient1 && form.recipient2 == stored.recipient2 &&
                   form.recipient3 == stored.recipient3 && form.encryption == stored.encryption &&
                   form.ports.value(form.encryption) == storedPort;
        });
}

void EmailConfig::SwichPortNum()
{
    // Shows the stored port of the newly shown mode, so a port typed under the previous mode is
    // dropped unless it was saved first.
    m_dialog->Form()->port->setValue(Own<LxC::EmailOption>()->ports.value(ShownEncryption()));
}

void EmailConfig::OnEmailChanged(QString str)
{
    // Once the text has an "@", the suggestions built for the typed name stay as they were.
    if (str.contains(QLatin1Char('@')))
        return;
    // Rebuilds the list: "abc" gives one row per domain, "abc" followed by each suffix.
    m_suggestions->removeRows(0, m_suggestions->rowCount());
    for (const char* domain : kDomains)
        m_suggestions->insertRow(0, new QStandardItem(str + QLatin1String(domain)));
}

void EmailConfig::OnEmailChoosed(QString email)
{
    // Clearing emits textChanged with empty text, which rebuilds the suggestions as bare suffixes;
    // the chosen address then contains "@" and leaves them alone.
    m_dialog->Form()->sender->clear();
    m_dialog->Form()->sender->setText(email);
}

// Works from the fields as typed, not from the saved record, so settings can be tested before
// saving.
void EmailConfig::SendTestEmail()
{
    SysConfigForm* form = m_dialog->Form();
    const QString server = form->smtpAddr->text().trimmed();
    if (server.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K6935_SMTPNotEmpty"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
        return;
    }
    const QStringList recipients{form->receiver1->text().trimmed(), form->receiver2->text().trimmed(),
                                 form->receiver3->text().trimmed()};
    // Blank recipient fields are skipped; the rest are joined with ";", e.g. "a@x;b@y".
    QStringList given;
    for (const QString& recipient : recipients) {
        if (!recipient.isEmpty())
            given << recipient;
    }
    if (given.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K6929_EmailNotEmpty"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
        return;
    }
    // Owned by the page, so a page that goes first takes its mail with it.
    auto* smtp = new LxCSmtp(server, form->user->text().trimmed(), form->password->text().trimmed(),
                             short(quint16(form->port->text().toUInt())), char(ShownEncryption()), this);
    connect(smtp, &LxCSmtp::SignalStatus, this, &EmailConfig::EmailSendReturn);
    // Counts mails in flight; the button stays disabled until every reply has come back.
    ++m_mailsUnderWay;
    form->btnSendTestEmail->setEnabled(false);
    smtp->SendMail(form->sender->text().trimmed(), given.join(QLatin1Char(';')), form->subject->text().trimmed(),
                   QLatin1String(TestBody()));
}

void EmailConfig::EmailSendReturn(int code, bool, bool, void* smtp)
{
    // Floored at 0 so a reply without a matching send cannot push the count negative.
    m_mailsUnderWay = qMax(0, m_mailsUnderWay - 1);
    m_dialog->Form()->btnSendTestEmail->setEnabled(m_mailsUnderWay == 0);
    INFRA::NotifierManager* notifier = INFRA::NotifierManager::instance();
    // Two log-on codes get their own messages; any other non-zero code is shown with its number,
    // e.g. 7 gives the send-error text followed by "(7)"; 0 is success.
    if (code == kLxSmtpLogOnRefused)
        notifier->notify(QObject::tr("K2356_Fail"), QObject::tr("K0461_PasswordErr"), INFRA::NotifierManager::Failure,
                         QStringLiteral("#"));
    else if (code == kLxSmtpLogOnNeedsTls)
        notifier->notify(QObject::tr("K2356_Fail"), QObject::tr("K6936_LogOnNeedsEncryption"),
                         INFRA::NotifierManager::Failure, QStringLiteral("#"));
    else if (code != 0)
        notifier->notify(QObject::tr("K2356_Fail"),
                         QStringLiteral("%1(%2)").arg(QObject::tr("K2359_SendErr")).arg(code),
                         INFRA::NotifierManager::Failure, QStringLiteral("#"));
    else
        notifier->notify(QObject::tr("K2354_Success"), QObject::tr("K2359_SendSuccess"),
                         INFRA::NotifierManager::Success, QStringLiteral("#"));
    // deleteLater frees the sender only after this slot returns, since its signal is still being
    // delivered; a null pointer is skipped.
    if (smtp)
        static_cast<LxCSmtp*>(smtp)->deleteLater();
}
