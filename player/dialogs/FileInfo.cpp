#include "FileInfo.h"

#include "PlayerConfig.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

namespace Ui
{
class FileInfo
{
public:
    PlayerDialog::TitleBar title;
    QLabel* labelFileName;
    QLabel* labelFileTime;
    QLabel* labelFileLength;
    QLabel* labelResolution;
    QLabel* labelResolutionInfo;
    QLabel* labelVidoeFormat;
    QLabel* labelVidoeFormatInfo;
    QLabel* labelAudioFormat;
    QLabel* labelAudioFormatInfo;
    QLabel* labelFrameRate;
    QLabel* labelFrameRateInfo;
    QLabel* labelFilePath;
    QLabel* labelFilePathInfo;
    QPushButton* btnOpen;
    QDialogButtonBox* buttonBox;

    static QLabel* NewLabel(QWidget* parent, const char* name)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        return label;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "FileInfo", 486, 311);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);

        auto* widget2 = new QWidget(dialog);
        widget2->setObjectName("widget_2");
        auto* names = new QVBoxLayout(widget2);
        names->setContentsMargins(100, -1, 100, -1);
        labelFileName = NewLabel(widget2, "labelFileName");
        labelFileTime = NewLabel(widget2, "labelFileTime");
        labelFileLength = NewLabel(widget2, "labelFileLength");
        for (QLabel* label : {labelFileName, labelFileTime, labelFileLength}) {
            label->setMaximumHeight(20);
            names->addWidget(label);
        }
        verticalLayout->addWidget(widget2);

        auto* widget = new QWidget(dialog);
        widget->setObjectName("widget");
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        widget->setMaximumHeight(1);
        auto* rule = new QHBoxLayout(widget);
        rule->setSpacing(0);
        rule->setContentsMargins(0, 0, 0, 0);
        rule->addItem(new QSpacerItem(50, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* line2 = new QFrame(widget);
        line2->setObjectName("line_2");
        line2->setFrameShape(QFrame::HLine);
        line2->setFrameShadow(QFrame::Plain);
        line2->setLineWidth(0);
        line2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rule->addWidget(line2);
        rule->addItem(new QSpacerItem(50, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget);

        auto* widget3 = new QWidget(dialog);
        widget3->setObjectName("widget_3");
        auto* grid = new QGridLayout(widget3);
        grid->setHorizontalSpacing(20);
        labelResolution = NewLabel(widget3, "labelResolution");
        labelResolution->setFixedWidth(160);
        labelResolutionInfo = NewLabel(widget3, "labelResolutionInfo");
        labelVidoeFormat = NewLabel(widget3, "labelVidoeFormat");
        labelVidoeFormatInfo = NewLabel(widget3, "labelVidoeFormatInfo");
        labelAudioFormat = NewLabel(widget3, "labelAudioFormat");
        labelAudioFormatInfo = NewLabel(widget3, "labelAudioFormatInfo");
        labelFrameRate = NewLabel(widget3, "labelFrameRate");
        labelFrameRateInfo = NewLabel(widget3, "labelFrameRateInfo");
        labelFilePath = NewLabel(widget3, "labelFilePath");
        QLabel* const captions[] = {labelResolution, labelVidoeFormat, labelAudioFormat, labelFrameRate, labelFilePath};
        QLabel* const valuesOf[] = {labelResolutionInfo, labelVidoeFormatInfo, labelAudioFormatInfo,
                                    labelFrameRateInfo};
        for (int row = 0; row < 5; ++row) {
            QLabel* caption = captions[row];
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setMinimumHeight(20);
            grid->addWidget(caption, row, 0);
            if (row < 4)
                grid->addWidget(valuesOf[row], row, 1);
        }
        auto* pathRow = new QHBoxLayout();
        pathRow->setSpacing(10);
        labelFilePathInfo = NewLabel(widget3, "labelFilePathInfo");
        labelFilePathInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        pathRow->addWidget(labelFilePathInfo);
        btnOpen = new QPushButton(widget3);
        btnOpen->setObjectName("btnOpen");
        btnOpen->setFixedSize(20, 20);
        btnOpen->setFlat(true);
        pathRow->addWidget(btnOpen);
        pathRow->addItem(new QSpacerItem(45, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        grid->addLayout(pathRow, 4, 1);
        verticalLayout->addWidget(widget3);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_3");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, false);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("FileInfo", "Dialog"));
        for (QLabel* label : dialog->findChildren<QLabel*>())
            label->setText(QCoreApplication::translate("FileInfo", "TextLabel"));
    }
};
} // namespace Ui

FileInfo::FileInfo(QWidget* parent) : QDialog(parent), ui(new Ui::FileInfo)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    RetranslateTexts();
}

FileInfo::~FileInfo()
{
    delete ui;
}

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
    ui->labelFileTime->setText(QString("%1_%2").arg(ToLocalDateTime(info.start).toString("yyyy/MM/dd hh:mm:ss"),
                                                    ToLocalDateTime(info.end).toString("hh:mm:ss")));
    ui->labelFileLength->setText(FormatLength(info.length));
    ui->labelResolutionInfo->setText(QString("%1*%2").arg(info.width).arg(info.height));
    ui->labelVidoeFormatInfo->setText(CodecName(info.videoCodec));
    ui->labelAudioFormatInfo->setText(CodecName(info.audioCodec));
    ui->labelFrameRateInfo->setText(info.frameRate >= 0 ? QString("%1").arg(info.frameRate) : QString("--"));
    m_filePath = info.filePath;
    const bool hasPath = !m_filePath.isEmpty();
    ui->labelFilePath->setVisible(hasPath);
    ui->labelFilePathInfo->setVisible(hasPath);
    ui->btnOpen->setVisible(hasPath);
    if (hasPath)
        PlayerDialog::SetElidedText(ui->labelFilePathInfo, m_filePath, 3, -12);
}

bool FileInfo::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void FileInfo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void FileInfo::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("file_info"));
    ui->labelResolution->setText(tr("resolution"));
    ui->labelVidoeFormat->setText(tr("video_format"));
    ui->labelAudioFormat->setText(tr("audio_format"));
    ui->labelFrameRate->setText(tr("frame_rate"));
    ui->labelFilePath->setText(tr("file_path"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

void FileInfo::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok))
        done(1);
}

void FileInfo::on_btnClose_clicked()
{
    done(0);
}

void FileInfo::on_btnOpen_clicked()
{
    if (!m_filePath.isEmpty())
        CPlayerConfig::OpenInExplorer(QString(m_filePath));
}
