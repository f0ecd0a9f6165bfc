/*
 * Keeps every live page in one process-wide list and gives pages a default load, save and reset
 * flow over their store record. Save writes the form into the record, stores it, refreshes the
 * other registered pages of the same type from that record, then commits the page type on
 * SettingsChangedSignal.
 */
#include "SysConfigPage.h"

#include "LxCOptions.h"
#include "NotifierManager.h"
#include "SettingsChangedSignal.h"

namespace
{

QList<SysConfigPage*>& Registry()
{
    // A function-local static, so the list exists before any page registers, whatever the order of
    // static initialisation.
    static QList<SysConfigPage*> pages;
    return pages;
}

} // namespace

SysConfigPage::SysConfigPage(int type, SysConfig* dialog) : QObject(nullptr), m_type(type), m_dialog(dialog)
{
    Registry().append(this);
}

SysConfigPage::~SysConfigPage()
{
    // A page must not stay reachable for a sync once it is gone.
    Unregister(this);
}

void SysConfigPage::Unregister(SysConfigPage* page)
{
    Registry().removeOne(page);
}

QList<SysConfigPage*> SysConfigPage::Registered()
{
    return Registry();
}

void SysConfigPage::Load()
{
    UpdateUi(nullptr);
}

void SysConfigPage::Activate() {}

int SysConfigPage::Save()
{
    // A page without a record stores nothing and reports -1.
    if (!m_record)
        return -1;
    UpdateOption(nullptr);
    const int result = m_record->Save();
    // Runs whatever the store's save returned; the result is only passed back.
    SyncPeers();
    Broadcast();
    return result;
}

void SysConfigPage::RestoreDefaults()
{
    if (!m_record)
        return;
    m_record->Reset(true);
    UpdateUi(nullptr);
}

void SysConfigPage::CheckUnsaved(bool) {}

void SysConfigPage::UpdateUi(LxC::Option*) {}

void SysConfigPage::UpdateOption(LxC::Option*) {}

void SysConfigPage::SyncPeers()
{
    for (SysConfigPage* page : Registry()) {
        // Skips itself, so the form it has just read is not rewritten.
        if (page != this && page->GetType() == m_type)
            page->UpdateUi(m_record);
    }
}

void SysConfigPage::Broadcast()
{
    SettingsChangedSignal.Commit(nullptr, unsigned(m_type), nullptr, nullptr);
}

void SysConfigPage::NotifyUnsaved(const char* nameKey)
{
    INFRA::NotifierManager::instance()->notify(
        QObject::tr("K2352_Unsaved"),
        QStringLiteral("%1 %2").arg(QObject::tr("K2353_ChangesLost"), QObject::tr(nameKey)),
        INFRA::NotifierManager::Failure, QStringLiteral("#"));
}
