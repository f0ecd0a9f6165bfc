/*
 * Supplies the channel table's cells from IDalixChanInfo rows. The constructor installs translated
 * headers for columns 1–6, and GetColumnData maps each column to a value. Columns 5 and 6 are
 * derived by summing over the channel's streams: the bit rate becomes a Kbps string, and the
 * summed states feed the delegate's record-state bar.
 */
#include "BraskChnModel.h"

#include "BraskCellText.h"
#include "LxSRecord.h"

BraskChnModel::BraskChnModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskChnModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K0478_Channel")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K4763_CUID")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3725_ChnName")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K0474_Operattion")},
                                  {5, QT_TRANSLATE_NOOP("QObject", "K3734_BitRate")},
                                  {6, QT_TRANSLATE_NOOP("QObject", "K3726_RecordStatus")}});
}

int BraskChnModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskChnModel::GetExtraList() const
{
    return {};
}

QVariant BraskChnModel::GetColumnData(INeltaData* row, int column) const
{
    // A null row, or a row of any other object kind, gives an empty value for every column.
    if (!row || row->GetObjectID() != LXSR_OBJ_CHANNEL)
        return QVariant();
    IDalixChanInfo* channel = dynamic_cast<IDalixChanInfo*>(row);
    if (!channel)
        return QVariant();
    switch (column) {
    case 1:
        return channel->GetID();
    case 2:
        return QString::fromUtf8(channel->GetCUID());
    case 3:
        return QString::fromUtf8(channel->GetName());
    case 5:
    // Both columns share one pass over the streams. For example, streams at 512 and 256 give
    // "768Kbps", and states 0 and 1 sum to 1, which the delegate paints as recording.
    case 6: {
        quint64 bitRate = 0;
        uint states = 0;
        for (unsigned i = 0; i < channel->GetStreamNum(); ++i) {
            // A channel may announce more streams than it holds.
            IDalixStreamInfo* stream = channel->GetStreamInfo(i);
            if (!stream)
                continue;
            bitRate += stream->GetData().bitRate;
            states += stream->GetData().state;
        }
        if (column == 5)
            return QStringLiteral("%1Kbps").arg(bitRate);
        return states;
    }
    // Column 4 holds the action buttons and stays empty.
    default:
        return QVariant();
    }
}
