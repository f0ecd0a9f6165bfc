#pragma once

#include "DialogFrame.h"

#include <QDialog>

class QAbstractButton;
class QComboBox;
class QLineEdit;
namespace Ui
{
class Setting;
}

// The player's settings: keep-on-top mode, snapshot, clip and backup formats and folders, keeping play lists.
class Setting : public QDialog
{
    Q_OBJECT

public:
    explicit Setting(QWidget* parent = nullptr);
    ~Setting() override;

signals:
    // Sent on every OK with the stacking code just stored: 0 never, 1 always, 2 while playing.
    void onStickSel(uint stick);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnBrowseSnap_clicked();
    void on_btnBrowseCut_clicked();
    void on_btnBrowseBackup_clicked();

private:
    void RetranslateTexts();
    void LoadSettings();
    void SaveSettings();
    void BrowseFolder(QLineEdit* field);

    Ui::Setting* ui;
    PlayerDialog::TitleDrag m_drag;
};
