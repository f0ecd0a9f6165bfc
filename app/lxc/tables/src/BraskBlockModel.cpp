/*
 * Turns each IDalixBlockInfo row into the cells of the block table. Indexes are shown one-based.
 * Column 3 packs the raw state and used-cluster count into "state/used" for the block delegate's
 * bar. The recording columns stay empty for a block that is neither active nor holds a used
 * cluster. Columns 0 and 7 always come back empty.
 */
#include "BraskBlockModel.h"

#include "BraskCellText.h"
#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"

BraskBlockModel::BraskBlockModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskBlockModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K4779_ID")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K3711_DiskNo")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3724_BlockStatus")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K4763_CUID")},
                                  {5, QT_TRANSLATE_NOOP("QObject", "K3738_MediaType")},
                                  {6, QT_TRANSLATE_NOOP("QObject", "K0637_StreamType")},
                                  {7, QT_TRANSLATE_NOOP("QObject", "K0474_Operattion")},
                                  {8, QT_TRANSLATE_NOOP("QObject", "K3703_StartTime")},
                                  {9, QT_TRANSLATE_NOOP("QObject", "K3704_EndTime")},
                                  {10, QT_TRANSLATE_NOOP("QObject", "K3705_RecordType")},
                                  {11, QT_TRANSLATE_NOOP("QObject", "K3727_TotalTime")},
                                  {12, QT_TRANSLATE_NOOP("QObject", "K3728_FileNum")},
                                  {13, QT_TRANSLATE_NOOP("QObject", "K3729_FrameNum")}});
}

int BraskBlockModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskBlockModel::GetExtraList() const
{
    return {};
}

QVariant BraskBlockModel::GetColumnData(INeltaData* row, int column) const
{
    IDalixBlockInfo* block = dynamic_cast<IDalixBlockInfo*>(row);
    // A row of another type yields empty cells in every column.
    if (!block)
        return QVariant();
    CLxFSBlockInfo& info = block->GetInfo();
    // In use means the active bit or any used cluster: an inactive block with 3 used clusters
    // still shows media, stream, times and record type.
    const bool inUse = (info.GetState() & CLxFSBlockInfo::StateActive) || info.GetClusterUsed() != 0;
    switch (column) {
    case 1:
        // Block and disk indexes count from 0 here, so index 0 reads 1.
        return uint(info.GetIDB() + 1);
    case 2:
        return uint(info.GetIDD() + 1);
    case 3:
        // One text carries both values so the delegate draws from a single cell: state 5 with 40
        // used clusters reads "5/40".
        return QStringLiteral("%1/%2").arg(info.GetState()).arg(info.GetClusterUsed());
    case 4:
        return QString::fromUtf8(info.GetCUID());
    case 5:
        return inUse ? QVariant(uint(info.GetMediaType())) : QVariant();
    case 6:
        if (!inUse)
            return QVariant();
        // Stream index 0, 1 and 2 name the main, sub and third stream; any other index gets the
        // placeholder key.
        switch (info.GetIDS()) {
        case 0:
            return QObject::tr("K0435_MainStream");
        case 1:
            return QObject::tr("K0436_SubStream");
        case 2:
            return QObject::tr("K0642_ThirdStream");
        default:
            return QObject::tr("K4780_--");
        }
    case 8:
    case 9: {
        if (!inUse)
            return QVariant();
        CLxTime time;
        // Columns 8 and 9 differ only in the getter: start time for 8, end time for 9.
        if (column == 8)
            info.GetTimeS(time);
        else
            info.GetTimeE(time);
        CLxString text;
        return QString::fromUtf8(time.ToString(&text, true));
    }
    case 10:
        return inUse && info.GetRecType() == 1 ? QVariant(QObject::tr("K3732_ScheduleRecord")) : QVariant();
    case 11:
        return uint(info.GetUsedTime());
    case 12:
        return int(info.GetFileNum());
    case 13:
        return uint(info.GetFrameNum());
    default:
        return QVariant();
    }
}
