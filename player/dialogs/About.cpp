#include "About.h"
#include "ui_About.h"

#include "PlayerConfig.h"
#include "TextFit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

About::About(QWidget* parent) : QDialog(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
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

void About::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void About::RetranslateTexts()
{
    ui->labelTittle->setText(tr("about"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    PlayerDialog::FitToTexts(this);
}

void About::on_btnClose_clicked()
{
    hide();
}

void About::on_buttonBox_clicked(QAbstractButton*)
{
    hide();
}
