#pragma once

#include "NeltaTableDataModel.h"

// Model of the record-server block table: IDalixBlockInfo rows of one disk.
class BraskBlockModel : public NeltaTableDataModel
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 14;

    explicit BraskBlockModel(INeltaList* rows = nullptr, QObject* parent = nullptr);

    // Header texts in the current language (column 0 empty).
    static QMap<int, QString> HeaderLabels();

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QList<int> GetExtraList() const override;
    QVariant GetColumnData(INeltaData* row, int column) const override;
};
