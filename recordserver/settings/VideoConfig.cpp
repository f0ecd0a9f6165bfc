/*
 * Video settings page: copies the video record to the form and back. Quality, frame rate and the
 * hardware decoder are shown but disabled. The record-format combo is filled, set and read through
 * PlaybackConfig's helpers. CheckUnsaved compares only what the form can hold, clamping the stored
 * frame rate to the spin box range first.
 */
#include "VideoConfig.h"

#include "PlaybackConfig.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include "LxCConfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QSpinBox>

namespace
{

// Range of the frame-rate spin box, also used in CheckUnsaved to clamp the stored value.
constexpr int kMinFrameRate = 1;
constexpr int kMaxFrameRate = 144;

} // namespace

VideoConfig::VideoConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetVideoOption();
    SysConfigForm* form = dialog->Form();
    form->framerate->setRange(kMinFrameRate, kMaxFrameRate);
    // Each view is parented to its combo, so it goes with it.
    for (QComboBox* combo : {form->picfmt, form->videoratio, form->quality})
        combo->setView(new QListView(combo));
    form->quality->setEnabled(false);
    form->framerate->setEnabled(false);
    // Once the box is not checkable, setChecked has no effect. UpdateUi cannot tick it, so
    // UpdateOption always reads false.
    form->harddecoder->setCheckable(false);
    form->harddecoder->setChecked(false);
    form->harddecoder->setEnabled(false);
    PlaybackConfig::FillRecordFormats(form->cbxrecfmt);
}

void VideoConfig::Activate()
{
    UpdateUi(nullptr);
}

void VideoConfig::UpdateUi(LxC::Option* option)
{
    const auto* record = option ? static_cast<LxC::VideoOption*>(option) : Own<LxC::VideoOption>();
    SysConfigForm* form = m_dialog->Form();
    form->picfmt->setCurrentIndex(record->pictureFormat);
    form->videoratio->setCurrentIndex(record->displayScale);
    form->quality->setCurrentIndex(record->quality);
    // setValue clamps to 1..144, so a stored 200 shows as 144.
    form->framerate->setValue(record->frameRate);
    form->harddecoder->setChecked(record->hardwareDecoder);
    form->smartreg->setChecked(record->smartRuleDisplay);
    PlaybackConfig::SelectRecordFormat(form->cbxrecfmt, record->recordPacketType);
}

void VideoConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::VideoOption*>(option) : Own<LxC::VideoOption>();
    SysConfigForm* form = m_dialog->Form();
    // Index 0 gives JPEG; any other index, including -1 for no selection, gives BMP.
    record->pictureFormat = form->picfmt->currentIndex() == 0 ? LxC::PictureJpeg : LxC::PictureBmp;
    record->displayScale = form->videoratio->currentIndex();
    const int quality = form->quality->currentIndex();
    // Any index other than 0 or 1, including -1, is stored as 2.
    record->quality = quality == 0 ? 0 : quality == 1 ? 1 : 2;
    record->frameRate = form->framerate->text().toInt();
    record->hardwareDecoder = form->harddecoder->isChecked();
    record->smartRuleDisplay = form->smartreg->isChecked();
    record->recordPacketType = PlaybackConfig::CurrentRecordFormat(form->cbxrecfmt);
}

void VideoConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::VideoOption>(
        notify, "K6860_VideoSetting", [](const LxC::VideoOption& form, const LxC::VideoOption& stored) {
            // What the form cannot hold (a frame rate out of bounds, the hardware
            // decoder, which is never offered) is no edit of the user's.
            return form.pictureFormat == stored.pictureFormat && form.displayScale == stored.displayScale &&
                   form.quality == stored.quality &&
                   form.frameRate == qBound(kMinFrameRate, stored.frameRate, kMaxFrameRate) &&
                   form.smartRuleDisplay == stored.smartRuleDisplay;
        });
}
