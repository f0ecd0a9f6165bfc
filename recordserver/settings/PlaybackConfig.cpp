/*
 * Binds the playback record to the form's merge mode, search location, prior play, switches and
 * record format, and provides the record-format and prior-play mappings other pages share. Prior
 * play is stored in seconds but shown as a combo index, so PriorPlayIndex and PriorPlaySeconds
 * convert both ways, with the last item standing for any unlisted value. Several controls are
 * hidden or disabled in the constructor. UpdateUi still fills them and UpdateOption still reads
 * them, so their stored values pass through a save.
 */
#include "PlaybackConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include "LxCConfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>

#include <iterator>

namespace
{

// Seconds each prior-play item stands for, by index; the last entry doubles as the catch-all.
constexpr int kPriorPlaySeconds[] = {1, 5, 10, 30, 60, 90, 1800, 3600};

} // namespace

void PlaybackConfig::FillRecordFormats(QComboBox* combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("mp4"), LxC::kRecordFormatMp4);
    combo->addItem(QStringLiteral("orv"), LxC::kRecordFormatOrv);
    combo->addItem(QStringLiteral("avi"), LxC::kRecordFormatAvi);
}

void PlaybackConfig::SelectRecordFormat(QComboBox* combo, int format)
{
    // findData gives -1 for an unknown code, and the selection is then left alone.
    const int index = combo->findData(format);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

int PlaybackConfig::CurrentRecordFormat(const QComboBox* combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

int PlaybackConfig::PriorPlayIndex(int seconds)
{
    // The search stops before the last entry, which is the result anyway: 30 gives 3, while 45 and
    // 3600 both give 7.
    for (int i = 0; i < int(std::size(kPriorPlaySeconds)) - 1; ++i) {
        if (kPriorPlaySeconds[i] == seconds)
            return i;
    }
    return int(std::size(kPriorPlaySeconds)) - 1;
}

int PlaybackConfig::PriorPlaySeconds(int index)
{
    // Indexes 0–6 read from the table; 7, -1 and anything else give 3600, so a stored 45
    // round-trips to 3600.
    return index >= 0 && index < int(std::size(kPriorPlaySeconds)) - 1 ? kPriorPlaySeconds[index] : 3600;
}

PlaybackConfig::PlaybackConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetPlaybackOption();
    SysConfigForm* form = dialog->Form();
    for (QComboBox* combo : {form->mergerate, form->wheresearch, form->priorplay})
        combo->setView(new QListView(combo));
    for (QWidget* hidden : std::initializer_list<QWidget*>{form->lFileCodeMode, form->mergerate, form->lblrecordfmt,
                                                           form->cbRecordFmt, form->lWindowPreview, form->offpreview})
        hidden->hide();
    for (QWidget* fixed :
         std::initializer_list<QWidget*>{form->priorplay, form->dalixpriority, form->offpreview, form->smartrecord})
        fixed->setEnabled(false);
    // Filled even though hidden, so the format round-trips through UpdateUi and UpdateOption.
    FillRecordFormats(form->cbRecordFmt);
}

// Sets the combo only; nothing here emits searchLocationChanged.
void PlaybackConfig::setSearchLocation(int index)
{
    m_dialog->Form()->wheresearch->setCurrentIndex(index);
}

void PlaybackConfig::Activate()
{
    UpdateUi(nullptr);
}

void PlaybackConfig::UpdateUi(LxC::Option* option)
{
    const auto* record = option ? static_cast<LxC::PlaybackOption*>(option) : Own<LxC::PlaybackOption>();
    SysConfigForm* form = m_dialog->Form();
    form->mergerate->setCurrentIndex(record->mergeMode);
    form->wheresearch->setCurrentIndex(record->searchLocation);
    form->priorplay->setCurrentIndex(PriorPlayIndex(record->priorPlay));
    form->dalixpriority->setChecked(record->recordServerPriority);
    form->offpreview->setChecked(record->previewOff);
    form->smartrecord->setChecked(record->smartRecord);
    SelectRecordFormat(form->cbRecordFmt, record->recordFormat);
}

void PlaybackConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::PlaybackOption*>(option) : Own<LxC::PlaybackOption>();
    SysConfigForm* form = m_dialog->Form();
    const int merge = form->mergerate->currentIndex();
    // Indexes 0 and 1 keep their value; anything else, including -1 for no selection, saves 2.
    record->mergeMode = merge == 0 ? 0 : merge == 1 ? 1 : 2;
    // Only index 0 saves 0; every other index, including -1, saves 1.
    record->searchLocation = form->wheresearch->currentIndex() == 0 ? 0 : 1;
    record->priorPlay = PriorPlaySeconds(form->priorplay->currentIndex());
    record->recordServerPriority = form->dalixpriority->isChecked();
    record->previewOff = form->offpreview->isChecked();
    record->smartRecord = form->smartrecord->isChecked();
    record->recordFormat = CurrentRecordFormat(form->cbRecordFmt);
}

void PlaybackConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::PlaybackOption>(
        notify, "K6861_PlaybackConfig", [](const LxC::PlaybackOption& form, const LxC::PlaybackOption& stored) {
            // A prior play the list lacks shows as its nearest item: no edit.
            return form.mergeMode == stored.mergeMode && form.searchLocation == stored.searchLocation &&
                   form.priorPlay == PriorPlaySeconds(PriorPlayIndex(stored.priorPlay)) &&
                   form.recordServerPriority == stored.recordServerPriority && form.previewOff == stored.previewOff &&
                   form.smartRecord == stored.smartRecord;
        });
}
