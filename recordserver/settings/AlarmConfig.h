#pragma once

#include "LxCOptions.h"
#include "SysConfigPage.h"

class AlarmModel;
class QStandardItem;

// Row 4: the alarm sounds. The first rows are the built-in alarm types; the user adds, names and
// removes rows of their own, picks a sound for any row and plays a row's saved sound.
class AlarmConfig : public SysConfigPage
{
    Q_OBJECT
public:
    AlarmConfig(int type, SysConfig* dialog);
    ~AlarmConfig() override;

    void Activate() override;
    // -2 when a user name holds "|", "/" or "\" (the page tells the user; nothing is saved).
    int Save() override;
    void RestoreDefaults() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

    AlarmModel* Model() const { return m_model; }
    int BuiltInCount() const { return m_builtInCount; }
    // A user's alarm name may not hold the separators of the stored lists.
    static bool IsAllowedName(const QString& name);
    // The path played by the last play button (tests; the sound itself goes to the sound card).
    QString LastPlayed() const { return m_lastPlayed; }

public slots:
    void ClickTvButton();
    void OnAddAudioClicked();
    void OnItemChanged(QStandardItem* item);

private:
    void SetTableLook();
    void SetColumnWidths();
    void MakeRowButtons(int row);
    void SetCell(int row, int column, const QString& text, bool editable);
    QString AskSoundFile();
    // The table as an alarm list; false (with the name) when a user name is refused.
    bool ReadTable(QVector<LxC::CustomizeAlarm>& alarms, QString* refused = nullptr) const;

    int m_builtInCount = 0;
    LxC::AlarmOption m_defaults;
    AlarmModel* m_model = nullptr;
    QString m_lastPlayed;
};
