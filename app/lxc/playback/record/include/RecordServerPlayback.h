// Built into DalixServer and tested, but no window opens it yet.
#pragma once

#include "CLxTime.h"
#include "FrameLessDialog.h"
#include "LxCoreDefs.h"
#include "ui_RecordServerPlayback.h"

class IDalixFileInfoAV;
class ILxCallback;
class QTimer;

namespace INFRA
{
class VideoDisplayPanel;
}

// Plays one recorded file of a record server on a one-cell panel with a position slider.
// Use: SetFileInfo, Play, exec.
class RecordServerPlayback : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    explicit RecordServerPlayback(QWidget* parent = nullptr);
    ~RecordServerPlayback() override;

    int SetFileInfo(IDalixFileInfoAV* info);
    int Play();
    LXHANDLE GetPlayerHandle() const { return m_player; }
    // The title's file name of a file record: disk, block, file number, channel and stream.
    static QString FileNameOf(const struct tag_LXFILEAVINFO& info);
    // Slider value of a position: elapsed against total, both in milliseconds.
    static int SliderValue(int64_t elapsed, int64_t total);

    Ui::RecordServerPlayback ui;

signals:
    void OnEmitStopPlay();

public slots:
    void OnTimer();
    void OnStopPlay();

    // The engine's player events (its thread): the end of play of this dialog's player emits OnEmitStopPlay.
    static int OnPlayerEvent(void* context, unsigned code, void* sender, void* param1, void* param2);

private:
    static int OnSettingsChanged(void* context, unsigned code, void* sender, void* param1, void* param2);

    INFRA::VideoDisplayPanel* m_panel = nullptr;
    LXHANDLE m_task = nullptr;
    LXHANDLE m_player = nullptr;
    IDalixFileInfoAV* m_fileInfo = nullptr;
    QTimer* m_timer = nullptr;
    CLxTime m_startTime;
    CLxTime m_endTime;
    ILxCallback* m_playerCallback = nullptr;
    ILxCallback* m_settingsCallback = nullptr;
};
