#pragma once

#include <QObject>

class SysConfig;

namespace LxC
{
class Option;
}

// The kinds of settings page; also the codes committed on SettingsChangedSignal.
enum SysConfigPageType {
    Email = 0,
    File = 1,
    Playback = 2,
    Video = 3,
    Common = 4,
    Toolbar = 5,
    Alarm = 6,
};

// Base of the settings dialog's pages: each edits one record of the settings store through widgets of
// the dialog's form. Every live page is registered, so that a save refreshes the other pages of its kind.
class SysConfigPage : public QObject
{
    Q_OBJECT
public:
    SysConfigPage(int type, SysConfig* dialog);
    ~SysConfigPage() override;

    static void Unregister(SysConfigPage* page);
    static QList<SysConfigPage*> Registered();
    int GetType() const { return m_type; }

    virtual void Load();
    virtual void Activate();
    // 0 saved, -1 failed; the page's own checks may give other codes.
    virtual int Save();
    virtual void RestoreDefaults();
    virtual void CheckUnsaved(bool notify);
    // Record to form and form to record; a null record is the page's own.
    virtual void UpdateUi(LxC::Option* record);
    virtual void UpdateOption(LxC::Option* record);
    virtual void SyncPeers();
    virtual void Broadcast();

protected:
    template <class Record> Record* Own() const { return static_cast<Record*>(m_record); }
    // The form against the stored record: same(formRecord, storedRecord) false gives the notice.
    template <class Record, class Same> void CheckRecord(bool notify, const char* nameKey, Same same)
    {
        if (!notify || !m_record)
            return;
        Record form;
        UpdateOption(&form);
        if (!same(form, *Own<Record>()))
            NotifyUnsaved(nameKey);
    }
    void NotifyUnsaved(const char* nameKey);

    int m_type;
    SysConfig* m_dialog;
    LxC::Option* m_record = nullptr;
};
