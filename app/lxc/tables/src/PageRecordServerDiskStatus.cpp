/*
 * A frameless dialog that shows a disk's state word as one 0 or 1 label per bit. ShowDiskState
 * reads m_diskState and fills each label from its bit.
 */
#include "PageRecordServerDiskStatus.h"
#include "ui_PageRecordServerDiskStatus.h"

#include "NeltaUtility.h"

PageRecordServerDiskStatus::PageRecordServerDiskStatus(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), ui(new Ui::PageRecordServerDiskStatus)
{
    ui->setupUi(GetMainWidget());
    // The starting value 256 sets only bit 8, which no label reads, so every label shows 0 until
    // the state changes.
    m_diskState = 256;
    setMinimumWidth(220);
    setMaximumWidth(450);
    SetCascadingStyle(NeltaUtility::GetAppStylebyQssFile(QStringLiteral("RecordServerConfig")));
    SetTitle(QObject::tr("K3713_DiskStatus"));
}

PageRecordServerDiskStatus::~PageRecordServerDiskStatus()
{
    delete ui;
}

void PageRecordServerDiskStatus::ShowDiskState()
{
    const struct {
        QLabel* label;
        int bit;
    } values[] = {
        {ui->m_label_format, 1}, {ui->m_label_mount, 0},  {ui->m_label_ready, 2},     {ui->m_label_read, 3},
        {ui->m_label_write, 4},  {ui->m_label_sleep, 5},  {ui->m_label_diskfull, 6},  {ui->m_label_diskerror, 7},
        {ui->m_label_open, 9},   {ui->m_label_close, 10}, {ui->m_label_overtime, 11}, {ui->m_label_switchip, 12},
    };
    for (const auto& value : values)
        value.label->setText(QStringLiteral("%1").arg((m_diskState >> value.bit) & 1u));
}
