#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <vector>

class INeltaData;
class INeltaList;

// A flat model of INeltaData rows, each with a check mark. The model holds one reference on each
// row it shows, so a row stays valid while it is shown, whoever else releases it.
class NeltaDataModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // A row's check mark, as a bool, on any column of the row.
    static constexpr int RowCheckRole = Qt::UserRole + 1000;

    explicit NeltaDataModel(INeltaList* rows = nullptr, QObject* parent = nullptr);
    ~NeltaDataModel() override;

    // Column -> header text; columns without an entry show no text.
    void SetHeaderLabels(const QMap<int, QString>& labels);
    QMap<int, QString> GetHeaderLabels() const;

    // Appends the records of the list (the list itself is not kept). A null list adds nothing.
    void SetupModelData(INeltaList* rows);
    // Drops every row. notify: tell the views (false only inside a caller's own model reset).
    void Clear(bool notify = true);

    int GetRowCount() const;
    // The record of a row, or null; borrowed from the model (AddRef to keep it longer).
    INeltaData* GetRowData(int row) const;

    bool IsItemChecked(int row) const;
    void SetItemCheckState(int row, bool checked);
    void SetAllItemCheckState(bool checked);
    int GetDetailCheckedCount() const;

    // Tells the views that every cell of one column has new values.
    void RefreshColume(int column);

    // The value of one cell; the base gives none.
    virtual QVariant GetColumnData(INeltaData* row, int column) const;
    // Columns whose cells also offer their whole text as tool tip.
    virtual QList<int> GetExtraList() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    struct RowEntry {
        INeltaData* data = nullptr;
        bool checked = false;
    };
    std::vector<RowEntry>& Rows() { return m_rows; }
    const std::vector<RowEntry>& Rows() const { return m_rows; }

private:
    void ReleaseRows(std::vector<RowEntry>& rows);

    std::vector<RowEntry> m_rows;
    QMap<int, QString> m_labels;
};
