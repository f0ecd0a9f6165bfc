#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server disk table: the space bar of column 3.
class BraskDiskDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskDiskDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
