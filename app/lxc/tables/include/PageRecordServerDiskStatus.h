#pragma once

#include "FrameLessDialog.h"

namespace Ui
{
class PageRecordServerDiskStatus;
}

// Modal dialog showing twelve bits of one disk's state word. Set m_diskState, call ShowDiskState,
// then exec(2).
class PageRecordServerDiskStatus : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    explicit PageRecordServerDiskStatus(QWidget* parent = nullptr);
    ~PageRecordServerDiskStatus() override;

    void ShowDiskState();

    unsigned m_diskState = 256;

private:
    Ui::PageRecordServerDiskStatus* ui;
};
