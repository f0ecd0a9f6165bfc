#pragma once

#include "NeltaTableDelegate.h"

// Delegate of the record-server block table: the fill bar of column 3.
class BraskBlockDelegate : public NeltaTableDelegate
{
    Q_OBJECT

public:
    explicit BraskBlockDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
