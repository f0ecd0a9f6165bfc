#include "PreviewPageConfigure.h"

#include "SysConfigForm.h"

#include <QListWidget>

PreviewPageConfigure::PreviewPageConfigure(QWidget* parent) : SysConfig(parent)
{
    // Rows of the common, file, video, e-mail, toolbar and alarm pages.
    DropPages({0, 1, 3, 6, 5, 4});
    Form()->listWidget->hide();
}

PreviewPageConfigure::~PreviewPageConfigure() = default;
