#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server stream table: the recording-state bar of column 8.
class BraskStreamDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskStreamDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
