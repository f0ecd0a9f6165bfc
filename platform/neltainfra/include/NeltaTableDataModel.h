#pragma once

#include "NeltaDataModel.h"

// The table form: column 0 is the check column (no text, the check mark drawn by the delegate),
// and the rows sort by any column's cell values.
class NeltaTableDataModel : public NeltaDataModel
{
    Q_OBJECT
public:
    static constexpr int CheckColumn = 0;

    explicit NeltaTableDataModel(INeltaList* rows = nullptr, QObject* parent = nullptr);
    ~NeltaTableDataModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Orders two cell values: numbers by value, date-times by time, the rest as text.
    static bool LessThan(const QVariant& left, const QVariant& right);
};
