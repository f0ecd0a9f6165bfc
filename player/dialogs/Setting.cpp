/*
 * Mirrors the player configuration singleton in a dialog that is hidden, never destroyed, between
 * uses. LoadSettings copies the configuration into the widgets on construction, on every show and
 * on Cancel. SaveSettings writes the widgets back and emits onStickSel, and it runs only on OK.
 * The close button just hides the dialog, and the next show reloads the configuration over any
 * edits left in the widgets. The format combos come from fixed tables that pair a shown label with
 * the code stored in the configuration. Folder fields change through a browse step that refuses
 * folders too long for the engine.
 */
#include "Setting.h"
#include "ui_Setting.h"

#include "PlayerConfig.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// text is what the combo shows; code is what the configuration stores and what each item carries
// as its data.
struct FormatRow {
    const char* text;
    int code;
};
constexpr FormatRow kSnapFormats[] = {{"BMP", 35}, {"JPEG", 3}};
// The same label maps to different codes per table: ORV is 0 for clips but 1 for backups. Each
// combo must therefore be filled and read with its own table.
constexpr FormatRow kCutFormats[] = {{"ORV", 0}, {"AVI", 1}};
constexpr FormatRow kBackupFormats[] = {{"ORV", 1}, {"AVI", 2}};

// The combo is cleared first, so repeated loads do not pile up items. A stored code missing from
// the table falls back to the first row: a snapshot code of 5 gives findData -1 and selects BMP.
template <size_t N> void FillFormats(QComboBox* box, const FormatRow (&rows)[N], int stored)
{
    box->clear();
    for (const FormatRow& row : rows)
        box->addItem(row.text, row.code);
    const int at = box->findData(stored);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// An item's data goes back to int through an unsigned read. With no current item, the data is
// invalid and this gives 0.
int CurrentCode(const QComboBox* box)
{
    return static_cast<int>(box->currentData().toUInt());
}

} // namespace

Setting::Setting(QWidget* parent) : QDialog(parent), ui(new Ui::Setting)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    // Each combo takes ownership of the list view given to it.
    for (QComboBox* box : {ui->comboBoxFormatSnap, ui->comboBoxFormatCut, ui->comboBoxFormatBackup})
        box->setView(new QListView());
    // The backup controls are hidden, yet LoadSettings and SaveSettings still fill and store their
    // values.
    ui->widgetBackup->hide();
    ui->widgetBackupInfo->hide();
    // RetranslateTexts runs after the form's own retranslation so that its texts replace the
    // form's.
    ui->retranslateUi(this);
    RetranslateTexts();
    LoadSettings();
}

Setting::~Setting()
{
    delete ui;
}

void Setting::showEvent(QShowEvent*)
{
    // Reloading on each show discards edits left behind by the close button and picks up
    // configuration changed while the dialog was hidden.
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
    ui->labelTittle->setText(tr("setting"));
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
    for (QLabel* label : {ui->labelFormatSnap, ui->labelFormatCut, ui->labelFormatBackup})
        label->setText(tr("format"));
    for (QLabel* label : {ui->labelFolderSnap, ui->labelFolderCut, ui->labelFolderBackup})
        label->setText(tr("saving_path"));
    ui->checkBoxSavePlayList->setText(tr("record_playlist"));
    PlayerDialog::FitToTexts(this);
}

void Setting::LoadSettings()
{
    const CPlayerConfig* config = CPlayerConfig::GetInstance();
    // m_stick 1 selects always on top and 2 selects while playing. Every other value, 0 or an
    // unknown one, shows never.
    if (config->m_stick == 1)
        ui->radioButtonAlwaysStick->setChecked(true);
    else if (config->m_stick == 2)
        ui->radioButtonPlayStick->setChecked(true);
    else
        ui->radioButtonNerverStick->setChecked(true);
    FillFormats(ui->comboBoxFormatSnap, kSnapFormats, config->m_capPicFormat);
    ui->lineEditFolderSnap->setText(config->m_capPicFolder);
    FillFormats(ui->comboBoxFormatCut, kCutFormats, config->m_cutRecordFormat);
    ui->lineEditFolderCut->setText(config->m_cutRecordFolder);
    FillFormats(ui->comboBoxFormatBackup, kBackupFormats, config->m_backupFormat);
    ui->lineEditFolderBackup->setText(config->m_backupFolder);
    // The box is made checkable before it is set. Only a stored 1 checks it.
    ui->checkBoxSavePlayList->setCheckable(true);
    ui->checkBoxSavePlayList->setChecked(config->m_exitKeepPlaylistFiles == 1);
}

void Setting::SaveSettings()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    // If no radio button is checked, the code stays 0, the never mode.
    uint stick = 0;
    if (ui->radioButtonPlayStick->isChecked())
        stick = 2;
    else if (ui->radioButtonNerverStick->isChecked())
        stick = 0;
    else if (ui->radioButtonAlwaysStick->isChecked())
        stick = 1;
    config->m_stick = static_cast<int>(stick);
    // Emitted on every OK, even when the mode did not change.
    emit onStickSel(stick);
    config->m_capPicFormat = CurrentCode(ui->comboBoxFormatSnap);
    config->m_capPicFolder = ui->lineEditFolderSnap->text();
    config->m_cutRecordFormat = CurrentCode(ui->comboBoxFormatCut);
    config->m_cutRecordFolder = ui->lineEditFolderCut->text();
    config->m_backupFormat = CurrentCode(ui->comboBoxFormatBackup);
    config->m_backupFolder = ui->lineEditFolderBackup->text();
    config->m_exitKeepPlaylistFiles = ui->checkBoxSavePlayList->isChecked() ? 1 : 0;
}

void Setting::on_btnClose_clicked()
{
    // Hides without saving or reloading; showEvent reloads on the next show.
    hide();
}

void Setting::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok)) {
        SaveSettings();
        hide();
    } else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        // Reloading before hiding throws away the unsaved edits in the widgets.
        LoadSettings();
        hide();
    }
}

void Setting::BrowseFolder(QLineEdit* field)
{
    // An empty result means the folder chooser was left without a choice, and the field keeps its
    // text.
    const QString folder = PlayerDialog::ChooseFolder(this, tr("select_folder"));
    if (folder.isEmpty())
        return;
    // The engine would cut a longer folder short and write snapshots and clips somewhere else.
    if (!PlayerDialog::FitsEnginePath(folder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    // Only a chosen folder that fits the engine reaches the field; it is stored only on OK.
    field->setText(folder);
}

void Setting::on_btnBrowseSnap_clicked()
{
    BrowseFolder(ui->lineEditFolderSnap);
}

void Setting::on_btnBrowseCut_clicked()
{
    BrowseFolder(ui->lineEditFolderCut);
}

void Setting::on_btnBrowseBackup_clicked()
{
    BrowseFolder(ui->lineEditFolderBackup);
}
