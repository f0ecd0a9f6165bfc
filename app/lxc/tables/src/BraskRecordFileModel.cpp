/*
 * Supplies the record file table from IDalixFileInfoAV rows, turning the file's info struct into
 * texts: start and end times, CUID, size, resolution, codecs, a translated record type and the
 * file name. The constructor sets headers for columns 1–11; column 11's header is empty. Columns 8
 * and 11 fall to the default case and give no value.
 */
#include "BraskRecordFileModel.h"

#include "BraskCellText.h"
#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"

BraskRecordFileModel::BraskRecordFileModel(INeltaList* rows, QObject* parent) : NeltaTableDataModel(rows, parent)
{
    SetHeaderLabels(HeaderLabels());
}

QMap<int, QString> BraskRecordFileModel::HeaderLabels()
{
    return BraskCellText::Labels({{1, QT_TRANSLATE_NOOP("QObject", "K3526_SerialNumber")},
                                  {2, QT_TRANSLATE_NOOP("QObject", "K3703_StartTime")},
                                  {3, QT_TRANSLATE_NOOP("QObject", "K3704_EndTime")},
                                  {4, QT_TRANSLATE_NOOP("QObject", "K4763_CUID")},
                                  {5, QT_TRANSLATE_NOOP("QObject", "K3701_FileSize")},
                                  {6, QT_TRANSLATE_NOOP("QObject", "K3702_Resolution")},
                                  {7, QT_TRANSLATE_NOOP("QObject", "K3527_EncodeingFormat")},
                                  {8, QT_TRANSLATE_NOOP("QObject", "K0474_Operattion")},
                                  {9, QT_TRANSLATE_NOOP("QObject", "K3705_RecordType")},
                                  {10, QT_TRANSLATE_NOOP("QObject", "K3706_FileName")},
                                  {11, ""}});
}

int BraskRecordFileModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QList<int> BraskRecordFileModel::GetExtraList() const
{
    return {};
}

QVariant BraskRecordFileModel::GetColumnData(INeltaData* row, int column) const
{
    IDalixFileInfoAV* file = dynamic_cast<IDalixFileInfoAV*>(row);
    if (!file)
        return QVariant();
    const tag_LXFILEAVINFO& info = file->GetInfo();
    switch (column) {
    case 1:
        return file->GetID();
    case 2:
    case 3: {
        // Both time columns share one path; each pairs its time struct with its millisecond field.
        const CLxTime time = column == 2 ? CLxTime(&info.timeS, info.msS) : CLxTime(&info.timeE, info.msE);
        CLxString text;
        return QString::fromUtf8(time.ToString(&text, true));
    }
    case 4:
        // The CUID field may fill its whole buffer without a terminator, so qstrnlen caps the
        // length at the field's size.
        return QString::fromUtf8(info.cuid, int(qstrnlen(info.cuid, sizeof(info.cuid))));
    case 5:
        return BraskCellText::FileSize(info.size);
    case 6:
        // Each side is padded to four characters; for example, 720 by 576 gives " 720X 576".
        return QString::asprintf("%4dX%4d", int(info.width), int(info.height));
    case 7:
        return BraskCellText::Codecs(info.videoCodec, info.audioCodec, QStringLiteral("N/A"));
    case 9:
        // Only types 0, 1 and 4 have names; any other record type falls back to its raw number.
        switch (info.recordType) {
        case 0:
            return QObject::tr("K3732_ScheduleRecord");
        case 1:
            return QObject::tr("K3733_EventRecord");
        case 4:
            return QObject::tr("K3731_ManualRecord");
        default:
            return uint(info.recordType);
        }
    case 10:
        return QString::fromUtf8(file->GetFileName());
    default:
        return QVariant();
    }
}
