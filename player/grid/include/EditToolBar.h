#pragma once

#include <QWidget>

namespace INFRA
{

// The tool bar of a panel's edit mode; its buttons are up to the window that shows it.
class EditToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit EditToolBar(QWidget* parent = nullptr) : QWidget(parent) {}

signals:
    void SignalMergeCell();
    void SignalCancelEdit();
    void SignalRestore();
    void SignalSave();
};

} // namespace INFRA
