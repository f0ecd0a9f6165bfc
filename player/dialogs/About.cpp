#include "About.h"

#include "PlayerConfig.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ui
{
class About
{
public:
    PlayerDialog::TitleBar title;
    QLabel* labelAboutIcon;
    QLabel* labelAboutName;
    QLabel* labelAboutVersion;
    QLabel* labelAboutBuild;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "About", 309, 184);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);
        title.horizontalLayout->setSpacing(0);

        auto* widget = new QWidget(dialog);
        widget->setObjectName("widget");
        widget->setMinimumHeight(100);
        auto* horizontalLayout3 = new QHBoxLayout(widget);
        horizontalLayout3->setSpacing(15);
        horizontalLayout3->setContentsMargins(40, 20, 40, 20);
        auto* widget2 = new QWidget(widget);
        widget2->setObjectName("widget_2");
        widget2->setMaximumWidth(100);
        auto* gridLayout = new QGridLayout(widget2);
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(10, 10, 10, 10);
        gridLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
        labelAboutIcon = new QLabel(widget2);
        labelAboutIcon->setObjectName("labelAboutIcon");
        labelAboutIcon->setMinimumSize(70, 70);
        labelAboutIcon->setAlignment(Qt::AlignCenter);
        gridLayout->addWidget(labelAboutIcon, 1, 0);
        gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
        horizontalLayout3->addWidget(widget2);
        auto* verticalLayout2 = new QVBoxLayout();
        verticalLayout2->setObjectName("verticalLayout_2");
        labelAboutName = new QLabel(widget);
        labelAboutName->setObjectName("labelAboutName");
        labelAboutVersion = new QLabel(widget);
        labelAboutVersion->setObjectName("labelAboutVersion");
        labelAboutBuild = new QLabel(widget);
        labelAboutBuild->setObjectName("labelAboutBuild");
        verticalLayout2->addWidget(labelAboutName);
        verticalLayout2->addWidget(labelAboutVersion);
        verticalLayout2->addWidget(labelAboutBuild);
        horizontalLayout3->addLayout(verticalLayout2);
        verticalLayout->addWidget(widget);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, false);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("About", "Dialog"));
        for (QLabel* label : {title.labelTittle, labelAboutIcon, labelAboutName, labelAboutVersion, labelAboutBuild})
            label->clear();
    }
};
} // namespace Ui

About::About(QWidget* parent) : QDialog(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    ui->retranslateUi(this);
    RetranslateTexts();
    const CPlayerConfig* config = CPlayerConfig::GetInstance();
    ui->labelAboutName->setText(config->m_appName);
    ui->labelAboutVersion->setText(config->m_appVersion);
    ui->labelAboutBuild->setText(config->m_appBuild);
}

About::~About()
{
    delete ui;
}

bool About::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void About::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void About::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("about"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

void About::on_btnClose_clicked()
{
    hide();
}

void About::on_buttonBox_clicked(QAbstractButton*)
{
    hide();
}
