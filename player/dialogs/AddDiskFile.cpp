#include "AddDiskFile.h"

#include "CLxFileDescList.h"
#include "CLxList.h"
#include "CLxTime.h"
#include "DiskManager.h"
#include "ILxFSSearchParam.h"
#include "LtrRun.h"
#include "TextFit.h"
#include "ui_AddDiskFile.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace
{

const char* const kDiskRoot = "lxfs://local/";
constexpr uint64_t kAllChannels = ~0ull;
constexpr int kEngineNoMore = -3;
// Item data of a listed disk whose index cannot be read.
constexpr int kDamagedRole = Qt::UserRole + 1;
// Item data: the disk's root as the engine names it (the shown text is made from it).
constexpr int kRootRole = Qt::UserRole + 2;

CLxTime SearchTime(const QDate& date, const QTime& time)
{
    CLxTime t;
    t.Set(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    return t;
}

// The names of a list the engine filled with 8-bit texts.
QStringList ListTexts(const CLxList& list)
{
    QStringList texts;
    for (LXPOSITION pos = list.GetHeadPosition(); pos;)
        texts << QString::fromUtf8(static_cast<const char*>(list.GetNext(pos)));
    return texts;
}

} // namespace

AddDiskFile::AddDiskFile(QWidget* parent) : QDialog(parent), ui(new Ui::AddDiskFile), m_fileList(new CLxFileDescList(1))
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kKeptFlags);
    PlayerDialog::KeepTimesLeftToRight(this);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    for (int i = 0; i < kChannels; ++i)
        m_channels[i] = findChild<QPushButton*>(QStringLiteral("btnChannal%1").arg(i + 1));
    // Only dates a recording time can hold.
    for (QDateEdit* edit : {ui->dateEditS, ui->dateEditE})
        edit->setDateRange(PlayerDialog::FirstRecordDate(), PlayerDialog::LastRecordDate());
    ui->comboBoxDisk->setView(new QListView());
    ui->comboBoxStream->setView(new QListView());
    if (auto* month = ui->dateEditS->calendarWidget()->findChild<QToolButton*>("qt_calendar_monthbutton"))
        month->setMenu(nullptr);
    for (int i = 0; i < kChannels; ++i)
        connect(m_channels[i], &QPushButton::clicked, this, [this, i] { OnChannelClicked(i + 1); });
    connect(ui->comboBoxDisk, QOverload<int>::of(&QComboBox::activated), this, &AddDiskFile::OnDiskActivated);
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
    m_channels[0]->setChecked(true);
    // Before the texts are fitted: fitting polishes the buttons, and the style sheet reads the property then.
    ui->btnChannalAll->setProperty("channel", true);
    for (QPushButton* button : m_channels)
        button->setProperty("channel", true);
    RetranslateTexts();
}

void AddDiskFile::RetranslateTexts()
{
    ui->labelTittle->setText(tr("add_disk_file"));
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
    ShowDiskTexts();
    FitChannelButtons();
    PlayerDialog::FitToTexts(this);
}

void AddDiskFile::FitChannelButtons()
{
    // The form's square buttons hold one digit; two-digit channel numbers get the width their font asks for.
    int width = 0;
    for (QPushButton* button : m_channels) {
        button->ensurePolished();
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        width = qMax(width, button->fontMetrics().horizontalAdvance(button->text()) + button->width() - room.width());
    }
    for (QPushButton* button : m_channels)
        button->setFixedWidth(qMax(button->minimumWidth(), width));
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
    CLxList damaged(10);
    ui->comboBoxDisk->clear();
    CDiskManager* manager = CDiskManager::GetInstance();
    auto add = [this](const QString& root, bool damaged) {
        ui->comboBoxDisk->addItem(QString());
        ui->comboBoxDisk->setItemData(ui->comboBoxDisk->count() - 1, root, kRootRole);
        ui->comboBoxDisk->setItemData(ui->comboBoxDisk->count() - 1, damaged, kDamagedRole);
    };
    const int code = manager->DiskSearch(kDiskRoot, &disks);
    if (code == 0)
        for (const QString& root : ListTexts(disks))
            add(root, false);
    // A disk whose index cannot be read is listed too, so that the operator learns of it instead of missing it.
    if (manager->DamagedDiskSearch(kDiskRoot, &damaged) == 0)
        for (const QString& root : ListTexts(damaged))
            add(root, true);
    ShowDiskTexts();
    return code != 0 || disks.IsEmpty() ? -1 : 0;
}

void AddDiskFile::ShowDiskTexts()
{
    QComboBox* box = ui->comboBoxDisk;
    for (int i = 0; i < box->count(); ++i) {
        // a path reads left to right in a right-to-left language too (its leading slash stays in front)
        QString text = INFRA::LtrRun(box->itemData(i, kRootRole).toString());
        const bool damaged = box->itemData(i, kDamagedRole).toBool();
        if (damaged)
            text += QLatin1Char(' ') + tr("disk_damaged");
        box->setItemText(i, text);
        box->setItemData(i, damaged ? tr("error_disk_damaged") : QVariant(), Qt::ToolTipRole);
    }
}

bool AddDiskFile::IsDamagedDiskChosen() const
{
    return ui->comboBoxDisk->currentData(kDamagedRole).toBool();
}

void AddDiskFile::OnDiskActivated(int index)
{
    if (ui->comboBoxDisk->itemData(index, kDamagedRole).toBool())
        PlayerDialog::ShowNotice(this, tr("warning"), tr("error_disk_damaged"));
}

uint64_t AddDiskFile::GetCheckedChannelMask() const
{
    if (ui->btnChannalAll->isChecked())
        return kAllChannels;
    uint64_t mask = 0;
    for (int i = 0; i < kChannels; ++i) {
        if (m_channels[i]->isChecked())
            mask |= 1ull << i;
    }
    return mask;
}

void AddDiskFile::SetChannelButtonsEnabled(bool enabled)
{
    for (QPushButton* button : m_channels)
        button->setEnabled(enabled);
}

void AddDiskFile::SetAllChannelsChecked(bool checked)
{
    for (QPushButton* button : m_channels)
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
    if (!m_channels[channel - 1]->isChecked())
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
    if (IsDamagedDiskChosen())
        return kDamagedDisk;
    const QByteArray disk = ui->comboBoxDisk->currentData(kRootRole).toString().toUtf8();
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
    } else if (code == kDamagedDisk) {
        title = tr("warning");
        text = tr("error_disk_damaged");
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
