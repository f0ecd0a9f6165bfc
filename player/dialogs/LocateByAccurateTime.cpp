/*
 * Shows a dialog that asks for a date and time between two bounds, both included. Before showing
 * it, the caller calls SetTimeRange. That call puts the bounds into two labels as left-to-right
 * runs, presets the editor and stores the bounds for the OK check. OK refuses a time outside the
 * bounds with a notice and keeps the dialog open; otherwise the dialog closes with result 1.
 * Cancel and the close button close with 0. The caller then reads the choice through GetDateTime.
 * A language change retranslates the texts and fits the dialog to them again.
 */
#include "LocateByAccurateTime.h"
#include "ui_LocateByAccurateTime.h"

#include "LtrRun.h"
#include "TextFit.h"
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace
{
const char* const kBoundFormat = "yyyy/MM/dd hh:mm:ss";
}

LocateByAccurateTime::LocateByAccurateTime(QWidget* parent) : QDialog(parent), ui(new Ui::LocateByAccurateTime)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    PlayerDialog::KeepTimesLeftToRight(this);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    // Only dates a recording time can hold.
    ui->dateTimeEdit->setDateRange(PlayerDialog::FirstRecordDate(), PlayerDialog::LastRecordDate());
    // The texts are set here once, because changeEvent only runs on later language changes.
    RetranslateTexts();
}

LocateByAccurateTime::~LocateByAccurateTime()
{
    delete ui;
}

void LocateByAccurateTime::SetTimeRange(LocateTimeParam range)
{
    // The bounds are shown to the second, the same precision the OK check uses.
    ui->labelS->setText(INFRA::LtrRun(range.start.toString(kBoundFormat)));
    ui->labelE->setText(INFRA::LtrRun(range.end.toString(kBoundFormat)));
    ui->dateTimeEdit->setDateTime(range.current);
    m_start = range.start;
    m_end = range.end;
    // The bound labels now hold data whose width is known only at this point, so the dialog is
    // fitted again.
    PlayerDialog::FitToTexts(this);
}

void LocateByAccurateTime::GetDateTime(QDateTime& out)
{
    // Reads the editor as it stands, whether or not OK was pressed.
    out = ui->dateTimeEdit->dateTime();
}

void LocateByAccurateTime::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void LocateByAccurateTime::RetranslateTexts()
{
    ui->labelTittle->setText(tr("local_time_global"));
    ui->labelTip->setText(tr("enter_time"));
    ui->labelTipS->setText(tr("start"));
    ui->labelTipE->setText(tr("end"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    PlayerDialog::FitToTexts(this);
}

void LocateByAccurateTime::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok)) {
        const QDateTime t = ui->dateTimeEdit->dateTime();
        // secsTo counts whole seconds from t to the bound. With a start of 10:00:00 and t at
        // 09:59:59, t.secsTo(m_start) is 1, so t is refused. A t equal to either bound gives 0 and
        // passes. If SetTimeRange was never called, both bounds are invalid QDateTime values,
        // secsTo gives 0, and any time passes.
        if (t.secsTo(m_start) > 0 || t.secsTo(m_end) < 0) {
            PlayerDialog::ShowNotice(this, tr("tip"), tr("invalid_time"));
            return;
        }
        // Reached only after the range check; result 1 is what the caller tests for acceptance.
        done(1);
    } else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        done(0);
    }
}

void LocateByAccurateTime::on_btnClose_clicked()
{
    done(0);
}
