#pragma once

#include "DialogFrame.h"

#include <QDialog>

namespace Ui
{
class BackupManager;
}

// The lists of running and finished backup tasks; nothing fills them yet.
class BackupManager : public QDialog
{
    Q_OBJECT

public:
    explicit BackupManager(QWidget* parent = nullptr);
    ~BackupManager() override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnClose_clicked();

private:
    void RetranslateTexts();

    Ui::BackupManager* ui;
    PlayerDialog::TitleDrag m_drag;
};
