#pragma once

#include "DialogFrame.h"

#include <QDialog>
#include <cstdint>

class QAbstractButton;
namespace Ui
{
class LocateByTimeStamp;
}

// Asks for an offset in whole seconds from the recording's start, from 0 to a maximum.
class LocateByTimeStamp : public QDialog
{
    Q_OBJECT

public:
    explicit LocateByTimeStamp(QWidget* parent = nullptr);
    ~LocateByTimeStamp() override;

    void SetMaxSeconds(uint64_t max);
    void GetSeconds(uint* out);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnClose_clicked();

private:
    void RetranslateTexts();

    Ui::LocateByTimeStamp* ui;
    PlayerDialog::TitleDrag m_drag;
    uint64_t m_maxSeconds = 0;
};
