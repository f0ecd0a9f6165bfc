#pragma once

#include "FrameLessDialog.h"
#include "PlayerWidget.h"

class CLxFileDesc;
class CLxFileDescList;
class INeltaData;

// The modal record-file player: a frameless 800 by 600 dialog around one PlayerWidget.
// Use: on the stack, set m_playerWidget->m_stopLocked = 1, SetFileInfo (or SetFileList), Play, exec(2).
class LxCPlayer : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit LxCPlayer(QWidget* parent = nullptr);
    ~LxCPlayer() override;

    int Play();
    int AddFileDesc(CLxFileDesc* desc);
    int SetFileList(CLxFileDescList* list);
    // record: a record-file row (an IDalixFileInfoAV); -1 for anything else.
    int SetFileInfo(INeltaData* record);

    PlayerWidget* m_playerWidget;

public slots:
    void OnStart();
};
