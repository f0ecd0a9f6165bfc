#pragma once

#include <QDialog>

class QLabel;

// A dialog with its own title label and a chosen way of closing.
class CustomFrame : public QDialog
{
    Q_OBJECT

public:
    enum CloseMode : uint32_t { CloseReject = 0, CloseHide = 1, CloseClose = 2 };

    explicit CustomFrame(QWidget* parent = nullptr, uint32_t closeMode = CloseReject);

    uint32_t CloseModeValue() const { return m_closeMode; }
    void SetCloseMode(uint32_t mode) { m_closeMode = mode; }
    QLabel* TitleLabel() const { return m_title; }

public slots:
    void setWindowTitle(QString title);
    void closeEvt();

private:
    QLabel* m_title;
    uint32_t m_closeMode;
};
