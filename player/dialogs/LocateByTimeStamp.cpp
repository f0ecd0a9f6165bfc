/*
 * Shows a dialog that asks for an offset in whole seconds, from 0 up to a maximum set by
 * SetMaxSeconds before it is shown. SetMaxSeconds stores the maximum, writes it into the unit
 * label and installs an integer validator capped at what an int can hold. OK reads the text again
 * and refuses anything above the maximum or above what a uint holds, keeping the dialog open with
 * a notice. Otherwise the result is 1; Cancel and the close button give 0. GetSeconds then reads
 * the typed value.
 */
#include "LocateByTimeStamp.h"
#include "ui_LocateByTimeStamp.h"

#include "LtrRun.h"
#include "TextFit.h"
#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

LocateByTimeStamp::LocateByTimeStamp(QWidget* parent) : QDialog(parent), ui(new Ui::LocateByTimeStamp)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    RetranslateTexts();
}

LocateByTimeStamp::~LocateByTimeStamp()
{
    delete ui;
}

void LocateByTimeStamp::SetMaxSeconds(uint64_t max)
{
    m_maxSeconds = max;
    // For a maximum of 3600, the label reads "( 0 ~ 3600 s )", with the range kept as a
    // left-to-right run.
    ui->labelUnit->setText(QString("( %1 )").arg(INFRA::LtrRun(QString("0 ~ %1 s").arg(max))));
    // A maximum beyond the validator's range still bounds what can be typed, instead of wrapping around.
    const int top = max > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(max);
    // The line edit is the validator's parent and so owns it.
    ui->lineEdit->setValidator(new QIntValidator(0, top, ui->lineEdit));
    PlayerDialog::FitToTexts(this);
}

void LocateByTimeStamp::GetSeconds(uint* out)
{
    // A null out is ignored. Empty or non-numeric text yields 0.
    if (out)
        *out = ui->lineEdit->text().toUInt(nullptr, 10);
}

void LocateByTimeStamp::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void LocateByTimeStamp::RetranslateTexts()
{
    ui->labelTittle->setText(tr("local_time_stamp"));
    ui->labelTip->setText(tr("enter_time"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    PlayerDialog::FitToTexts(this);
}

void LocateByTimeStamp::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok)) {
        // The validator lets a number above the top stand as an intermediate value: refuse it here.
        bool ok = true;
        const QString text = ui->lineEdit->text();
        // Empty text counts as second 0. Non-digit text sets ok to false. For example, with a
        // maximum of 100 the validator still lets "250" stand, and this check refuses it because
        // 250 > 100.
        const qulonglong seconds = text.isEmpty() ? 0 : text.toULongLong(&ok, 10);
        // The UINT_MAX bound matters because GetSeconds hands the value out as a uint, even when
        // m_maxSeconds is larger.
        if (!ok || seconds > m_maxSeconds || seconds > UINT_MAX) {
            PlayerDialog::ShowNotice(this, tr("tip"), tr("invalid_time"));
            return;
        }
        done(1);
    } else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        done(0);
    }
}

void LocateByTimeStamp::on_btnClose_clicked()
{
    done(0);
}
