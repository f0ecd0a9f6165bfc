#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server channel table: the recording-state bar of column 6.
class BraskChnDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskChnDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
