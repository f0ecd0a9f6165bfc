#pragma once

#include <QLineEdit>

// A line edit that emits SignalClicked() on a double click (to open a chooser for its value).
class ClickLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ClickLineEdit(QWidget* parent = nullptr);
    ~ClickLineEdit() override;

signals:
    void SignalClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
