#pragma once

#include "NeltaDelegate.h"

class QTableView;

// The delegate of a QTableView.
class NeltaTableDelegate : public NeltaDelegate
{
    Q_OBJECT
public:
    explicit NeltaTableDelegate(QTableView* view, QObject* parent = nullptr);
    ~NeltaTableDelegate() override;
};
