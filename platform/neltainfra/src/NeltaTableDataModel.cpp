/*
 * Adds sorting and a blank check column to the row model it extends. sort computes one key per
 * row, taken from the check state for CheckColumn and from GetColumnData for any other column, and
 * stable-sorts with LessThan. It then writes the rows back in place and remaps every persistent
 * index between layoutAboutToBeChanged and layoutChanged, so indexes held by views follow their
 * rows.
 */
#include "NeltaTableDataModel.h"

#include <NeltaCore.h>

#include <QDateTime>

#include <algorithm>

NeltaTableDataModel::NeltaTableDataModel(INeltaList* rows, QObject* parent) : NeltaDataModel(rows, parent) {}

NeltaTableDataModel::~NeltaTableDataModel() = default;

QVariant NeltaTableDataModel::data(const QModelIndex& index, int role) const
{
    // The check column has no display text; its state is read through other roles.
    if (index.isValid() && index.column() == CheckColumn && role == Qt::DisplayRole)
        return QVariant();
    return NeltaDataModel::data(index, role);
}

// Orders two cell values. An invalid value sorts before a valid one, and two invalid values are
// equal. Numbers, including Bool, compare by kind: if either side is floating point both compare
// as double, if both are unsigned they compare as unsigned 64-bit, otherwise as signed 64-bit. Two
// date-times compare by time, and anything else compares as locale-aware text.
bool NeltaTableDataModel::LessThan(const QVariant& left, const QVariant& right)
{
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && right.isValid();
    auto isNumber = [](const QVariant& v) {
        switch (static_cast<QMetaType::Type>(v.type())) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
        }
    };
    if (isNumber(left) && isNumber(right)) {
        const QMetaType::Type lt = static_cast<QMetaType::Type>(left.type());
        const QMetaType::Type rt = static_cast<QMetaType::Type>(right.type());
        const bool floating =
            lt == QMetaType::Double || lt == QMetaType::Float || rt == QMetaType::Double || rt == QMetaType::Float;
        if (floating)
            return left.toDouble() < right.toDouble();
        const bool leftUnsigned = lt == QMetaType::UInt || lt == QMetaType::ULongLong || lt == QMetaType::ULong;
        const bool rightUnsigned = rt == QMetaType::UInt || rt == QMetaType::ULongLong || rt == QMetaType::ULong;
        if (leftUnsigned && rightUnsigned)
            return left.toULongLong() < right.toULongLong();
        // When a mixed pair includes an unsigned value above LLONG_MAX, toLongLong cannot hold it,
        // so that side is decided as the larger. For example, ULongLong 2^63 against Int -1 makes
        // the left side not less and the right side less.
        if (leftUnsigned && left.toULongLong() > quint64(LLONG_MAX))
            return false;
        if (rightUnsigned && right.toULongLong() > quint64(LLONG_MAX))
            return true;
        return left.toLongLong() < right.toLongLong();
    }
    if (left.type() == QVariant::DateTime && right.type() == QVariant::DateTime)
        return left.toDateTime() < right.toDateTime();
    return QString::localeAwareCompare(left.toString(), right.toString()) < 0;
}

// With fewer than two rows or a column out of range, nothing is emitted and nothing changes.
void NeltaTableDataModel::sort(int column, Qt::SortOrder order)
{
    std::vector<RowEntry>& rows = Rows();
    if (rows.size() < 2 || column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes are captured before the rows move, because their rows are needed to
    // look up the new positions.
    const QModelIndexList before = persistentIndexList();

    // Each entry holds a copy of its row, its key computed once, and the row number it had before
    // sorting.
    struct Keyed {
        RowEntry row;
        QVariant key;
        int oldRow;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariant key = column == CheckColumn ? QVariant(rows[i].checked) : GetColumnData(rows[i].data, column);
        keyed.push_back(Keyed{rows[i], key, static_cast<int>(i)});
    }
    // Descending order swaps the arguments rather than negating the result, so equal keys keep
    // their current order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const Keyed& a, const Keyed& b) {
        return order == Qt::AscendingOrder ? LessThan(a.key, b.key) : LessThan(b.key, a.key);
    });
    // Maps old rows to new ones: if keyed[0].oldRow is 2, then newRowOf[2] becomes 0 and an index
    // at row 2 moves to row 0 in the same column.
    std::vector<int> newRowOf(rows.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        rows[i] = keyed[i].row;
        newRowOf[static_cast<size_t>(keyed[i].oldRow)] = static_cast<int>(i);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(newRowOf[static_cast<size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
