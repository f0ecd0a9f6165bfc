#pragma once

#include "DialogFrame.h"

#include <QDialog>

class QAbstractButton;
namespace Ui
{
class About;
}

// The player's name, version and build, as the settings hold them.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    void RetranslateTexts();

    Ui::About* ui;
    PlayerDialog::TitleDrag m_drag;
};
