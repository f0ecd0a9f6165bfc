/*
 * Shows a recording's details. SetFileInfo turns the given name, times, length, picture size,
 * codec numbers and frame rate into label texts. It shows the file path row and the Open button
 * only when a path is given. CodecName turns codec numbers into names and FormatLength turns byte
 * counts into unit strings. Texts are set again on each language change; OK ends with 1 and the
 * close button with 0.
 */
#include "FileInfo.h"
#include "ui_FileInfo.h"

#include "LtrRun.h"
#include "PlayerConfig.h"
#include "TextFit.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace
{

// A PackedTime as local wall-clock time; a date that cannot be gives an invalid value.
QDateTime ToLocalDateTime(const CLxTime& time)
{
    const PackedTime& t = time.GetPackedTime();
    return QDateTime(QDate(static_cast<int>(t.year) + 2000, t.month, t.day), QTime(t.hour, t.minute, t.second, 0),
                     Qt::LocalTime);
}

} // namespace

FileInfo::FileInfo(QWidget* parent) : QDialog(parent), ui(new Ui::FileInfo)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    RetranslateTexts();
}

FileInfo::~FileInfo()
{
    delete ui;
}

// Codes 0 to 11 and 33 to 36 have their own names; codes 16 to 31 give H264+, and every other
// unlisted code gives H265+.
QString FileInfo::CodecName(uint8_t code)
{
    switch (code) {
    case 0:
        return "NONE";
    case 1:
        return "H264";
    case 2:
        return "H265";
    case 3:
        return "JPEG";
    case 4:
        return "PCMA";
    case 5:
        return "PCMU";
    case 6:
        return "ADPCM";
    case 7:
        return "MP3";
    case 8:
        return "AAC";
    case 9:
        return "PCM";
    case 10:
        return "SMART";
    case 11:
        return "CURRC";
    case 33:
        return "UYVY";
    case 34:
        return "YV12";
    case 35:
        return "RGB";
    case 36:
        return "ARGB";
    default:
        break;
    }
    return code >= 16 && code <= 31 ? "H264+" : "H265+";
}

QString FileInfo::FormatLength(uint64_t bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    uint64_t rest = 0;
    int unit = 0;
    // The part after the point is the rest in the next smaller unit, as the recorders show it.
    while (unit < 3 && bytes > 1024) {
        rest = bytes % 1024;
        bytes /= 1024;
        ++unit;
    }
    return QString("%1.%2 %3").arg(bytes).arg(rest).arg(units[unit]);
}

void FileInfo::SetFileInfo(FileInfoParam info)
{
    PlayerDialog::SetElidedText(ui->labelFileName, info.name, 2, -5);
    // Start as full date and time, end as time of day only, joined by an underscore, as in
    // "2024/01/05 10:00:00_11:00:00". A date that cannot exist gives an invalid QDateTime, whose
    // text is empty.
    ui->labelFileTime->setText(INFRA::LtrRun(QString("%1_%2").arg(
        ToLocalDateTime(info.start).toString("yyyy/MM/dd hh:mm:ss"), ToLocalDateTime(info.end).toString("hh:mm:ss"))));
    ui->labelFileLength->setText(INFRA::LtrRun(FormatLength(info.length)));
    // Width and height are joined by an asterisk, as in "1920*1080".
    ui->labelResolutionInfo->setText(INFRA::LtrRun(QString("%1*%2").arg(info.width).arg(info.height)));
    ui->labelVidoeFormatInfo->setText(CodecName(info.videoCodec));
    ui->labelAudioFormatInfo->setText(CodecName(info.audioCodec));
    // A negative frame rate shows as "--".
    ui->labelFrameRateInfo->setText(info.frameRate >= 0 ? QString("%1").arg(info.frameRate) : QString("--"));
    m_filePath = info.filePath;
    const bool hasPath = !m_filePath.isEmpty();
    // Visibility is set on every call, so a later call without a path hides the row and the button
    // again.
    ui->labelFilePath->setVisible(hasPath);
    ui->labelFilePathInfo->setVisible(hasPath);
    ui->btnOpen->setVisible(hasPath);
    if (hasPath)
        PlayerDialog::SetElidedText(ui->labelFilePathInfo, m_filePath, 3, -12);
    // Runs after all texts are set, so the dialog sizes itself to the final texts.
    PlayerDialog::FitToTexts(this);
}

void FileInfo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void FileInfo::RetranslateTexts()
{
    ui->labelTittle->setText(tr("file_info"));
    ui->labelResolution->setText(tr("resolution"));
    ui->labelVidoeFormat->setText(tr("video_format"));
    ui->labelAudioFormat->setText(tr("audio_format"));
    ui->labelFrameRate->setText(tr("frame_rate"));
    ui->labelFilePath->setText(tr("file_path"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    PlayerDialog::FitToTexts(this);
}

void FileInfo::on_buttonBox_clicked(QAbstractButton* button)
{
    // Other buttons in the box are ignored.
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok))
        done(1);
}

void FileInfo::on_btnClose_clicked()
{
    done(0);
}

void FileInfo::on_btnOpen_clicked()
{
    // Without a path, Open does nothing.
    if (!m_filePath.isEmpty())
        CPlayerConfig::OpenInExplorer(QString(m_filePath));
}
