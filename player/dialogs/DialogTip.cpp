#include "DialogTip.h"
#include "ui_DialogTip.h"

#include "DialogFrame.h"
#include "LtrRun.h"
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

namespace
{
// The whole text of a label that is shortened to its width, and the tool tip it keeps.
constexpr const char* kWholeText = "wholeText";
constexpr const char* kWholeTip = "wholeTip";
} // namespace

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
        // Shortened again whenever the label's width changes (it has its width on screen only once the dialog
        // shows).
        ShowFitted(ui->labelPathInfo, savingPath, savingPath, false);
    } else {
        ui->labelPath->hide();
        ui->labelPathInfo->hide();
        ui->btnOpen->hide();
    }
    PlayerDialog::FitToTexts(this);
}

void DialogTip::SetWrittenFile(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString name = path.mid(cut);
    // The root keeps its separator; every other folder is named without the one that ends it.
    const QString folder = cut > 1 ? path.left(cut - 1) : path.left(cut);
    if (name.isEmpty()) {
        SetPaths(QString(), QString());
        return;
    }
    ui->labelFilePath->setText(tr("file_name"));
    ShowFitted(ui->labelFilePathInfo, name, path, true);
    m_savingPath = path;
    if (folder.isEmpty()) {
        ui->labelPath->hide();
        ui->labelPathInfo->hide();
    } else {
        ShowFitted(ui->labelPathInfo, folder, path, true);
    }
    PlayerDialog::FitToTexts(this);
}

void DialogTip::ShowFitted(QLabel* label, const QString& text, const QString& toolTip, bool growFirst)
{
    label->setProperty(kWholeText, text);
    label->setProperty(kWholeTip, toolTip);
    label->installEventFilter(this);
    label->setToolTipDuration(PlayerDialog::kPathToolTipMs);
    // Whole while the dialog fits itself to its texts; shortened once the label has its width, if it must be.
    if (growFirst)
        label->setText(INFRA::LtrRun(text));
    else
        PlayerDialog::SetMiddleElidedPath(label, text);
    // After the path's own tip, which it replaces.
    label->setToolTip(INFRA::LtrRun(toolTip));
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
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::Resize && label->property(kWholeText).isValid()) {
        PlayerDialog::SetMiddleElidedPath(label, label->property(kWholeText).toString());
        label->setToolTip(INFRA::LtrRun(label->property(kWholeTip).toString()));
    }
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
