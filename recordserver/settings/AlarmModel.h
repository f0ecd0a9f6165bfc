#pragma once

#include <QStandardItemModel>

// The alarm-sound table: names and paths cut off in their column show whole as tool tip.
class AlarmModel : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
