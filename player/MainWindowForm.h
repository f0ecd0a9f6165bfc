#pragma once

// The main window's form, compiled by uic from MainWindowForm.ui: Ui::MainWindow. The window's sources take
// their widget classes from here.
#include "ui_MainWindowForm.h"

#include <QtWidgets>
