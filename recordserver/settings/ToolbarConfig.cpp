/*
 * Toolbar settings page: one check box per toolbar button, bound to the button-id lists of the
 * toolbar record. The box vectors built in the constructor and the tables PreviewIds and
 * PlaybackIds are parallel: box i stands for id i. UpdateUi checks a box when its id is in the
 * record's list, UpdateOption rebuilds the lists from the checked boxes, and CheckUnsaved compares
 * the form with the stored lists passed through Shown.
 */
#include "ToolbarConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include "LxCConfiguration.h"

#include <QCheckBox>
#include <QLabel>

ToolbarConfig::ToolbarConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetToolBarOption();
    SysConfigForm* form = dialog->Form();
    form->infoPreviewToobar->hide();
    form->infoPlaybackToobar->hide();
    // Must follow PreviewIds: nine boxes against nine ids.
    m_previewBoxes = {form->PPause,   form->PLocate, form->PSnapshot, form->PVideo, form->PTalk,
                      form->PMagnify, form->PLoop,   form->PSettings, form->PRecord};
    // Seven boxes matching PlaybackIds by index; TTag, for example, is id 11.
    m_playbackBoxes = {form->TSnapshot, form->TVideo, form->TMagnify, form->TPlayback,
                       form->TDownload, form->TTag,   form->TRecord};
}

const QVector<int>& ToolbarConfig::PreviewIds()
{
    static const QVector<int> ids{0, 1, 2, 3, 4, 5, 6, 7, 8};
    return ids;
}

const QVector<int>& ToolbarConfig::PlaybackIds()
{
    static const QVector<int> ids{2, 3, 5, 9, 10, 11, 8};
    return ids;
}

QVector<int> ToolbarConfig::Shown(const QVector<int>& ids, const QVector<int>& boxIds)
{
    QVector<int> shown;
    // Walks boxIds rather than ids, so the result is in box order and drops repeats and ids
    // without a box: ids {8, 2, 99} against PlaybackIds give {2, 8}.
    for (int id : boxIds) {
        if (ids.contains(id))
            shown << id;
    }
    return shown;
}

void ToolbarConfig::Activate()
{
    UpdateUi(nullptr);
}

void ToolbarConfig::UpdateUi(LxC::Option* option)
{
    const auto* record = option ? static_cast<LxC::ToolbarOption*>(option) : Own<LxC::ToolbarOption>();
    m_dialog->Form()->showonstartup->setChecked(record->showAtStartup);
    for (int i = 0; i < m_previewBoxes.size(); ++i)
        m_previewBoxes.at(i)->setChecked(record->previewButtons.contains(PreviewIds().at(i)));
    for (int i = 0; i < m_playbackBoxes.size(); ++i)
        m_playbackBoxes.at(i)->setChecked(record->playbackButtons.contains(PlaybackIds().at(i)));
}

void ToolbarConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::ToolbarOption*>(option) : Own<LxC::ToolbarOption>();
    record->showAtStartup = m_dialog->Form()->showonstartup->isChecked();
    // Cleared and rebuilt, so each list ends up in box order without repeats.
    record->previewButtons.clear();
    for (int i = 0; i < m_previewBoxes.size(); ++i) {
        if (m_previewBoxes.at(i)->isChecked())
            record->previewButtons << PreviewIds().at(i);
    }
    record->playbackButtons.clear();
    for (int i = 0; i < m_playbackBoxes.size(); ++i) {
        if (m_playbackBoxes.at(i)->isChecked())
            record->playbackButtons << PlaybackIds().at(i);
    }
}

// Unlike the base Save, this has no null-record check and calls no SyncPeers; after storing, it
// reloads the form from its own record.
int ToolbarConfig::Save()
{
    UpdateOption(nullptr);
    const int result = m_record->Save();
    Activate();
    Broadcast();
    return result;
}

void ToolbarConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::ToolbarOption>(notify, "K2250_ToolBar",
                                    [](const LxC::ToolbarOption& form, const LxC::ToolbarOption& stored) {
                                        // Order and ids without a box are the form's to settle, not edits.
                                        return form.previewButtons == Shown(stored.previewButtons, PreviewIds()) &&
                                               form.playbackButtons == Shown(stored.playbackButtons, PlaybackIds());
                                    });
}
