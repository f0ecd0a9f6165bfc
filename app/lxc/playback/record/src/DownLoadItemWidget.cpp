/*
 * One row of the download list: it shows a task's name, a progress bar and a speed or status
 * label, and turns its buttons and a two-entry context menu into signals for whoever owns the row.
 * SetState decides which buttons a waiting, running, done or failed row shows. UpdateSpeedText
 * then fills the label according to the state set last, formatting the given figures with
 * SpeedText, SizeText and TimeLeftText.
 */
#include "DownLoadItemWidget.h"

#include "AutoPushButton.h"
#include "autoFitLabel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace
{
// How long each button's tooltip stays up, in milliseconds.
constexpr int kTipMs = 10000;
} // namespace

DownLoadItemWidget::DownLoadItemWidget(QWidget* parent) : QWidget(parent)
{
    ui = new Form;
    ui->setupUi(this);
    resize(400, 200);
    ui->progressBar_downloadProgress->setValue(0);
    // Long names are cut in the middle, so the start and the extension of a file name both stay
    // visible.
    ui->label_downItemName->SetElidedMode(Qt::ElideMiddle);

    ui->pushButton_deltask->setToolTip(QObject::tr("K0008_Delete"));
    ui->pushButton_deltask->setToolTipDuration(kTipMs);
    ui->m_btnPlay->setToolTip(QObject::tr("K3533_Play"));
    ui->m_btnPlay->setToolTipDuration(kTipMs);
    ui->pushButton_cancel->setToolTip(QObject::tr("K3516_StopDownload"));
    ui->pushButton_cancel->setToolTipDuration(kTipMs);
    ui->m_btnShowFile->setText(QObject::tr("K3558_ShowInFolder"));
    ui->m_btnShowFile->setFixedWidth(100);

    // The menu has no parent, so the destructor deletes it; the actions are its children and go
    // with it. OnMenuTriggered compares the data strings set here, not the translated texts.
    m_menu = new QMenu;
    m_actQuickTop = new QAction(QObject::tr("K5326_QuickTop"), m_menu);
    m_actQuickTop->setData(QStringLiteral("quicktop"));
    m_actClearAll = new QAction(QObject::tr("K6498_ClearAll"), m_menu);
    m_actClearAll->setData(QStringLiteral("clear"));
    m_menu->addAction(m_actQuickTop);
    m_menu->addAction(m_actClearAll);
    connect(m_menu, &QMenu::triggered, this, &DownLoadItemWidget::OnMenuTriggered);

    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &DownLoadItemWidget::signal_stopDown);
    connect(ui->pushButton_deltask, &QPushButton::clicked, this, &DownLoadItemWidget::signal_delTask);
    connect(ui->m_btnShowFile, &QPushButton::clicked, this, &DownLoadItemWidget::signal_showFile);
    connect(ui->m_btnPlay, &QToolButton::clicked, this, &DownLoadItemWidget::signal_playfile);
    connect(ui->m_btnOrderUp, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderUp);
    connect(ui->m_btnOrderDown, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderDown);
}

DownLoadItemWidget::~DownLoadItemWidget()
{
    disconnect(ui->pushButton_cancel, nullptr, this, nullptr);
    disconnect(ui->pushButton_deltask, nullptr, this, nullptr);
    delete m_menu;
    delete ui;
}

void DownLoadItemWidget::SetTitle(const QString& text)
{
    ui->label_downItemName->setText(text);
}

void DownLoadItemWidget::SetProgress(int value)
{
    ui->progressBar_downloadProgress->setValue(value);
}

void DownLoadItemWidget::SetState(int state)
{
    // A value outside RowWaiting..RowFailed is ignored, leaving m_state and every button as they
    // were.
    if (state < RowWaiting || state > RowFailed)
        return;
    m_state = state;
    ui->m_btnBlank->show();
    // Cancel and delete never show together: a running row can only be stopped, any other row only
    // removed.
    ui->pushButton_cancel->setVisible(state == RowRunning);
    ui->pushButton_deltask->setVisible(state != RowRunning);
    // Only a written file is played or shown.
    ui->m_btnPlay->setVisible(state == RowDone);
    ui->m_btnShowFile->setVisible(state == RowDone);
    ui->label_speed->setVisible(state != RowDone);
    // The failure tooltip survives only in the failed state. SetFailed relies on this: it sets the
    // state first and the text and tooltip after.
    if (state != RowFailed)
        ui->label_speed->setToolTip(QString());
}

void DownLoadItemWidget::SetFailed(const QString& reason)
{
    SetState(RowFailed);
    ui->label_speed->setText(reason);
    ui->label_speed->setToolTip(reason);
}

void DownLoadItemWidget::SetOrderButtonsVisible(bool visible)
{
    ui->m_btnOrderUp->setVisible(visible);
    ui->m_btnOrderDown->setVisible(visible);
}

// Converts bits per second into the largest unit whose threshold is passed; the shifts divide by
// 8, 8·1024 and 8·1024·1024, truncating. For example 16384 gives 16384 >> 13 = 2, shown as 2KB/s,
// and 8000 gives 1000B/s.
QString DownLoadItemWidget::SpeedText(unsigned bitrate)
{
    if (bitrate <= 8)
        return QStringLiteral("%1b/s").arg(bitrate);
    if (bitrate <= 8192)
        return QStringLiteral("%1B/s").arg(bitrate >> 3);
    if (bitrate <= 8388608)
        return QStringLiteral("%1KB/s").arg(bitrate >> 13);
    return QStringLiteral("%1MB/s").arg(bitrate >> 23);
}

QString DownLoadItemWidget::SizeText(uint64_t bytes)
{
    // Up to 1024 bytes the exact count is shown; above that the value is truncated, so 1536 bytes
    // shows as 1KB and 3.5 MB as 3MB.
    if (bytes <= 1024)
        return QStringLiteral("%1B").arg(bytes);
    if (bytes <= 1048576)
        return QStringLiteral("%1KB").arg(bytes >> 10);
    return QStringLiteral("%1MB").arg(bytes >> 20);
}

// Chooses singular or plural unit keys by threshold, truncating: 7200 gives 2 hours, 5400 gives 1
// hour, 3600 falls through to 60 minutes, 90 gives 1 minute, and 0 or 1 take the singular second.
QString DownLoadItemWidget::TimeLeftText(uint64_t s)
{
    if (s >= 7200)
        return QStringLiteral("%1 ").arg(s / 3600) + QObject::tr("K3584_Hours");
    if (s >= 3601)
        return QStringLiteral("%1 ").arg(s / 3600) + QObject::tr("K3552_Hour");
    if (s >= 120)
        return QStringLiteral("%1 ").arg(s / 60) + QObject::tr("K3583_Minutes");
    if (s >= 61)
        return QStringLiteral("%1 ").arg(s / 60) + QObject::tr("K3553_Minute");
    if (s >= 2)
        return QStringLiteral("%1 ").arg(s) + QObject::tr("K3582_Seconds");
    return QStringLiteral("%1 ").arg(s) + QObject::tr("K3554_Second");
}

void DownLoadItemWidget::UpdateSpeedText(unsigned bitrate, uint64_t doneBytes, uint64_t totalBytes,
                                         uint64_t secondsLeft)
{
    // What the label shows depends on the state set last, not on the figures passed: a waiting row
    // shows a waiting text, a done row only fills the bar, and a failed row keeps its reason.
    if (m_state == RowWaiting) {
        ui->label_speed->setText(QObject::tr("K3557_Waiting"));
        return;
    }
    if (m_state == RowDone) {
        ui->progressBar_downloadProgress->setValue(100);
        return;
    }
    if (m_state == RowFailed)
        return;
    // An all-ones bitrate clears the label instead of showing a speed.
    if (bitrate == static_cast<unsigned>(-1)) {
        ui->label_speed->clear();
        return;
    }
    // The four figures fill %1 to %4 in order: speed, done size, total size, time left.
    const QString pattern = QStringLiteral("%1 - %2,") + QObject::tr("K3556_TotalFileSize") + QStringLiteral(" %3,") +
                            QObject::tr("K3555_FileSizeLeft") + QStringLiteral(" %4");
    ui->label_speed->setText(
        pattern.arg(SpeedText(bitrate), SizeText(doneBytes), SizeText(totalBytes), TimeLeftText(secondsLeft)));
}

void DownLoadItemWidget::contextMenuEvent(QContextMenuEvent*)
{
    // exec blocks until the menu closes; the chosen action reaches OnMenuTriggered through the
    // triggered connection.
    m_menu->exec(QCursor::pos());
}

void DownLoadItemWidget::OnMenuTriggered(QAction* action)
{
    if (!action)
        return;
    const QString data = action->data().toString();
    if (data == QLatin1String("quicktop"))
        emit signal_quicktop();
    else if (data == QLatin1String("clear"))
        emit signal_clear();
}
