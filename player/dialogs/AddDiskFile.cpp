#include "AddDiskFile.h"

#include "CLxFileDescList.h"
#include "CLxList.h"
#include "CLxTime.h"
#include "DiskManager.h"
#include "ILxFSSearchParam.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

const char* const kDiskRoot = "lxfs://local/";
constexpr uint64_t kAllChannels = ~0ull;
constexpr int kEngineNoMore = -3;

QWidget* NewRow(QWidget* parent, QVBoxLayout* layout, const char* name, QLabel** caption, const char* captionName)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, -1, 0, -1);
    *caption = new QLabel(row);
    (*caption)->setObjectName(captionName);
    (*caption)->setFixedWidth(60);
    h->addWidget(*caption);
    layout->addWidget(row);
    return row;
}

CLxTime SearchTime(const QDate& date, const QTime& time)
{
    CLxTime t;
    t.Set(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    return t;
}

} // namespace

namespace Ui
{
class AddDiskFile
{
public:
    PlayerDialog::TitleBar title;
    QLabel* labelDisk;
    QComboBox* comboBoxDisk;
    QPushButton* btnRefresh;
    QLabel* labelTime;
    QDateEdit* dateEditS;
    QTimeEdit* timeEditS;
    QDateEdit* dateEditE;
    QTimeEdit* timeEditE;
    QWidget* widgetStream;
    QLabel* labelStream;
    QComboBox* comboBoxStream;
    QLabel* labelChannel;
    QLineEdit* editChannel;
    QPushButton* btnChannalAll;
    QPushButton* channels[::AddDiskFile::kChannels];
    QDialogButtonBox* buttonBox;

    static QDateEdit* NewDateEdit(QWidget* parent, const char* name)
    {
        auto* edit = new QDateEdit(parent);
        edit->setObjectName(name);
        edit->setDisplayFormat("yyyy/MM/dd");
        edit->setCalendarPopup(true);
        // Only dates a recording time can hold.
        edit->setDateRange(PlayerDialog::FirstRecordDate(), PlayerDialog::LastRecordDate());
        return edit;
    }

    static QTimeEdit* NewTimeEdit(QWidget* parent, const char* name)
    {
        auto* edit = new QTimeEdit(parent);
        edit->setObjectName(name);
        edit->setDisplayFormat("HH:mm:ss");
        edit->setMaximumWidth(80);
        return edit;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout3 = PlayerDialog::StartForm(dialog, "AddDiskFile", 606, 409);
        dialog->setMaximumWidth(606);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout3);

        auto* body = new QWidget(dialog);
        body->setObjectName("widget_2");
        body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        auto* verticalLayout2 = new QVBoxLayout(body);
        verticalLayout2->setSpacing(0);
        verticalLayout2->setContentsMargins(50, 30, 50, 40);
        QWidget* diskRow = NewRow(body, verticalLayout2, "widgetDisk", &labelDisk, "labelDisk");
        diskRow->layout()->setContentsMargins(0, 0, 0, 30);
        comboBoxDisk = new QComboBox(diskRow);
        comboBoxDisk->setObjectName("comboBoxDisk");
        diskRow->layout()->addWidget(comboBoxDisk);
        btnRefresh = new QPushButton(diskRow);
        btnRefresh->setObjectName("btnRefresh");
        btnRefresh->setMaximumWidth(60);
        diskRow->layout()->addWidget(btnRefresh);

        auto* params = new QWidget(body);
        params->setObjectName("widgetParam");
        auto* verticalLayout = new QVBoxLayout(params);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        QWidget* timeRow = NewRow(params, verticalLayout, "widget", &labelTime, "labelTime");
        dateEditS = NewDateEdit(timeRow, "dateEditS");
        timeEditS = NewTimeEdit(timeRow, "timeEditS");
        auto* dash = new QFrame(timeRow);
        dash->setObjectName("lineBottom");
        dash->setFrameShape(QFrame::HLine);
        dash->setFrameShadow(QFrame::Plain);
        dash->setFixedWidth(10);
        dateEditE = NewDateEdit(timeRow, "dateEditE");
        timeEditE = NewTimeEdit(timeRow, "timeEditE");
        for (QWidget* w : std::initializer_list<QWidget*>{dateEditS, timeEditS, dash, dateEditE, timeEditE})
            timeRow->layout()->addWidget(w);

        widgetStream = NewRow(params, verticalLayout, "widgetStream", &labelStream, "labelStream");
        comboBoxStream = new QComboBox(widgetStream);
        comboBoxStream->setObjectName("comboBoxStream");
        comboBoxStream->setMinimumWidth(120);
        auto* streamLayout = static_cast<QHBoxLayout*>(widgetStream->layout());
        streamLayout->addWidget(comboBoxStream);
        streamLayout->addStretch();

        QWidget* channelRow = NewRow(params, verticalLayout, "widget1", &labelChannel, "labelChannel");
        auto* channelLayout = static_cast<QHBoxLayout*>(channelRow->layout());
        editChannel = new QLineEdit(channelRow);
        editChannel->setObjectName("editChannel");
        editChannel->setMaximumWidth(0);
        channelLayout->addWidget(editChannel);
        btnChannalAll = new QPushButton(channelRow);
        btnChannalAll->setObjectName("btnChannalAll");
        btnChannalAll->setCheckable(true);
        btnChannalAll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        channelLayout->addWidget(btnChannalAll);
        channelLayout->addStretch();

        auto* channelGrid = new QWidget(params);
        channelGrid->setObjectName("widget_3");
        auto* gridLayout = new QGridLayout(channelGrid);
        gridLayout->setHorizontalSpacing(10);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < ::AddDiskFile::kChannels; ++i) {
            auto* button = new QPushButton(channelGrid);
            button->setObjectName(QString("btnChannal%1").arg(i + 1));
            button->setFixedSize(20, 20);
            button->setCheckable(true);
            button->setFlat(true);
            gridLayout->addWidget(button, i / 16, i % 16);
            channels[i] = button;
        }
        verticalLayout->addWidget(channelGrid);
        verticalLayout2->addWidget(params);
        verticalLayout3->addWidget(body);

        PlayerDialog::AddLine(dialog, verticalLayout3, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout3, true);
        buttonBox->parentWidget()->setMaximumHeight(50);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("AddDiskFile", "Dialog"));
        title.labelTittle->setText(QCoreApplication::translate("AddDiskFile", "TextLabel"));
        labelDisk->setText(QCoreApplication::translate("AddDiskFile", "disk"));
        btnRefresh->setText(QCoreApplication::translate("AddDiskFile", "refresh"));
        labelTime->setText(QCoreApplication::translate("AddDiskFile", "time"));
        labelStream->setText(QCoreApplication::translate("AddDiskFile", "stream"));
        labelChannel->setText(QCoreApplication::translate("AddDiskFile", "channel"));
        btnChannalAll->setText(QString());
        for (int i = 0; i < ::AddDiskFile::kChannels; ++i)
            channels[i]->setText(QString::number(i + 1));
    }
};
} // namespace Ui

AddDiskFile::AddDiskFile(QWidget* parent) : QDialog(parent), ui(new Ui::AddDiskFile), m_fileList(new CLxFileDescList(1))
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kKeptFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    ui->comboBoxDisk->setView(new QListView());
    ui->comboBoxStream->setView(new QListView());
    if (auto* month = ui->dateEditS->calendarWidget()->findChild<QToolButton*>("qt_calendar_monthbutton"))
        month->setMenu(nullptr);
    for (int i = 0; i < kChannels; ++i)
        connect(ui->channels[i], &QPushButton::clicked, this, [this, i] { OnChannelClicked(i + 1); });
    InitControls();
    if (RefreshDisks() != 0)
        SetControlsEnabled(false);
}

AddDiskFile::~AddDiskFile()
{
    delete m_fileList;
    delete ui;
}

void AddDiskFile::InitControls()
{
    ui->widgetStream->hide();
    ui->retranslateUi(this);
    const QDate today = QDate::currentDate();
    ui->dateEditS->setDate(today);
    ui->dateEditE->setDate(today);
    ui->timeEditS->setTime(QTime(0, 0, 0));
    ui->timeEditE->setTime(QTime(23, 59, 59));
    ui->channels[0]->setChecked(true);
    RetranslateTexts();
    ui->btnChannalAll->setProperty("channel", true);
    for (QPushButton* button : ui->channels)
        button->setProperty("channel", true);
}

void AddDiskFile::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("add_disk_file"));
    ui->labelDisk->setText(tr("disk"));
    ui->btnRefresh->setText(tr("refresh"));
    ui->labelTime->setText(tr("time"));
    ui->labelStream->setText(tr("stream"));
    ui->labelChannel->setText(tr("channel"));
    ui->btnChannalAll->setText(tr("all"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->comboBoxStream->clear();
    ui->comboBoxStream->addItem(tr("main_stream"));
    ui->comboBoxStream->addItem(tr("sub_stream"));
}

QStringList AddDiskFile::RecorderDriveRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && QFileInfo::exists(QDir(root).filePath("index.bin")))
            roots << root;
    }
    return roots;
}

void AddDiskFile::CheckRecorderDrive(const QString&)
{
    // Deliberately no disk check: a repairing check could change a recorder's disk behind the operator's back,
    // and the engine's search already passes over a disk whose index it cannot read.
}

int AddDiskFile::RefreshDisks()
{
    for (const QString& root : RecorderDriveRoots())
        CheckRecorderDrive(root);
    CLxList disks(10);
    ui->comboBoxDisk->clear();
    const int code = CDiskManager::GetInstance()->DiskSearch(kDiskRoot, &disks);
    if (code != 0 || disks.IsEmpty())
        return -1;
    LXPOSITION pos = disks.GetHeadPosition();
    while (pos)
        ui->comboBoxDisk->addItem(QString::fromUtf8(static_cast<const char*>(disks.GetNext(pos))));
    return 0;
}

uint64_t AddDiskFile::GetCheckedChannelMask() const
{
    if (ui->btnChannalAll->isChecked())
        return kAllChannels;
    uint64_t mask = 0;
    for (int i = 0; i < kChannels; ++i) {
        if (ui->channels[i]->isChecked())
            mask |= 1ull << i;
    }
    return mask;
}

void AddDiskFile::SetChannelButtonsEnabled(bool enabled)
{
    for (QPushButton* button : ui->channels)
        button->setEnabled(enabled);
}

void AddDiskFile::SetAllChannelsChecked(bool checked)
{
    for (QPushButton* button : ui->channels)
        button->setChecked(checked);
}

void AddDiskFile::SetControlsEnabled(bool enabled)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enabled);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->dateEditS, ui->dateEditE, ui->timeEditS, ui->timeEditE,
                                                      ui->comboBoxStream, ui->editChannel, ui->btnChannalAll})
        w->setEnabled(enabled);
    SetChannelButtonsEnabled(enabled);
}

void AddDiskFile::on_btnChannalAll_clicked()
{
    SetAllChannelsChecked(ui->btnChannalAll->isChecked());
}

void AddDiskFile::OnChannelClicked(int channel)
{
    if (!ui->channels[channel - 1]->isChecked())
        ui->btnChannalAll->setChecked(false);
    else if (GetCheckedChannelMask() == kAllChannels)
        ui->btnChannalAll->setChecked(true);
}

void AddDiskFile::on_btnRefresh_clicked()
{
    SetControlsEnabled(false);
    if (RefreshDisks() == 0)
        SetControlsEnabled(true);
}

int AddDiskFile::BuildSearchParam(ILxFSSearchParam* param)
{
    if (!param)
        return kNoSearchObject;
    const CLxTime start = SearchTime(ui->dateEditS->date(), ui->timeEditS->time());
    const CLxTime end = SearchTime(ui->dateEditE->date(), ui->timeEditE->time());
    if (start - end >= 0)
        return kBadTimeRange;
    param->SetTimeS(start);
    param->SetTimeE(end);
    const uint64_t mask = GetCheckedChannelMask();
    if (mask == 0)
        return kNoChannel;
    param->SetChannelMask(0, mask);
    param->SetChannelMask(1, mask);
    return 0;
}

int AddDiskFile::SearchDiskFiles(CLxFileDescList* list)
{
    if (!list)
        return kNoSearchObject;
    const QByteArray disk = ui->comboBoxDisk->currentText().toUtf8();
    ILxFSSearchParam param(1);
    const int code = BuildSearchParam(&param);
    if (code != 0)
        return code;
    return CDiskManager::GetInstance()->MediaSearch(disk.constData(), &param, list, 0);
}

void AddDiskFile::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        hide();
        return;
    }
    if (button != ui->buttonBox->button(QDialogButtonBox::Ok))
        return;
    SetControlsEnabled(false);
    CLxFileDescList found(1);
    const int code = SearchDiskFiles(&found);
    QString title = tr("tip");
    QString text;
    if (code == kNoSearchObject) {
        title = tr("warning");
        text = tr("error_search_param");
    } else if (code == kBadTimeRange) {
        text = tr("error_search_time");
    } else if (code == kNoChannel) {
        text = tr("error_search_channel");
    } else if (code == kEngineNoMore && found.IsEmpty()) {
        text = tr("no_record");
    } else if (code != 0 && code != kEngineNoMore) {
        title = tr("warning");
        text = tr("fail_disk_file_search");
    }
    if (!text.isEmpty()) {
        PlayerDialog::ShowNotice(this, title, text);
    } else {
        m_fileList->RemoveAll();
        m_fileList->Copy(found);
        hide();
        emit onAddDiskFile(m_fileList);
    }
    SetControlsEnabled(true);
}

void AddDiskFile::on_btnClose_clicked()
{
    hide();
}

bool AddDiskFile::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void AddDiskFile::showEvent(QShowEvent*)
{
    // The main window places the dialog before showing it.
}

void AddDiskFile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}
