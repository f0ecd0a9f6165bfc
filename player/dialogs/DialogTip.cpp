#include "DialogTip.h"
#include "ui_DialogTip.h"

#include "DialogFrame.h"
#include "PlayerConfig.h"
#include "TextFit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

DialogTip::DialogTip(QString title, QString text, QWidget* parent, uint8_t autoClose, uint8_t showPaths)
    : QDialog(parent), ui(new Ui::DialogTip), m_autoClose(autoClose)
{
    ui->setupUi(this);
    setModal(true);
    setWindowFlags(PlayerDialog::kKeptFlags);
    if (showPaths) {
        ui->labelFilePath->setText(tr("file_path"));
        ui->labelPath->setText(tr("saving_path"));
    } else {
        ui->widgetFileInfo->hide();
    }
    ui->labelTittle->setText(title);
    ui->labelTip->setText(text);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    PlayerDialog::FitToTexts(this);
}

DialogTip::~DialogTip()
{
    delete ui;
}

void DialogTip::SetPaths(QString filePath, QString savingPath)
{
    if (!filePath.isEmpty()) {
        PlayerDialog::SetElidedText(ui->labelFilePathInfo, filePath, 5, 10);
    } else {
        ui->labelFilePath->hide();
        ui->labelFilePathInfo->hide();
    }
    if (!savingPath.isEmpty()) {
        m_savingPath = savingPath;
        // What was written (a clip, a picture) is named at the end of its path; shortened again whenever the
        // label's width changes (it has its width on screen only once the dialog shows).
        PlayerDialog::SetMiddleElidedPath(ui->labelPathInfo, savingPath);
        ui->labelPathInfo->installEventFilter(this);
    } else {
        ui->labelPath->hide();
        ui->labelPathInfo->hide();
        ui->btnOpen->hide();
    }
    PlayerDialog::FitToTexts(this);
}

void DialogTip::SetNotice()
{
    ui->buttonBox->button(QDialogButtonBox::Cancel)->hide();
}

void DialogTip::StartAutoClose(int ms)
{
    if (m_autoClose == 1)
        m_timerId = startTimer(ms, Qt::CoarseTimer);
}

bool DialogTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->labelPathInfo && event->type() == QEvent::Resize && !m_savingPath.isEmpty())
        PlayerDialog::SetMiddleElidedPath(ui->labelPathInfo, m_savingPath);
    return QDialog::eventFilter(watched, event);
}

void DialogTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    close();
}

void DialogTip::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok))
        done(1);
    else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel))
        done(0);
}

void DialogTip::on_btnClose_clicked()
{
    done(0);
}

void DialogTip::on_btnOpen_clicked()
{
    if (!m_savingPath.isEmpty())
        CPlayerConfig::OpenInExplorer(m_savingPath);
}
