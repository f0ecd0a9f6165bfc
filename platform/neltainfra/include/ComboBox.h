#pragma once

#include <QComboBox>

// A combo box whose popup is a list view, so that style sheets reach the popup's rows.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    ~ComboBox() override;
};
