/*
 * Supplies the disk table's cells from IDalixDiskInfo rows: the ID, the short name, and a space
 * text built by BraskCellText::DiskSpace from the disk's state and its used and total space.
 * BraskDiskDelegate later parses that text back into a bar. The constructor installs headers for
 * columns 1–4.
 */
#include "BraskDiskModel.h"

#include "BraskCellText.h"
#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"

BraskDiskModel::BraskDiskModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskDiskModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K3711_DiskNo")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K3715_DiskName")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3712_DiskSpace")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K0474_Operattion")}});
}

int BraskDiskModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskDiskModel::GetExtraList() const
{
    return {};
}

QVariant BraskDiskModel::GetColumnData(INeltaData* row, int column) const
{
    // There is no object-kind check here; a null or non-disk row fails the cast and gives an empty
    // value.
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
        return BraskCellText::DiskSpace(info.GetState(), info.GetSpaceUsed(), info.GetSpaceTotal());
    // Column 4 holds the action buttons and stays empty.
    default:
        return QVariant();
    }
}
