#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server disk-status table: the state bar of column 3 and the space bar of column 6.
class BraskDiskStatusDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskDiskStatusDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
