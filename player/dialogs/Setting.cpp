#include "Setting.h"

#include "PlayerConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

struct FormatRow {
    const char* text;
    int code;
};
constexpr FormatRow kSnapFormats[] = {{"BMP", 35}, {"JEPG", 3}};
constexpr FormatRow kCutFormats[] = {{"ORV", 0}, {"AVI", 1}};
constexpr FormatRow kBackupFormats[] = {{"ORV", 1}, {"AVI", 2}};

template <size_t N> void FillFormats(QComboBox* box, const FormatRow (&rows)[N], int stored)
{
    box->clear();
    for (const FormatRow& row : rows)
        box->addItem(row.text, row.code);
    const int at = box->findData(stored);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

int CurrentCode(const QComboBox* box)
{
    return static_cast<int>(box->currentData().toUInt());
}

} // namespace

namespace Ui
{
class Setting
{
public:
    // One format-and-folder row of the form.
    struct OutputRow {
        QLabel* labelFormat;
        QComboBox* comboBoxFormat;
        QLabel* labelFolder;
        QLineEdit* lineEditFolder;
        QPushButton* btnBrowse;
    };

    PlayerDialog::TitleBar title;
    QLabel* labelStick;
    QRadioButton* radioButtonNerverStick;
    QRadioButton* radioButtonAlwaysStick;
    QRadioButton* radioButtonPlayStick;
    QLabel* labelSnap;
    QLabel* labelCut;
    QLabel* labelBackup;
    QLabel* labelExit;
    QWidget* widgetBackup;
    QWidget* widgetBackupInfo;
    OutputRow snap;
    OutputRow cut;
    OutputRow backup;
    QCheckBox* checkBoxSavePlayList;
    QDialogButtonBox* buttonBox;

    static QLabel* NewLabel(QWidget* parent, const QString& name)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        return label;
    }

    static OutputRow AddOutputRow(QWidget* cell, const QString& suffix, bool readOnly)
    {
        OutputRow row;
        auto* grid = new QGridLayout(cell);
        grid->setContentsMargins(0, 0, 0, 0);
        row.labelFormat = NewLabel(cell, "labelFormat" + suffix);
        row.labelFormat->setMinimumWidth(60);
        grid->addWidget(row.labelFormat, 0, 0);
        row.comboBoxFormat = new QComboBox(cell);
        row.comboBoxFormat->setObjectName("comboBoxFormat" + suffix);
        row.comboBoxFormat->setMinimumWidth(100);
        grid->addWidget(row.comboBoxFormat, 0, 1, Qt::AlignLeft);
        row.labelFolder = NewLabel(cell, "labelFolder" + suffix);
        grid->addWidget(row.labelFolder, 1, 0);
        auto* folder = new QHBoxLayout();
        row.lineEditFolder = new QLineEdit(cell);
        row.lineEditFolder->setObjectName("lineEditFolder" + suffix);
        row.lineEditFolder->setMinimumWidth(220);
        row.lineEditFolder->setReadOnly(readOnly);
        folder->addWidget(row.lineEditFolder);
        row.btnBrowse = new QPushButton(cell);
        row.btnBrowse->setObjectName("btnBrowse" + suffix);
        row.btnBrowse->setMaximumWidth(30);
        folder->addWidget(row.btnBrowse);
        grid->addLayout(folder, 1, 1);
        return row;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "Setting", 579, 390);
        dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);
        title.horizontalLayout->setSpacing(0);
        title.btnClose->setAutoDefault(true);

        auto* widget = new QWidget(dialog);
        widget->setObjectName("widget");
        auto* grid = new QGridLayout(widget);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(20);
        grid->setContentsMargins(40, 20, 40, 20);
        grid->setColumnMinimumWidth(0, 120);
        labelStick = NewLabel(widget, "labelStick");
        labelStick->setMinimumWidth(70);
        grid->addWidget(labelStick, 0, 0);
        auto* stickCell = new QWidget(widget);
        stickCell->setObjectName("widgetStick");
        stickCell->setMaximumHeight(30);
        auto* stickRow = new QHBoxLayout(stickCell);
        stickRow->setContentsMargins(0, 0, 0, 0);
        radioButtonNerverStick = new QRadioButton(stickCell);
        radioButtonNerverStick->setObjectName("radioButtonNerverStick");
        radioButtonAlwaysStick = new QRadioButton(stickCell);
        radioButtonAlwaysStick->setObjectName("radioButtonAlwaysStick");
        radioButtonPlayStick = new QRadioButton(stickCell);
        radioButtonPlayStick->setObjectName("radioButtonPlayStick");
        for (QRadioButton* radio : {radioButtonNerverStick, radioButtonAlwaysStick, radioButtonPlayStick})
            stickRow->addWidget(radio);
        grid->addWidget(stickCell, 0, 1);

        labelSnap = NewLabel(widget, "labelSnap");
        grid->addWidget(labelSnap, 1, 0, Qt::AlignTop);
        auto* snapCell = new QWidget(widget);
        snapCell->setMaximumHeight(70);
        snap = AddOutputRow(snapCell, "Snap", true);
        grid->addWidget(snapCell, 1, 1);

        labelCut = NewLabel(widget, "labelCut");
        labelCut->setMinimumHeight(20);
        grid->addWidget(labelCut, 2, 0, Qt::AlignTop);
        auto* cutCell = new QWidget(widget);
        cutCell->setMaximumHeight(110);
        cut = AddOutputRow(cutCell, "Cut", true);
        grid->addWidget(cutCell, 2, 1);

        widgetBackup = new QWidget(widget);
        widgetBackup->setObjectName("widgetBackup");
        widgetBackup->setMaximumHeight(1);
        auto* backupCaption = new QVBoxLayout(widgetBackup);
        labelBackup = NewLabel(widgetBackup, "labelBackup");
        labelBackup->setMinimumHeight(20);
        backupCaption->addWidget(labelBackup);
        grid->addWidget(widgetBackup, 3, 0);
        widgetBackupInfo = new QWidget(widget);
        widgetBackupInfo->setObjectName("widgetBackupInfo");
        widgetBackupInfo->setMaximumHeight(1);
        backup = AddOutputRow(widgetBackupInfo, "Backup", false);
        grid->addWidget(widgetBackupInfo, 3, 1);

        labelExit = NewLabel(widget, "labelExit");
        labelExit->setMinimumWidth(70);
        grid->addWidget(labelExit, 4, 0);
        checkBoxSavePlayList = new QCheckBox(widget);
        checkBoxSavePlayList->setObjectName("checkBoxSavePlayList");
        grid->addWidget(checkBoxSavePlayList, 4, 1);
        verticalLayout->addWidget(widget);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, true);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("Setting", "Dialog"));
        for (QPushButton* button : {snap.btnBrowse, cut.btnBrowse, backup.btnBrowse})
            button->setText(QCoreApplication::translate("Setting", "..."));
    }
};
} // namespace Ui

Setting::Setting(QWidget* parent) : QDialog(parent), ui(new Ui::Setting)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    for (QComboBox* box : {ui->snap.comboBoxFormat, ui->cut.comboBoxFormat, ui->backup.comboBoxFormat})
        box->setView(new QListView());
    ui->widgetBackup->hide();
    ui->widgetBackupInfo->hide();
    ui->retranslateUi(this);
    RetranslateTexts();
    LoadSettings();
}

Setting::~Setting()
{
    delete ui;
}

bool Setting::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void Setting::showEvent(QShowEvent*)
{
    LoadSettings();
}

void Setting::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void Setting::RetranslateTexts()
{
    ui->title.labelTittle->setText(tr("setting"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->labelStick->setText(tr("stick_set"));
    ui->labelSnap->setText(tr("snap_set"));
    ui->labelCut->setText(tr("cut_set"));
    ui->labelBackup->setText(tr("backup_set"));
    ui->labelExit->setText(tr("exit_set"));
    ui->radioButtonPlayStick->setText(tr("stick_playing"));
    ui->radioButtonNerverStick->setText(tr("stick_never"));
    ui->radioButtonAlwaysStick->setText(tr("stick_always"));
    for (const Ui::Setting::OutputRow* row : {&ui->snap, &ui->cut, &ui->backup}) {
        row->labelFormat->setText(tr("format"));
        row->labelFolder->setText(tr("saving_path"));
    }
    ui->checkBoxSavePlayList->setText(tr("record_playlist"));
}

void Setting::LoadSettings()
{
    const CPlayerConfig* config = CPlayerConfig::GetInstance();
    if (config->m_stick == 1)
        ui->radioButtonAlwaysStick->setChecked(true);
    else if (config->m_stick == 2)
        ui->radioButtonPlayStick->setChecked(true);
    else
        ui->radioButtonNerverStick->setChecked(true);
    FillFormats(ui->snap.comboBoxFormat, kSnapFormats, config->m_capPicFormat);
    ui->snap.lineEditFolder->setText(config->m_capPicFolder);
    FillFormats(ui->cut.comboBoxFormat, kCutFormats, config->m_cutRecordFormat);
    ui->cut.lineEditFolder->setText(config->m_cutRecordFolder);
    FillFormats(ui->backup.comboBoxFormat, kBackupFormats, config->m_backupFormat);
    ui->backup.lineEditFolder->setText(config->m_backupFolder);
    ui->checkBoxSavePlayList->setCheckable(true);
    ui->checkBoxSavePlayList->setChecked(config->m_exitKeepPlaylistFiles == 1);
}

void Setting::SaveSettings()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    uint stick = 0;
    if (ui->radioButtonPlayStick->isChecked())
        stick = 2;
    else if (ui->radioButtonNerverStick->isChecked())
        stick = 0;
    else if (ui->radioButtonAlwaysStick->isChecked())
        stick = 1;
    config->m_stick = static_cast<int>(stick);
    emit onStickSel(stick);
    config->m_capPicFormat = CurrentCode(ui->snap.comboBoxFormat);
    config->m_capPicFolder = ui->snap.lineEditFolder->text();
    config->m_cutRecordFormat = CurrentCode(ui->cut.comboBoxFormat);
    config->m_cutRecordFolder = ui->cut.lineEditFolder->text();
    config->m_backupFormat = CurrentCode(ui->backup.comboBoxFormat);
    config->m_backupFolder = ui->backup.lineEditFolder->text();
    config->m_exitKeepPlaylistFiles = ui->checkBoxSavePlayList->isChecked() ? 1 : 0;
}

void Setting::on_btnClose_clicked()
{
    hide();
}

void Setting::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok)) {
        SaveSettings();
        hide();
    } else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        LoadSettings();
        hide();
    }
}

void Setting::BrowseFolder(QLineEdit* field)
{
    const QString folder = PlayerDialog::ChooseFolder(this, tr("select_folder"));
    if (folder.isEmpty())
        return;
    // The engine would cut a longer folder short and write snapshots and clips somewhere else.
    if (!PlayerDialog::FitsEnginePath(folder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    field->setText(folder);
}

void Setting::on_btnBrowseSnap_clicked()
{
    BrowseFolder(ui->snap.lineEditFolder);
}

void Setting::on_btnBrowseCut_clicked()
{
    BrowseFolder(ui->cut.lineEditFolder);
}

void Setting::on_btnBrowseBackup_clicked()
{
    BrowseFolder(ui->backup.lineEditFolder);
}
