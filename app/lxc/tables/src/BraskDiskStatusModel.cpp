/*
 * Supplies the disk status table from IDalixDiskInfo rows: the ID, the short name, the raw state
 * and type as unsigned numbers, the space text, and the disk's full name in column 7.
 * BraskDiskStatusDelegate decodes the column 3 state bit by bit. Column 6 uses the same DiskSpace
 * text as the disk table, so both delegates parse it alike.
 */
#include "BraskDiskStatusModel.h"

#include "BraskCellText.h"
#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"

BraskDiskStatusModel::BraskDiskStatusModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskDiskStatusModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K3711_DiskNo")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K3715_DiskName")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3713_DiskStatus")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K3714_DiskType")},
                                  {5, QT_TRANSLATE_NOOP("QObject", "K0474_Operattion")},
                                  {6, QT_TRANSLATE_NOOP("QObject", "K3712_DiskSpace")},
                                  {7, QT_TRANSLATE_NOOP("QObject", "K3716_DiskPath")}});
}

int BraskDiskStatusModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskDiskStatusModel::GetExtraList() const
{
    return {};
}

QVariant BraskDiskStatusModel::GetColumnData(INeltaData* row, int column) const
{
    IDalixDiskInfo* disk = dynamic_cast<IDalixDiskInfo*>(row);
    if (!disk)
        return QVariant();
    CLxFSDiskInfo& info = disk->GetInfo();
    switch (column) {
    case 1:
        return disk->GetID();
    case 2: {
        CLxString name;
        info.GetShortName(&name);
        return QString::fromUtf8(name.GetBuffer());
    }
    case 3:
        // The state is kept as a number rather than text so the delegate can test its bits.
        return uint(info.GetState());
    case 4:
        return uint(info.GetType());
    case 6:
        return BraskCellText::DiskSpace(info.GetState(), info.GetSpaceUsed(), info.GetSpaceTotal());
    case 7:
        return QString::fromUtf8(info.GetName());
    // Column 5 holds the action buttons and stays empty.
    default:
        return QVariant();
    }
}
