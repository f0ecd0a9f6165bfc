#pragma once

#include "DialogFrame.h"

#include <QDialog>

class QAbstractButton;
class QStandardItem;
class QStandardItemModel;
namespace Ui
{
class AddUrl;
}

// Takes a live stream URL, offering the URLs entered before; the last row of the history clears it.
class AddUrl : public QDialog
{
    Q_OBJECT

public:
    explicit AddUrl(QWidget* parent = nullptr);
    ~AddUrl() override;

signals:
    // url points to a QString that lives only while the signal is delivered.
    void onAddUrl(void* url);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnCopy1_clicked();
    void on_btnCopy2_clicked();
    void on_comboBoxUrl_currentTextChanged(QString arg1);

private:
    void Init();
    void RetranslateTexts();
    QStandardItem* NewClearRow() const;

    Ui::AddUrl* ui;
    PlayerDialog::TitleDrag m_drag;
    QStandardItemModel* m_model = nullptr;
};
