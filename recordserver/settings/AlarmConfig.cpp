/*
 * Edits the alarm-sound list as a table page. Rows come from the page's saved alarm record; the
 * first rows, as many as the default list holds, are built-in types with fixed names and no remove
 * button. Each row has choose, play and remove buttons that carry their row and column, so one
 * slot serves them all. Save turns the table back into an alarm list, rejects names with separator
 * characters, stores it, restores the old list on failure, then syncs peers, broadcasts and
 * redraws.
 */
#include "AlarmConfig.h"

#include "AlarmModel.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include "AutoPushButton.h"
#include "FileDialog.h"
#include "LxCConfiguration.h"
#include "NeltaCore.h"
#include "NotifierManager.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QSound>
#include <QTableView>

namespace
{

constexpr int kColumnNumber = 0;
constexpr int kColumnName = 1;
constexpr int kColumnSound = 2;
constexpr int kColumnChoose = 3;
constexpr int kColumnPlay = 4;
constexpr int kColumnRemove = 5;
constexpr int kRowHeight = 35;

const char* const kBuiltInKeys[] = {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",
                                    "K2223_AIAlarm",          "K2225_DeviceErr",       "K2226_AccessControl",
                                    "K2227_OtherAlarm",       "K2228_UserDefineType"};

// The names are translated on the first call only and kept; a key not in the built-in list is
// shown as its UTF-8 text.
QString BuiltInName(const QByteArray& key)
{
    static QHash<QByteArray, QString> names;
    if (names.isEmpty()) {
        for (const char* builtIn : kBuiltInKeys)
            names.insert(builtIn, QObject::tr(builtIn));
    }
    return names.value(key, QString::fromUtf8(key));
}

} // namespace

AlarmConfig::AlarmConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    // The page holds the global configuration's alarm option; RestoreDefaults resets that record.
    m_record = &LxCConfiguration::GetLxCConfig()->GetAlarmOption();
    SysConfigForm* form = dialog->Form();
    m_model = new AlarmModel;
    m_model->setHorizontalHeaderLabels({QObject::tr("K2210_HvNo"), QObject::tr("K2211_HvType"),
                                        QObject::tr("K2212_HvAudioFile"), QObject::tr("K6934_PathSelect"),
                                        QObject::tr("K0474_Operattion"), QString()});
    form->tvAlarmOption->setModel(m_model);
    SetTableLook();
    SetColumnWidths();
    connect(form->addAudio, &QPushButton::clicked, this, &AlarmConfig::OnAddAudioClicked);
    connect(m_model, &QStandardItemModel::itemChanged, this, &AlarmConfig::OnItemChanged);
    // With 8 default alarms, rows 0 to 7 are built-in and row 8 is the first user row.
    m_defaults.Reset(true);
    m_builtInCount = m_defaults.alarms.size();
}

AlarmConfig::~AlarmConfig()
{
    // The table may outlive the page (the form is the dialog's).
    if (m_dialog->Form()->tvAlarmOption)
        m_dialog->Form()->tvAlarmOption->setModel(nullptr);
    // The model has no parent, so the page deletes it itself.
    delete m_model;
}

bool AlarmConfig::IsAllowedName(const QString& name)
{
    // An empty name passes; "a/b" or "a|b" is refused.
    return !name.contains(QLatin1Char('|')) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void AlarmConfig::SetTableLook()
{
    QTableView* table = m_dialog->Form()->tvAlarmOption;
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void AlarmConfig::SetColumnWidths()
{
    QTableView* table = m_dialog->Form()->tvAlarmOption;
    // Widths cover columns 0 to 4; the remove column takes the remaining space.
    const int widths[] = {75, 260, 350, 180, 60};
    for (int column = 0; column < 5; ++column)
        table->setColumnWidth(column, widths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
}

void AlarmConfig::SetCell(int row, int column, const QString& text, bool editable)
{
    auto* item = new QStandardItem(text);
    item->setEditable(editable);
    m_model->setItem(row, column, item);
}

// Each button stores its row when it is made, so after a removal the buttons must be rebuilt to
// keep their row numbers right.
void AlarmConfig::MakeRowButtons(int row)
{
    QTableView* table = m_dialog->Form()->tvAlarmOption;
    for (int column : {kColumnChoose, kColumnPlay, kColumnRemove}) {
        auto* button = new QPushButton;
        button->setProperty("row", row);
        button->setProperty("col", column);
        button->setObjectName(QStringLiteral("alarmButton_%1_%2").arg(row).arg(column));
        if (column == kColumnRemove) {
            button->setFixedSize(29, 32);
            button->setEnabled(row >= m_builtInCount);
        }
        connect(button, &QPushButton::clicked, this, &AlarmConfig::ClickTvButton);
        table->setIndexWidget(m_model->index(row, column), button);
    }
}

void AlarmConfig::Activate()
{
    UpdateUi(nullptr);
    SetColumnWidths();
}

void AlarmConfig::UpdateUi(LxC::Option* option)
{
    // A null option means the page's own saved record.
    const auto* record = option ? static_cast<LxC::AlarmOption*>(option) : Own<LxC::AlarmOption>();
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(record->alarms.size());
    for (int i = 0; i < record->alarms.size(); ++i) {
        const LxC::CustomizeAlarm& alarm = record->alarms.at(i);
        SetCell(i, kColumnNumber, QString::number(i + 1), false);
        const bool builtIn = i < m_builtInCount;
        // Built-in rows show the translated name and cannot be edited; user rows show the stored
        // bytes and can be edited.
        SetCell(i, kColumnName, builtIn ? BuiltInName(alarm.typeName) : QString::fromUtf8(alarm.typeName), !builtIn);
        SetCell(i, kColumnSound, QString::fromUtf8(alarm.soundFile), false);
        MakeRowButtons(i);
    }
}

// Left empty: the record changes only in Save, through ReadTable.
void AlarmConfig::UpdateOption(LxC::Option*) {}

bool AlarmConfig::ReadTable(QVector<LxC::CustomizeAlarm>& alarms, QString* refused) const
{
    alarms.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        LxC::CustomizeAlarm alarm;
        const QStandardItem* number = m_model->item(row, kColumnNumber);
        const QStandardItem* name = m_model->item(row, kColumnName);
        const QStandardItem* sound = m_model->item(row, kColumnSound);
        // The id is the number shown in the row, or row+1 when that cell is missing.
        alarm.id = number ? number->text().toInt() : row + 1;
        // Built-in names come from the defaults rather than the cell, so the translated display
        // text is never saved as a name.
        if (row < m_builtInCount && row < m_defaults.alarms.size()) {
            alarm.typeName = m_defaults.alarms.at(row).typeName;
        } else {
            const QString text = name ? name->text().trimmed() : QString();
            // Reading stops at the first refused name, and only the rows before it stay in the
            // list.
            if (!IsAllowedName(text)) {
                if (refused)
                    *refused = text;
                return false;
            }
            alarm.typeName = text.toUtf8();
        }
        alarm.soundFile = sound ? sound->text().trimmed().toUtf8() : QByteArray();
        alarms.append(alarm);
    }
    return true;
}

int AlarmConfig::Save()
{
    QTableView* table = m_dialog->Form()->tvAlarmOption;
    // An open cell editor hands its text to the model first (its delegate commits on losing focus).
    if (QWidget* editor = QApplication::focusWidget(); editor && table->isAncestorOf(editor))
        editor->clearFocus();
    QVector<LxC::CustomizeAlarm> alarms;
    if (!ReadTable(alarms)) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K0103_SpecChars"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
        // The saved record is left as it was.
        return -2;
    }
    auto* record = Own<LxC::AlarmOption>();
    // The old list is kept so a failed save restores the in-memory record; peers are synced and
    // the change is broadcast whatever the result.
    const QVector<LxC::CustomizeAlarm> before = record->alarms;
    record->alarms = alarms;
    const int result = record->Save();
    if (result != 0)
        record->alarms = before;
    SyncPeers();
    Broadcast();
    // The rows come back at once, numbered 1 to n, with their buttons.
    UpdateUi(nullptr);
    SetTableLook();
    SetColumnWidths();
    return result;
}

void AlarmConfig::RestoreDefaults()
{
    m_record->Reset(true);
    UpdateUi(nullptr);
    SetColumnWidths();
}

void AlarmConfig::CheckUnsaved(bool notify)
{
    // A table that cannot be read, because a name is refused, also counts as unsaved.
    if (!notify)
        return;
    QVector<LxC::CustomizeAlarm> alarms;
    if (!ReadTable(alarms) || alarms != Own<LxC::AlarmOption>()->alarms)
        NotifyUnsaved("K2200_AlarmSound");
}

QString AlarmConfig::AskSoundFile()
{
    // The dialog starts in the working folder and shows .wav files; a cancel gives an empty
    // string.
    const QString file = INFRA::FileDialog::getOpenFileName(
        m_dialog, QObject::tr("K2214_SelectAudioFile"), QDir::currentPath(),
        QStringLiteral("%1 %2").arg(QObject::tr("K3544_Audio"), QStringLiteral("(*.wav)")));
    return QDir::toNativeSeparators(file);
}

void AlarmConfig::OnAddAudioClicked()
{
    const QString path = AskSoundFile();
    // On cancel no row is added, but the table look and widths are still applied again.
    if (!path.isEmpty()) {
        const int row = m_model->rowCount();
        m_model->setRowCount(row + 1);
        SetCell(row, kColumnNumber, QString::number(row + 1), false);
        // With 10 rows, the new row is index 10, numbered 11, and gets an editable name.
        SetCell(row, kColumnName, QObject::tr("K2228_UserDefineType"), true);
        SetCell(row, kColumnSound, path, false);
        MakeRowButtons(row);
    }
    SetTableLook();
    SetColumnWidths();
}

void AlarmConfig::ClickTvButton()
{
    QObject* button = sender();
    if (!button)
        return;
    const int row = button->property("row").toInt();
    const int column = button->property("col").toInt();
    if (column == kColumnChoose) {
        const QString path = AskSoundFile();
        if (!path.isEmpty())
            SetCell(row, kColumnSound, path, false);
    } else if (column == kColumnPlay) {
        const QStandardItem* number = m_model->item(row, kColumnNumber);
        const int id = number ? number->text().toInt() : row + 1;
        // The sound comes from the saved record by id, so a path chosen but not yet saved is not
        // what plays.
        m_lastPlayed = QString::fromUtf8(Own<LxC::AlarmOption>()->GetAlarmSound(id));
        NELTA_LOG(NELTA_DBG_DETAIL, "%d audio==>%s", __LINE__, qUtf8Printable(m_lastPlayed));
        QSound::play(m_lastPlayed);
    } else if (row >= m_builtInCount && row < m_model->rowCount()) {
        m_model->removeRow(row);
        for (int i = m_builtInCount; i < m_model->rowCount(); ++i) {
            SetCell(i, kColumnNumber, QString::number(i + 1), false);
            MakeRowButtons(i);
        }
    }
    SetTableLook();
    SetColumnWidths();
}

void AlarmConfig::OnItemChanged(QStandardItem*) {}
