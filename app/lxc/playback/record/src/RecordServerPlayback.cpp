/*
 * Dialog that plays one recorded file in a single-cell display panel. SetFileInfo keeps a counted
 * reference to the file; Play creates a player on the panel's canvas, opens a one-entry file list,
 * starts it, seeks to the file's start time and hands painting to the player. A one-second timer
 * moves the slider to the share of the time between the file's start and end that has been played.
 * The engine's end event reaches OnPlayerEvent and is forwarded as a signal to OnStopPlay; a
 * settings callback applies the display scale again.
 */
#include "RecordServerPlayback.h"

#include "CLxFileDescList.h"
#include "ILxCallback.h"
#include "LxPlayer.h"
#include "LxSRecord.h"
#include "NeltaUtility.h"
#include "SettingsChangedSignal.h"
#include "VideoDisplayPanel.h"

#include <QHBoxLayout>
#include <QOpenGLWidget>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr unsigned kVideoSettingsPage = 3;
} // namespace

RecordServerPlayback::RecordServerPlayback(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    // The times stay empty until Play takes them from the file.
    m_startTime.Empty();
    m_endTime.Empty();
    m_playerCallback = new ILxCallback(this, &RecordServerPlayback::OnPlayerEvent);
    ui.setupUi(GetMainWidget());
    setFixedSize(1024, 600);
    m_panel = new INFRA::VideoDisplayPanel(ui.m_widgetView);
    auto* layout = new QVBoxLayout(ui.m_widgetView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);
    // The task is created once per dialog and deleted in the destructor, after the player is
    // closed.
    LxPlayerTaskCreate(&m_task, 1);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &RecordServerPlayback::OnTimer);
    // Emitted on the engine's thread; the stop runs on ours.
    connect(this, &RecordServerPlayback::OnEmitStopPlay, this, &RecordServerPlayback::OnStopPlay);
    m_timer->start(1000);
    m_settingsCallback = new ILxCallback(this, &RecordServerPlayback::OnSettingsChanged);
    // The callback is detached in the destructor before it is deleted.
    SettingsChangedSignal.Attach(m_settingsCallback, &ILxCallback::OnSignal);
}

RecordServerPlayback::~RecordServerPlayback()
{
    // The settings callback is detached first, so no settings call reaches the dialog while it is
    // torn down; the player is closed before its task is deleted.
    SettingsChangedSignal.Detach(m_settingsCallback, &ILxCallback::OnSignal);
    delete m_settingsCallback;
    if (m_player) {
        LxPlayerStop(m_player);
        LxPlayerClose(m_player);
        m_player = nullptr;
    }
    LxPlayerTaskDelete(m_task);
    delete m_panel;
    if (m_fileInfo)
        m_fileInfo->Release();
    delete m_timer;
    delete m_playerCallback;
}

// Releases the file held before and takes a reference on the new one; null clears the file.
int RecordServerPlayback::SetFileInfo(IDalixFileInfoAV* info)
{
    if (m_fileInfo)
        m_fileInfo->Release();
    m_fileInfo = info;
    if (m_fileInfo)
        m_fileInfo->AddRef();
    return 0;
}

QString RecordServerPlayback::FileNameOf(const tag_LXFILEAVINFO& info)
{
    // Disk, block and file numbers are zero-padded; channel and stream are shown from 1. Example:
    // disk 1, block 23, file 456, channel 0, stream 1 gives "01-0023-0456-01-2".
    return QString::asprintf("%02d-%04d-%04d-%02d-%d", info.diskNo, info.blockNo, info.fileNo, info.channel + 1,
                             info.stream + 1);
}

// Example: 30 of 120 gives 25; elapsed beyond total is clamped to 100; a total of 0 gives 0.
int RecordServerPlayback::SliderValue(int64_t elapsed, int64_t total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(std::min(elapsed, total) * 100.0 / static_cast<double>(total));
}

int RecordServerPlayback::Play()
{
    // Needs a file and a canvas with a native window; without them -1 is returned and no player is
    // created.
    if (!m_fileInfo)
        return -1;
    auto* canvas = static_cast<QWidget*>(m_panel->GetPlayerWnd(0));
    const LXHANDLE window = canvas ? reinterpret_cast<LXHANDLE>(canvas->winId()) : nullptr;
    if (!window)
        return -1;
    int result = LxPlayerCreate(&m_player, window, m_task);
    if (result != 0) {
        m_player = nullptr;
        return result;
    }
    LxPlayerAttachStream(m_player, m_playerCallback, &ILxCallback::OnSignal);
    auto* desc = new CLxFileDesc;
    desc->Setup(&m_fileInfo->GetInfo());
    desc->SetURI(m_fileInfo->GetURI());
    CLxFileDescList list(1);
    list.Add(desc);
    m_startTime = desc->GetTimeS();
    m_endTime = desc->GetTimeE();
    const tag_LXFILEAVINFO& info = m_fileInfo->GetInfo();
    // The CUID is read up to the field's size, so a field without a terminating zero is not read
    // past.
    const QString cuid = QString::fromUtf8(info.cuid, static_cast<int>(qstrnlen(info.cuid, sizeof(info.cuid))));
    SetTitle(QObject::tr("K4781_CUID: ") + cuid + QObject::tr("K4782_--->") + QObject::tr("K3706_FileName") +
             QStringLiteral(" : ") + FileNameOf(info));
    // Each step runs only when the one before returned 0, and the first non-zero result is
    // returned.
    result = LxPlayerOpenFile(m_player, &list);
    if (result == 0)
        result = LxPlayerStart(m_player);
    if (result == 0) {
        NeltaUtility::SetDisplayScale(m_player);
        result = LxPlayerSeekTime(m_player, desc->GetTimeS());
    }
    if (result == 0)
        m_panel->GetIndexGrid(0)->DelegatePainting(m_player);
    return result;
}

void RecordServerPlayback::OnTimer()
{
    if (!m_player)
        return;
    unsigned state = 0;
    // When the state cannot be read or the player is ended or idle, the slider keeps its last
    // value.
    if (LxPlayerGetState(m_player, &state) != 0 || (state & LXSTATE_END) || (state & LXSTATE_IDLE))
        return;
    CLxTime now;
    if (LxPlayerGetPlaybackTime(m_player, now) != 0)
        return;
    ui.m_player_slider->setValue(
        SliderValue(CLxTime::GetTimeSpan(now, m_startTime), CLxTime::GetTimeSpan(m_endTime, m_startTime)));
}

void RecordServerPlayback::OnStopPlay()
{
    if (!m_player)
        return;
    ui.m_player_slider->setValue(0);
    LxPlayerStop(m_player);
    LxPlayerClose(m_player);
    // A closed handle may be handed out again by the engine: nothing may call into it from here on.
    m_player = nullptr;
}

int RecordServerPlayback::OnPlayerEvent(void* context, unsigned code, void* sender, void*, void*)
{
    auto* dialog = static_cast<RecordServerPlayback*>(context);
    // Events from any other player are ignored; after OnStopPlay m_player is null, so an event
    // arriving late does not match.
    if (code == LXEVENT_PLAY_END && sender == dialog->m_player)
        emit dialog->OnEmitStopPlay();
    return 0;
}

int RecordServerPlayback::OnSettingsChanged(void* context, unsigned code, void*, void*, void*)
{
    auto* dialog = static_cast<RecordServerPlayback*>(context);
    // Only a change on settings page 3 applies the display scale again, and only while a player
    // exists.
    if (dialog->m_player && code == kVideoSettingsPage)
        NeltaUtility::SetDisplayScale(dialog->m_player);
    return 0;
}
