#include "CutTip.h"

#include "PlayerConfig.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{

constexpr int64_t kDayMs = 24 * 3600 * 1000;
// A recording spans a day or two; a longer range is looked through this far.
constexpr int kMaxClipDays = 31;

CLxTime WithTimeOfDay(CLxTime day, const QTime& time)
{
    day.SetHour(time.hour());
    day.SetMinute(time.minute());
    day.SetSecond(time.second());
    return day;
}

QTime TimeOfDay(const CLxTime& time)
{
    const PackedTime& t = time.GetPackedTime();
    return QTime(t.hour, t.minute, t.second, 0);
}

} // namespace

namespace Ui
{
class CutTip
{
public:
    PlayerDialog::TitleBar title;
    QLabel* labelCutTime;
    QTimeEdit* timeEditS;
    QTimeEdit* timeEditE;
    QLabel* labelFileTime;
    QLabel* labelFileTimeInfo;
    QLabel* labelFilePath;
    QLabel* labelFilePathInfo;
    QLabel* labelPath;
    QLabel* labelPathInfo;
    QPushButton* btnBrowseCut;
    QLabel* labelFormat;
    QComboBox* comboBoxFormatCut;
    QDialogButtonBox* buttonBox;

    static QLabel* NewLabel(QWidget* parent, const char* name, bool expanding)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        label->setMinimumHeight(22);
        if (expanding)
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return label;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "CutTip", 539, 319);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);

        auto* widgetMain = new QWidget(dialog);
        widgetMain->setObjectName("widgetMain");
        auto* body = new QVBoxLayout(widgetMain);
        body->setContentsMargins(40, -1, 40, -1);
        auto* widget = new QWidget(widgetMain);
        widget->setObjectName("widget");
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* times = new QHBoxLayout(widget);
        times->setContentsMargins(30, 20, 30, 10);
        labelCutTime = NewLabel(widget, "labelCutTime", false);
        labelCutTime->setMinimumWidth(100);
        times->addWidget(labelCutTime);
        timeEditS = new QTimeEdit(widget);
        timeEditS->setObjectName("timeEditS");
        timeEditS->setDisplayFormat("HH:mm:ss");
        timeEditS->setMinimumWidth(90);
        times->addWidget(timeEditS);
        auto* dash = new QFrame(widget);
        dash->setObjectName("lineBottom");
        dash->setFrameShape(QFrame::HLine);
        dash->setFrameShadow(QFrame::Plain);
        dash->setFixedWidth(10);
        times->addWidget(dash);
        timeEditE = new QTimeEdit(widget);
        timeEditE->setObjectName("timeEditE");
        timeEditE->setDisplayFormat("HH:mm:ss");
        timeEditE->setMinimumWidth(80);
        times->addWidget(timeEditE);
        times->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        body->addWidget(widget);
        auto* line3 = new QFrame(widgetMain);
        line3->setObjectName("line_3");
        line3->setFrameShape(QFrame::HLine);
        line3->setFrameShadow(QFrame::Plain);
        line3->setLineWidth(0);
        body->addWidget(line3);

        auto* widget3 = new QWidget(widgetMain);
        widget3->setObjectName("widget_3");
        auto* grid = new QGridLayout(widget3);
        grid->setSpacing(10);
        grid->setContentsMargins(30, 10, 30, 20);
        labelFileTime = NewLabel(widget3, "labelFileTime", false);
        labelFileTime->setMinimumWidth(100);
        labelFileTimeInfo = NewLabel(widget3, "labelFileTimeInfo", true);
        labelFilePath = NewLabel(widget3, "labelFilePath", false);
        labelFilePathInfo = NewLabel(widget3, "labelFilePathInfo", true);
        labelPath = NewLabel(widget3, "labelPath", false);
        grid->addWidget(labelFileTime, 0, 0);
        grid->addWidget(labelFileTimeInfo, 0, 1);
        grid->addWidget(labelFilePath, 1, 0);
        grid->addWidget(labelFilePathInfo, 1, 1);
        grid->addWidget(labelPath, 2, 0);
        auto* widget1 = new QWidget(widget3);
        widget1->setObjectName("widget1");
        auto* folderRow = new QHBoxLayout(widget1);
        folderRow->setContentsMargins(0, 0, 0, 0);
        labelPathInfo = NewLabel(widget1, "labelPathInfo", true);
        folderRow->addWidget(labelPathInfo);
        btnBrowseCut = new QPushButton(widget1);
        btnBrowseCut->setObjectName("btnBrowseCut");
        btnBrowseCut->setMinimumSize(34, 20);
        folderRow->addWidget(btnBrowseCut);
        grid->addWidget(widget1, 2, 1);
        labelFormat = NewLabel(widget3, "labelFormat", false);
        grid->addWidget(labelFormat, 3, 0);
        auto* widget2 = new QWidget(widget3);
        widget2->setObjectName("widget_2");
        auto* formatRow = new QHBoxLayout(widget2);
        formatRow->setSpacing(0);
        formatRow->setContentsMargins(0, 0, 0, 0);
        comboBoxFormatCut = new QComboBox(widget2);
        comboBoxFormatCut->setObjectName("comboBoxFormatCut");
        comboBoxFormatCut->setMinimumWidth(100);
        formatRow->addWidget(comboBoxFormatCut);
        formatRow->addItem(new QSpacerItem(150, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        grid->addWidget(widget2, 3, 1);
        body->addWidget(widget3);
        verticalLayout->addWidget(widgetMain);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, true);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("CutTip", "Dialog"));
        for (QLabel* label : dialog->findChildren<QLabel*>())
            label->setText(QCoreApplication::translate("CutTip", "TextLabel"));
        btnBrowseCut->setText(QCoreApplication::translate("CutTip", "..."));
    }
};
} // namespace Ui

CutTip::CutTip(QWidget* parent) : QDialog(parent), ui(new Ui::CutTip)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    ui->comboBoxFormatCut->setView(new QListView());
    ui->comboBoxFormatCut->clear();
    ui->comboBoxFormatCut->addItem("ORV", 0);
    ui->comboBoxFormatCut->addItem("AVI", 1);
    RetranslateTexts();
}

CutTip::~CutTip()
{
    delete ui;
}

void CutTip::SetCutParam(CutParam param)
{
    m_fileStart = param.fileStart;
    m_fileEnd = param.fileEnd;
    m_savingFolder = param.savingFolder;
    PlayerDialog::SetElidedText(ui->labelFilePathInfo, param.filePath, 2, 5);
    PlayerDialog::SetElidedText(ui->labelPathInfo, param.savingFolder, 2, 5);
    ui->labelFileTimeInfo->setText(param.timeText);
    const int row = ui->comboBoxFormatCut->findData(param.format);
    ui->comboBoxFormatCut->setCurrentIndex(row < 0 ? 0 : row);
    if (param.cutStart > param.cutEnd)
        std::swap(param.cutStart, param.cutEnd);
    ui->timeEditS->setTime(TimeOfDay(param.cutStart));
    ui->timeEditE->setTime(TimeOfDay(param.cutEnd));
}

CLxTime CutTip::ClipTime(const CLxTime& fileStart, const CLxTime& fileEnd, const QTime& time, bool onStartDay,
                         const CLxTime* notBefore)
{
    CLxTime day = fileStart;
    for (int i = 0; i < kMaxClipDays; ++i) {
        const CLxTime candidate = WithTimeOfDay(day, time);
        if (candidate > fileEnd)
            break;
        if (candidate >= fileStart && (!notBefore || candidate > *notBefore))
            return candidate;
        if (!day.Add(kDayMs))
            break;
    }
    return WithTimeOfDay(onStartDay ? fileStart : fileEnd, time);
}

void CutTip::ResolveClip(CLxTime* start, CLxTime* end) const
{
    // A clip of a recording that runs across midnight takes each time on the day where it lies in the file.
    *start = ClipTime(m_fileStart, m_fileEnd, ui->timeEditS->time(), true, nullptr);
    *end = ClipTime(m_fileStart, m_fileEnd, ui->timeEditE->time(), false, start);
}

void CutTip::GetCutParam(CutParam* param)
{
    if (!param)
        return;
    ResolveClip(&param->cutStart, &param->cutEnd);
    param->format = ui->comboBoxFormatCut->currentData().toUInt();
    param->savingFolder = m_savingFolder;
}

bool CutTip::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void CutTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void CutTip::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("cut_Info"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("cut_start"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->labelCutTime->setText(tr("cut_time"));
    ui->labelFileTime->setText(tr("file_time"));
    ui->labelFilePath->setText(tr("file_path"));
    ui->labelPath->setText(tr("saving_path"));
    ui->labelFormat->setText(tr("format"));
}

void CutTip::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        done(0);
        return;
    }
    if (button != ui->buttonBox->button(QDialogButtonBox::Ok))
        return;
    CLxTime start;
    CLxTime end;
    ResolveClip(&start, &end);
    if (start - end >= 0) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("error_cut_time"));
        return;
    }
    if (m_fileStart - start > 0 || end - m_fileEnd > 0) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("enter_valid_cut_time"));
        return;
    }
    // The engine would cut a longer folder short and write the clip somewhere else.
    if (!PlayerDialog::FitsEnginePath(m_savingFolder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    const uint format = ui->comboBoxFormatCut->currentData().toUInt();
    if (static_cast<uint>(config->m_cutRecordFormat) != format)
        config->m_cutRecordFormat = static_cast<int>(format);
    if (m_savingFolder != config->m_cutRecordFolder)
        config->m_cutRecordFolder = m_savingFolder;
    done(1);
}

void CutTip::on_btnBrowseCut_clicked()
{
    const QString folder = PlayerDialog::ChooseFolder(this, tr("select_folder"));
    if (folder.isEmpty())
        return;
    if (!PlayerDialog::FitsEnginePath(folder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    m_savingFolder = folder;
    PlayerDialog::SetElidedText(ui->labelPathInfo, folder, 2, 5);
}

void CutTip::on_btnClose_clicked()
{
    done(0);
}
