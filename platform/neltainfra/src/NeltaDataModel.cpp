/*
 * A flat table model over INeltaData records taken from an INeltaList. It holds its own reference
 * to each record and releases it on clear or destruction. Each row carries a check flag, read and
 * written through RowCheckRole. The number of columns comes from the highest key in the header
 * label map. Cell text comes from the virtual GetColumnData, which is empty here. Columns listed
 * by GetExtraList also get that text as a tooltip.
 */
#include "NeltaDataModel.h"

#include <NeltaCore.h>

NeltaDataModel::NeltaDataModel(INeltaList* rows, QObject* parent) : QAbstractItemModel(parent)
{
    if (rows)
        SetupModelData(rows);
}

NeltaDataModel::~NeltaDataModel()
{
    ReleaseRows(m_rows);
}

// The rows are swapped out first, so m_rows is already empty before any Release runs.
void NeltaDataModel::ReleaseRows(std::vector<RowEntry>& rows)
{
    std::vector<RowEntry> dropped;
    dropped.swap(rows);
    for (const RowEntry& row : dropped)
        row.data->Release();
}

// Column count follows the new labels at once. Only a header change is announced, over the columns
// that exist after the change.
void NeltaDataModel::SetHeaderLabels(const QMap<int, QString>& labels)
{
    m_labels = labels;
    const int columns = columnCount();
    if (columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

QMap<int, QString> NeltaDataModel::GetHeaderLabels() const
{
    return m_labels;
}

// Appends rather than replaces, skipping null records. With 3 rows present and a list of 4 that
// includes one null, rows 3 to 5 are inserted in one batch. A list with no usable records changes
// nothing.
void NeltaDataModel::SetupModelData(INeltaList* rows)
{
    if (!rows)
        return;
    std::vector<RowEntry> added;
    const int count = rows->GetCount();
    added.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        INeltaData* data = rows->GetAt(i);
        if (!data)
            continue;
        // Our own reference: the caller may release the list and its records right after.
        data->AddRef();
        added.push_back(RowEntry{data, false});
    }
    if (added.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
}

// Without notify, views are not told the rows are gone.
void NeltaDataModel::Clear(bool notify)
{
    if (notify)
        beginResetModel();
    ReleaseRows(m_rows);
    if (notify)
        endResetModel();
}

int NeltaDataModel::GetRowCount() const
{
    return static_cast<int>(m_rows.size());
}

INeltaData* NeltaDataModel::GetRowData(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    return m_rows[static_cast<size_t>(row)].data;
}

bool NeltaDataModel::IsItemChecked(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return false;
    return m_rows[static_cast<size_t>(row)].checked;
}

// Out-of-range rows and unchanged flags emit nothing. A change announces RowCheckRole across the
// whole row.
void NeltaDataModel::SetItemCheckState(int row, bool checked)
{
    if (row < 0 || row >= GetRowCount())
        return;
    RowEntry& entry = m_rows[static_cast<size_t>(row)];
    if (entry.checked == checked)
        return;
    entry.checked = checked;
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)), {RowCheckRole});
}

void NeltaDataModel::SetAllItemCheckState(bool checked)
{
    if (m_rows.empty())
        return;
    for (RowEntry& row : m_rows)
        row.checked = checked;
    emit dataChanged(index(0, 0), index(GetRowCount() - 1, qMax(0, columnCount() - 1)), {RowCheckRole});
}

// Walks every row; there is no cached count.
int NeltaDataModel::GetDetailCheckedCount() const
{
    int checked = 0;
    for (const RowEntry& row : m_rows)
        checked += row.checked ? 1 : 0;
    return checked;
}

// Announces all roles for one column of every row, e.g. after the data behind GetColumnData
// changed.
void NeltaDataModel::RefreshColume(int column)
{
    if (m_rows.empty() || column < 0 || column >= columnCount())
        return;
    emit dataChanged(index(0, column), index(GetRowCount() - 1, column));
}

QVariant NeltaDataModel::GetColumnData(INeltaData*, int) const
{
    return QVariant();
}

QList<int> NeltaDataModel::GetExtraList() const
{
    return QList<int>();
}

// Any valid parent gives an invalid index, which keeps the model flat. Cells outside the current
// rows and columns are rejected.
QModelIndex NeltaDataModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= GetRowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex NeltaDataModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int NeltaDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetRowCount();
}

int NeltaDataModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_labels.isEmpty())
        return 0;
    // Labels {0: "A", 3: "D"} give 4 columns, and columns 1 and 2 have empty headers.
    return m_labels.lastKey() + 1;
}

QVariant NeltaDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return QVariant();
    const RowEntry& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case RowCheckRole:
        return row.checked;
    case Qt::DisplayRole:
        return GetColumnData(row.data, index.column());
    case Qt::ToolTipRole:
        // The tooltip uses the same value as the display text, converted to a string.
        if (GetExtraList().contains(index.column()))
            return GetColumnData(row.data, index.column()).toString();
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// Only RowCheckRole is writable. It returns true for any row in range, even when the flag was
// already set.
bool NeltaDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= GetRowCount() || role != RowCheckRole)
        return false;
    SetItemCheckState(index.row(), value.toBool());
    return true;
}

QVariant NeltaDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers show 1-based row numbers: section 0 shows 1.
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::DisplayRole)
        return m_labels.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags NeltaDataModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The item flags include neither checkable nor editable; check state goes only through
    // RowCheckRole.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
