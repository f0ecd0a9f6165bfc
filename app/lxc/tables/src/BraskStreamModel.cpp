/*
 * Supplies the stream table from IDalixStreamInfo rows, reading the stream's data struct once per
 * cell. Column 2 names the stream from its ID, column 3 names the record type from its state, and
 * column 8 keeps the raw state for the delegate's bar. Columns 4–7 show codec, bit rate, frame
 * rate and resolution only while the stream records; an idle stream shows "--" in each.
 */
#include "BraskStreamModel.h"

#include "BraskCellText.h"
#include "LxSRecord.h"

BraskStreamModel::BraskStreamModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskStreamModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K4779_ID")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K0637_StreamType")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3705_RecordType")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K3527_EncodeingFormat")},
                                  {5, QT_TRANSLATE_NOOP("QObject", "K3734_BitRate")},
                                  {6, QT_TRANSLATE_NOOP("QObject", "K3735_FPS")},
                                  {7, QT_TRANSLATE_NOOP("QObject", "K3702_Resolution")},
                                  {8, QT_TRANSLATE_NOOP("QObject", "K3726_RecordStatus")},
                                  {9, ""}});
}

int BraskStreamModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskStreamModel::GetExtraList() const
{
    return {};
}

QVariant BraskStreamModel::GetColumnData(INeltaData* row, int column) const
{
    // The object kind is checked before casting, as in the channel model; any other row gives an
    // empty value.
    if (!row || row->GetObjectID() != LXSR_OBJ_STREAM)
        return QVariant();
    IDalixStreamInfo* stream = dynamic_cast<IDalixStreamInfo*>(row);
    if (!stream)
        return QVariant();
    const IDalixStreamInfo::tag_STMDATA& data = stream->GetData();
    // Any state other than idle counts as recording.
    const bool recording = data.state != LXSR_REC_IDLE;
    const QString none = QStringLiteral("--");
    switch (column) {
    case 1:
        return stream->GetID();
    case 2:
        // IDs 1 to 3 map to the main, sub and third stream; any other ID shows "--".
        switch (stream->GetID()) {
        case 1:
            return QObject::tr("K0435_MainStream");
        case 2:
            return QObject::tr("K0436_SubStream");
        case 3:
            return QObject::tr("K0642_ThirdStream");
        default:
            return QObject::tr("--");
        }
    case 3:
        // Only the manual, schedule and event states have names; any other state, including idle,
        // shows "--".
        switch (data.state) {
        case LXSR_REC_MANUAL:
            return QObject::tr("K3731_ManualRecord");
        case LXSR_REC_SCHEDULE:
            return QObject::tr("K3732_ScheduleRecord");
        case LXSR_REC_EVENT:
            return QObject::tr("K3733_EventRecord");
        default:
            return QObject::tr("--");
        }
    case 4:
        return recording ? BraskCellText::Codecs(data.codev, data.codea, none) : none;
    case 5:
        // Each branch is wrapped in QVariant so both sides of the conditional share one type.
        return recording ? QVariant(QStringLiteral("%1Kbps").arg(data.bitRate)) : QVariant(none);
    case 6:
        return recording ? QVariant(uint(data.frameRate)) : QVariant(none);
    case 7:
        // For example, 1920 and 1080 give "1920X1080", unpadded, unlike the record file table.
        return recording ? QVariant(QStringLiteral("%1X%2").arg(data.width).arg(data.height)) : QVariant(none);
    case 8:
        // The raw state is passed as an unsigned number; the stream delegate reads it with toInt
        // to pick the bar and label.
        return uint(data.state);
    default:
        return QVariant();
    }
}
