/*
 * Shows the full text of the name and sound columns as their tool tip; other columns and roles
 * pass through unchanged.
 */
#include "AlarmModel.h"

QVariant AlarmModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && (index.column() == 1 || index.column() == 2))
        return QStandardItemModel::data(index, Qt::DisplayRole);
    return QStandardItemModel::data(index, role);
}
