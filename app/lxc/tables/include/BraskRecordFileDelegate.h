#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server record-file table; it draws no column of its own.
class BraskRecordFileDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskRecordFileDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
