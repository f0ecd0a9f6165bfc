#pragma once

#include "NeltaTableDataModel.h"

// Model of the record-server stream table: IDalixStreamInfo rows of one channel.
class BraskStreamModel : public NeltaTableDataModel
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 10;

    explicit BraskStreamModel(INeltaList* rows = nullptr, QObject* parent = nullptr);

    // Header texts in the current language (column 0 empty).
    static QMap<int, QString> HeaderLabels();

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QList<int> GetExtraList() const override;
    QVariant GetColumnData(INeltaData* row, int column) const override;
};
