#include "LocateByAccurateTime.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const kBoundFormat = "yyyy/MM/dd hh:mm:ss";
}

namespace Ui
{
class LocateByAccurateTime
{
public:
    PlayerDialog::TitleBar title;
    QLabel* labelTip;
    QDateTimeEdit* dateTimeEdit;
    QLabel* labelTipS;
    QLabel* labelTipE;
    QLabel* labelS;
    QLabel* labelE;
    QDialogButtonBox* buttonBox;

    static QLabel* AddLabel(QWidget* parent, QVBoxLayout* layout, const char* name, Qt::Alignment align)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        label->setAlignment(align);
        layout->addWidget(label);
        return label;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "LocateByAccurateTime", 495, 183);
        dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);
        title.horizontalLayout->setSpacing(6);

        auto* widget = new QWidget(dialog);
        widget->setObjectName("widget");
        auto* row = new QHBoxLayout(widget);
        row->setSpacing(10);
        row->setContentsMargins(40, -1, 40, -1);
        labelTip = new QLabel(widget);
        labelTip->setObjectName("labelTip");
        labelTip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(labelTip);
        dateTimeEdit = new QDateTimeEdit(widget);
        dateTimeEdit->setObjectName("dateTimeEdit");
        dateTimeEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        dateTimeEdit->setMinimumWidth(160);
        dateTimeEdit->setCalendarPopup(false);
        // Only dates a recording time can hold.
        dateTimeEdit->setDateRange(PlayerDialog::FirstRecordDate(), PlayerDialog::LastRecordDate());
        row->addWidget(dateTimeEdit);
        auto* widget1 = new QWidget(widget);
        widget1->setObjectName("widget1");
        widget1->setMinimumHeight(46);
        widget1->setMaximumHeight(60);
        auto* bounds = new QHBoxLayout(widget1);
        auto* widget2 = new QWidget(widget1);
        widget2->setObjectName("widget2");
        auto* captions = new QVBoxLayout(widget2);
        captions->setSpacing(0);
        labelTipS = AddLabel(widget2, captions, "labelTipS", Qt::AlignRight | Qt::AlignVCenter);
        labelTipE = AddLabel(widget2, captions, "labelTipE", Qt::AlignRight | Qt::AlignVCenter);
        bounds->addWidget(widget2);
        auto* widget3 = new QWidget(widget1);
        widget3->setObjectName("widget3");
        widget3->setMinimumWidth(120);
        auto* values = new QVBoxLayout(widget3);
        values->setSpacing(0);
        labelS = AddLabel(widget3, values, "labelS", Qt::AlignLeft | Qt::AlignVCenter);
        labelE = AddLabel(widget3, values, "labelE", Qt::AlignLeft | Qt::AlignVCenter);
        bounds->addWidget(widget3);
        row->addWidget(widget1);
        verticalLayout->addWidget(widget);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, true);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("LocateByAccurateTime", "Dialog"));
        for (QLabel* label : {title.labelTittle, labelTip, labelTipS, labelTipE, labelS, labelE})
            label->setText(QCoreApplication::translate("LocateByAccurateTime", "TextLabel"));
        dateTimeEdit->setDisplayFormat(QCoreApplication::translate("LocateByAccurateTime", "yyyy/MM/dd HH:mm:ss"));
    }
};
} // namespace Ui

LocateByAccurateTime::LocateByAccurateTime(QWidget* parent) : QDialog(parent), ui(new Ui::LocateByAccurateTime)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    RetranslateTexts();
}

LocateByAccurateTime::~LocateByAccurateTime()
{
    delete ui;
}

void LocateByAccurateTime::SetTimeRange(LocateTimeParam range)
{
    ui->labelS->setText(range.start.toString(kBoundFormat));
    ui->labelE->setText(range.end.toString(kBoundFormat));
    ui->dateTimeEdit->setDateTime(range.current);
    m_start = range.start;
    m_end = range.end;
}

void LocateByAccurateTime::GetDateTime(QDateTime& out)
{
    out = ui->dateTimeEdit->dateTime();
}

bool LocateByAccurateTime::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void LocateByAccurateTime::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void LocateByAccurateTime::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("local_time_global"));
    ui->labelTip->setText(tr("enter_time"));
    ui->labelTipS->setText(tr("start"));
    ui->labelTipE->setText(tr("end"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

void LocateByAccurateTime::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok)) {
        const QDateTime t = ui->dateTimeEdit->dateTime();
        if (t.secsTo(m_start) > 0 || t.secsTo(m_end) < 0) {
            PlayerDialog::ShowNotice(this, tr("tip"), tr("invalid_time"));
            return;
        }
        done(1);
    } else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        done(0);
    }
}

void LocateByAccurateTime::on_btnClose_clicked()
{
    done(0);
}
