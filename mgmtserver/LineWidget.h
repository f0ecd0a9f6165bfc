#pragma once

#include <QWidget>

// The configuration page: a plain page with one separator line under the server rows.
class LineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LineWidget(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
