/*
 * Binds the common option record of the configuration store to the form's log-keeping,
 * restore-last, run-at-startup and full-screen view controls. UpdateUi copies a record into the
 * widgets, and UpdateOption copies the widgets back. Save runs the base save and then brings the
 * system's run-at-startup setting in line with the saved record. Views come from an "id/name|…"
 * list, and the full-screen combo keeps each view id as item data, so the id, not the text, is
 * what gets saved. CheckUnsaved and ShownFullScreenView normalize stored values to what the
 * widgets would show, so loading alone never counts as an edit.
 */
#include "CommonConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include "LxCConfiguration.h"
#include "NeltaUtility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace
{

// View id whose entry shows the translated main-view label instead of its stored name.
constexpr unsigned kMainViewId = 1;
// Period written when the log-keeping combo has no item 0–5 selected, for example index -1.
constexpr int kLongestLogPeriod = 7;

} // namespace

CommonConfig::CommonConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetCommonOption();
    SysConfigForm* form = dialog->Form();
    form->keeplogtime->hide();
    form->lLogExistTime->hide();
    form->restorelast->setChecked(false);
    connect(form->cbxpreview, QOverload<int>::of(&QComboBox::activated), this, &CommonConfig::OnSelectPreview);
    connect(form->openfullscreen, &QCheckBox::clicked, this, &CommonConfig::OnFullscreenPreview);
}

// Example: "1/A|7/Lobby|x" gives (1, main-view label) and (7, "Lobby"); "x" has one piece and is
// dropped. An empty list splits to one empty entry, which is dropped, so the result is empty. An
// id that is not a number reads as 0.
QList<QPair<unsigned, QString>> CommonConfig::ParseViewList(const QByteArray& list)
{
    QList<QPair<unsigned, QString>> views;
    for (const QString& entry : QString::fromUtf8(list).split(QLatin1Char('|'))) {
        const QStringList pieces = entry.split(QLatin1Char('/'));
        if (pieces.size() != 2)
            continue;
        const unsigned id = pieces.at(0).toUInt();
        views.append({id, id == kMainViewId ? QObject::tr("K0032_MainView") : pieces.at(1)});
    }
    return views;
}

// Mirrors UpdateUi and UpdateOption: off or no views gives 0, a listed id stays, and a missing id
// falls back to the first view, e.g. stored 9 with views 1 and 7 gives 1.
unsigned CommonConfig::ShownFullScreenView(const LxC::CommonOption& record)
{
    const auto views = ParseViewList(record.viewList);
    if (record.fullScreenView == 0 || views.isEmpty())
        return 0;
    for (const auto& view : views) {
        if (view.first == record.fullScreenView)
            return record.fullScreenView;
    }
    return views.first().first;
}

void CommonConfig::Activate()
{
    UpdateUi(nullptr);
}

void CommonConfig::UpdateUi(LxC::Option* option)
{
    const auto* record = option ? static_cast<LxC::CommonOption*>(option) : Own<LxC::CommonOption>();
    SysConfigForm* form = m_dialog->Form();
    form->keeplogtime->setCurrentIndex(record->logKeepPeriod - 1);
    form->restorelast->setChecked(record->restoreLast);
    form->openfullscreen->setChecked(record->fullScreenView != 0);
    form->cbxpreview->clear();
    int matched = -1;
    for (const auto& view : ParseViewList(record->viewList)) {
        form->cbxpreview->addItem(view.second, view.first);
        if (view.first == record->fullScreenView)
            matched = form->cbxpreview->count() - 1;
    }
    form->cbxpreview->setEnabled(form->openfullscreen->isChecked());
    // A view that is gone is shown as the choice a save would write; the store changes only on a save.
    if (form->cbxpreview->count() == 0 && record->fullScreenView != 0) {
        // With no views the stored id cannot be shown, so the box is cleared and a save would
        // write 0, matching ShownFullScreenView.
        form->openfullscreen->setChecked(false);
        form->cbxpreview->setEnabled(false);
        form->runstartup->setChecked(NeltaUtility::AutoRunWithSystem());
        return;
    }
    // A stored id missing from a non-empty list selects the first view; otherwise matched is used,
    // and -1 leaves the combo without a selection.
    if (matched < 0 && form->cbxpreview->count() > 0 && record->fullScreenView != 0)
        form->cbxpreview->setCurrentIndex(0);
    else
        form->cbxpreview->setCurrentIndex(matched);
    // The checkbox reflects the system's current autorun state, not the record's runAtLogOn.
    form->runstartup->setChecked(NeltaUtility::AutoRunWithSystem());
}

void CommonConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::CommonOption*>(option) : Own<LxC::CommonOption>();
    SysConfigForm* form = m_dialog->Form();
    const int period = form->keeplogtime->currentIndex();
    // Index 0–5 maps to periods 1–6, e.g. index 2 gives 3; anything else, including -1, gives 7.
    record->logKeepPeriod = period >= 0 && period <= 5 ? period + 1 : kLongestLogPeriod;
    record->restoreLast = form->restorelast->isChecked();
    record->runAtLogOn = form->runstartup->isChecked();
    // Reset first so an unchecked box or an empty combo saves 0.
    record->fullScreenView = 0;
    if (form->openfullscreen->isChecked() && form->cbxpreview->currentIndex() >= 0)
        record->fullScreenView = form->cbxpreview->currentData().toUInt();
}

int CommonConfig::Save()
{
    int result = SysConfigPage::Save();
    // Run at log-on reaches the desktop only with a save.
    const bool runAtLogOn = Own<LxC::CommonOption>()->runAtLogOn;
    // The system setter runs only when its state differs from the record; if it fails, the result
    // becomes -1, which the dialog reports as a failed save.
    if (NeltaUtility::AutoRunWithSystem() != runAtLogOn && !NeltaUtility::AutoRunWithSystem(runAtLogOn))
        result = -1;
    return result;
}

void CommonConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::CommonOption>(
        notify, "K2002_Base", [](const LxC::CommonOption& form, const LxC::CommonOption& stored) {
            // A stored period outside 1–6 compares as 7, the value UpdateOption writes for any
            // index outside 0–5.
            const int storedPeriod = stored.logKeepPeriod >= 1 && stored.logKeepPeriod <= 6 ? stored.logKeepPeriod : 7;
            return form.logKeepPeriod == storedPeriod && form.restoreLast == stored.restoreLast &&
                   form.fullScreenView == ShownFullScreenView(stored);
        });
}

void CommonConfig::OnFullscreenPreview()
{
    SysConfigForm* form = m_dialog->Form();
    if (!form->openfullscreen->isChecked()) {
        form->cbxpreview->setEnabled(false);
        return;
    }
    // Turning the option on with no views undoes the tick, so a save keeps writing 0.
    if (form->cbxpreview->count() == 0) {
        form->openfullscreen->setChecked(false);
        form->cbxpreview->setEnabled(false);
        return;
    }
    form->cbxpreview->setEnabled(true);
    // Picks the first view when none is selected, so UpdateOption reads a real id.
    if (form->cbxpreview->currentIndex() < 0)
        form->cbxpreview->setCurrentIndex(0);
}

void CommonConfig::OnSelectPreview(int) {}
