// Who uses it: DalixServer's record player (LxCPlayer, opened from a recording's row); draws on VideoDisplayPanel.
#pragma once

#include "CLxFileDescList.h"
#include "CLxMutex.h"
#include "CLxTime.h"
#include "LxCoreDefs.h"

#include <QString>
#include <QWidget>

class CLxFileDesc;
class IDalixFileInfoAV;
class ILxCallback;
class QTimer;
namespace INFRA
{
class VideoDisplayPanel;
class VideoGrid;
} // namespace INFRA
namespace Ui
{
class lxcplayer;
}

// Plays a list of recorded files on a one-view video panel, with play, pause, stop, speed, snapshot
// and a progress slider that seeks. Lives on the GUI thread; engine events arrive as queued signals.
class PlayerWidget : public QWidget
{
    Q_OBJECT
public:
    // Tested bit by bit by the button rules.
    enum State {
        StateIdle = 0,
        StatePlaying = 1,
        StatePaused = 2,
        StateStopped = 4,
        StateLoaded = 8,
    };
    Q_ENUM(State)

    // mode is kept for the owner; the widget does not read it.
    explicit PlayerWidget(int mode, QWidget* parent = nullptr);
    ~PlayerWidget() override;

    // 0 when playing; -1 without a window to draw into or without a file; else the engine's code.
    // A paused player resumes instead.
    int Play();
    // Takes the descriptor over and enters StateLoaded; -1 for null, the list's code when it cannot be taken.
    int AddFileDesc(CLxFileDesc* desc);
    // Replaces the play list by copies of list's descriptors; the state stays. -1 for null.
    int SetFileList(CLxFileDescList* list);
    // Appends one descriptor made from a record-file row and enters StateLoaded. -1 for null.
    int SetFileInfo(IDalixFileInfoAV* info);
    const QString& GetFileTitle() const;

    State GetState() const { return m_state; }
    LXHANDLE GetPlayerHandle() const { return m_player; }
    LXHANDLE GetTaskHandle() const { return m_task; }
    INFRA::VideoDisplayPanel* GetPanel() const { return m_panel; }
    const CLxFileDescList& GetFileList() const { return m_files; }

    // "hh:mm:ss" of a span in milliseconds (hours take as many digits as they need).
    static QString FormatSpan(qint64 ms);
    // The speed after one press of faster or slower on the ladder -8, -4, -2, 1, 2, 4, 8; false at its ends.
    static bool NextFasterSpeed(int speed, int* next);
    static bool NextSlowerSpeed(int speed, int* next);
    // The slider position (0 to 100) of elapsed milliseconds in a span.
    static int ProgressPercent(qint64 elapsed, qint64 span);
    // The name a descriptor without a file name shows: its URI without the engine or folder part.
    static QString NameFromUri(const QString& uri);

    // 1 keeps the stop button disabled while a file is only loaded.
    int m_stopLocked = 0;

signals:
    // The engine reported the end of play (emitted on the engine's thread, delivered queued).
    void OnSignalStopPlay();
    void OnSignalStarted();

public slots:
    void OnTimer();
    void OnStopPlay();
    // The engine reached the end of the clip.
    void OnPlayEnd();
    void OnPause();
    void OnFaster();
    void OnSlower();
    void OnSnap();
    void OnSetProgress(int percent);
    void OnUpdateState(PlayerWidget::State s = StateIdle);
    void OnSliderPressed();
    void OnSliderReleased();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitPlayer();
    INFRA::VideoGrid* Grid() const;
    // The native window id of grid 0 that the engine draws into; null when there is none.
    LXHANDLE GridWindow() const;
    // Milliseconds from the first file's start to its end; 0 when a time is missing or reversed.
    qint64 Span() const;
    void SetSliderQuietly(int value);
    void UpdateTitle(const CLxFileDesc& desc);
    void ApplyDisplayScale();

    static int OnPlayerSignal(void* context, unsigned code, void* sender, void* param1, void* param2);
    static int OnSettingsSignal(void* context, unsigned code, void* sender, void* param1, void* param2);

    Ui::lxcplayer* m_ui;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    LXHANDLE m_task = nullptr;
    LXHANDLE m_player = nullptr;
    QTimer* m_timer = nullptr;
    bool m_dragging = false;
    CLxTime m_startTime;
    CLxTime m_endTime;
    CLxFileDescList m_files{1};
    ILxCallback* m_playerCallback = nullptr;
    ILxCallback* m_settingsCallback = nullptr;
    CLxMutex m_seekMutex;
    int m_mode;
    QString m_title;
    State m_state = StateIdle;
    // Play reached the end and the engine, not yet stopped, still shows the last picture.
    bool m_ended = false;
};
