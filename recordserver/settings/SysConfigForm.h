#pragma once

#include "ui_SysConfig.h"

// The settings dialog's widgets from its form: the page list, the stack of the seven page widgets and the buttons.
class SysConfigForm : public Ui::SysConfig
{
public:
    // The page widget of a list row; null for a row without one.
    QWidget* PageWidget(int row) const;
};
