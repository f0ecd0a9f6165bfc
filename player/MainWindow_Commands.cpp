/*
 * Carries out the commands a view and the window's buttons offer: the view's right-click menu with
 * its submenus, snapshots, clip cutting, seeking by time, file information and re-translation of
 * the window's texts. Menu actions are told apart only by their translated text, so each label
 * given in OnViewRightSel must equal the tr() key its triggered handler compares against.
 * m_menuView records which view a menu was opened for, because the menu pops up without blocking
 * and its handlers run later. Cutting takes two presses: the first stores a start time in the
 * view's state, and the second opens the cut dialog and queues a download task for the clip.
 */
#include "MainWindow.h"

#include "CutTip.h"
#include "DialogFrame.h"
#include "DialogTip.h"
#include "DownloadManager.h"
#include "FileInfo.h"
#include "ILxCallback.h"
#include "LocateByAccurateTime.h"
#include "LocateByTimeStamp.h"
#include "LxBase.h"
#include "LxCoreDefs.h"
#include "LxSysWriteFailure.h"
#include "MainWindowForm.h"
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayerConfig.h"
#include "PlayerText.h"

namespace
{

// Copies the fields one by one and keeps second precision only; the QDateTime gets no time zone of
// its own, so Qt treats it as local time.
QDateTime ToDialogTime(const CLxTime& t)
{
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

// A folder whose local encoding the engine's path buffer cannot hold would be cut into another path.
bool FitsEngine(const QString& path)
{
    // The comparison is strict, so the local bytes plus one more fit the zero-initialised
    // LXCORE_PATH_BYTES buffers that ToLocal8Bit fills.
    return path.toLocal8Bit().size() < LXCORE_PATH_BYTES;
}

// Turns engine bytes in the local 8-bit encoding into a QString through the config's converter.
QString Local(const char* text)
{
    QString out;
    CPlayerConfig::FromLocal8Bit(text, out);
    return out;
}
} // namespace

void MainWindow::OnViewRightSel(int idv, QPoint pos)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    const unsigned state = ViewState(idv);
    // A menu is offered only while the view is open and has not reached its end. Otherwise the
    // view drops its file and URL, and its controls are set as for kind 0.
    if (!((state & LXSTATE_OPEN) && !(state & LXSTATE_END))) {
        pc->SetViewFile(idv, nullptr);
        pc->SetViewUrl(idv, "");
        ShowViewControls(idv, 0);
        return;
    }
    CLxFile* e = ViewEntry(idv);
    // Playback control, time locating and file info need a recording: they stay disabled when
    // there is no entry, the kind is 0, or the entry is a live stream. Snap and aspect ratio are
    // always enabled.
    const bool recorded = e && e->kind != 0 && e->kind != kLxFileLive;
    auto* menu = new QMenu(this);
    // popup() returns at once and nothing else keeps the menu, so it deletes itself once it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, &MainWindow::OnMenuViewRightTriggered);
    menu->addAction(tr("snap"));
    QMenu* control = menu->addMenu(tr("play_control"));
    for (const char* key : {"frame", "play_faster", "play_slower", "play_normal_speed"})
        control->addAction(tr(key));
    connect(control, &QMenu::triggered, this, &MainWindow::OnMenuPlayControlTriggered);
    control->setEnabled(recorded);
    menu->addAction(tr("local_time_stamp"))->setEnabled(recorded);
    menu->addAction(tr("local_time_global"))->setEnabled(recorded);
    QMenu* aspect = menu->addMenu(tr("aspect_ratio"));
    const char* keys[] = {"aspect_ratio_fill", "aspect_ratio_4_3", "aspect_ratio_16_9", "aspect_ratio_original"};
    // Maps the menu order to the aspect codes that OnMenuAspectRatioTriggered stores, so the check
    // mark follows the last choice. For example, a stored aspect of 3 checks the third item, 16:9.
    // A view without state counts as 0, which checks fill.
    const int codes[] = {0, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        QAction* a = aspect->addAction(tr(keys[i]));
        a->setCheckable(true);
        const PlayerViewState* view = CPlayControler::GetInstance()->View(idv);
        a->setChecked(int(view ? view->aspect : 0) == codes[i]);
    }
    connect(aspect, &QMenu::triggered, this, &MainWindow::OnMenuAspectRatioTriggered);
    menu->addAction(tr("file_info"))->setEnabled(recorded);
    handlePlaySliderPerSec(idv);
    // Stored before popup() because every handler reads it later to find its view.
    m_menuView = idv;
    menu->popup(pos);
    setFocusPolicy(Qt::ClickFocus);
    if (e) {
        ShowViewControls(idv, e->kind);
        pc->SetMute(m_panel, pc->mute);
    } else {
        ShowViewControls(idv, 0);
    }
}

// Only the four labels added to this menu act; any other text does nothing.
void MainWindow::OnMenuViewRightTriggered(QAction* action)
{
    const QString text = action->text();
    if (text == tr("snap"))
        TakeSnapshot(m_menuView);
    else if (text == tr("local_time_stamp"))
        LocateTimeStamp(m_menuView);
    else if (text == tr("local_time_global"))
        LocateGlobalTime(m_menuView);
    else if (text == tr("file_info"))
        ShowFileInfo(m_menuView);
}

void MainWindow::OnMenuAspectRatioTriggered(QAction* action)
{
    PlayerViewState* view = CPlayControler::GetInstance()->View(m_menuView);
    if (!view)
        return;
    const QString text = action->text();
    int aspect = -1, mode = 0;
    float ratio = 0;
    // Each choice sets three values: the code kept in the view's state, the engine's scale mode
    // and a ratio. 4:3 gives 2, 1 and 1.333; 16:9 gives 3, 1 and 1.778; fill gives 0, 0 and 0;
    // original gives 1, 2 and 1.
    if (text == tr("aspect_ratio_4_3")) {
        aspect = 2, mode = 1, ratio = 4.0f / 3.0f;
    } else if (text == tr("aspect_ratio_16_9")) {
        aspect = 3, mode = 1, ratio = 16.0f / 9.0f;
    } else if (text == tr("aspect_ratio_fill")) {
        aspect = 0, mode = 0, ratio = 0;
    } else if (text == tr("aspect_ratio_original")) {
        aspect = 1, mode = 2, ratio = 1;
    }
    // An unmatched text leaves the aspect at -1, and neither the state nor the display changes.
    if (aspect < 0)
        return;
    view->aspect = float(aspect);
    CPlayControler::GetInstance()->SetDisplayScale(m_panel, m_menuView, mode, ratio);
}

void MainWindow::on_btnSnap_clicked()
{
    TakeSnapshot(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::on_btnCut_clicked()
{
    CutClip(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::TakeSnapshot(int idv)
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    const int format = config->m_capPicFormat;
    // The length is checked before any folder is made, so a folder that is too long is named in
    // the notice and nothing is created.
    if (!FitsEngine(config->m_capPicFolder)) {
        PlayerDialog::ShowNotice(this, tr("snap_done"),
                                 tr("path_too_long") + QLatin1Char('\n') + config->m_capPicFolder);
        return;
    }
    // mkpath gets the folder with forward slashes, while the engine receives it in its native,
    // local-encoded form.
    QDir().mkpath(QDir::fromNativeSeparators(config->m_capPicFolder));
    char folder[LXCORE_PATH_BYTES] = {};
    CPlayerConfig::ToLocal8Bit(config->m_capPicFolder, folder, sizeof folder);
    CLxString target;
    // Format 3 asks for jpg and every other value for bmp. The folder goes in as the pathname
    // field of the engine's write URL.
    target.Append("filew://local/type=pic&format=%s&pathname=%s", format == 3 ? "jpg" : "bmp", folder);
    CLxString written;
    const int r = CPlayControler::GetInstance()->Snapshot(m_panel, idv, target, format, &written);
    // A result of 0 is success and LXERR_NOREPLACE means the file would not be replaced. Any other
    // code is turned into a write-failure reason by LxCoreWriteErrno.
    DialogTip tip(tr("snap_done"),
                  r == 0                 ? tr("snap_success")
                  : r == LXERR_NOREPLACE ? tr("no_replace")
                                         : LxSys::WithWriteFailure(tr("snap_fail"), LxCoreWriteErrno(r)),
                  this, 1, 1);
    tip.SetWrittenFile(Local(written.GetBuffer()));
    tip.SetNotice();
    tip.StartAutoClose(3000);
    tip.exec();
}

// Cutting needs two presses. The first only records the start. The second opens the dialog and, if
// it is confirmed, queues the clip. After the second press the mark and the button are reset
// whether the dialog was confirmed or cancelled.
void MainWindow::CutClip(int idv)
{
    PlayerViewState* view = CPlayControler::GetInstance()->View(idv);
    if (!view)
        return;
    const int p = ui->sliderProgress->value();
    CLxFile* e = ViewEntry(idv);
    // A view that plays no entry cannot be cut, so a half-made mark is dropped.
    if (!e) {
        view->cutMarked = false;
        return;
    }
    if (!view->cutMarked) {
        view->cutMarked = true;
        // The start is the file's start time plus the slider value times 1000. For example, a
        // slider at 90 adds 90000 to timeS.
        view->cutStart = e->timeS;
        view->cutStart.Add(int64_t(p) * 1000);
        return;
    }
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    CutParam param;
    param.cutStart = view->cutStart;
    param.cutEnd = e->timeS;
    param.cutEnd.Add(int64_t(p) * 1000);
    param.fileStart = e->timeS;
    param.fileEnd = e->timeE;
    param.timeText = QString::fromLocal8Bit(CPlayerConfig::FormatTimeRange(e->timeS, e->timeE).GetBuffer());
    param.filePath = Local(e->path.GetBuffer());
    param.savingFolder = config->m_cutRecordFolder;
    param.format = unsigned(config->m_cutRecordFormat);
    CutTip tip(this);
    tip.SetCutParam(param);
    const bool confirmed = tip.exec() == 1;
    // Only an accepted dialog returns its edited parameters; a cancelled one leaves param as it
    // was filled in.
    if (confirmed)
        tip.GetCutParam(&param);
    if (confirmed && !FitsEngine(param.savingFolder)) {
        DialogTip error(tr("cut_done"), tr("path_too_long") + QLatin1Char('\n') + param.savingFolder, this, 0, 0);
        error.exec();
    } else if (confirmed) {
        // The clip is a fresh CLxFile holding the source URL and the chosen start and end times.
        // It also takes the whole file's length.
        CLxFile clip;
        clip.SetUrl(e->url.GetBuffer());
        clip.timeS = param.cutStart;
        clip.timeE = param.cutEnd;
        clip.length = e->length;
        QDir().mkpath(QDir::fromNativeSeparators(param.savingFolder));
        char folder[LXCORE_PATH_BYTES] = {};
        CPlayerConfig::ToLocal8Bit(param.savingFolder, folder, sizeof folder);
        CLxDownload* task = nullptr;
        CDownloadManager* queue = CDownloadManager::GetInstance();
        // the listener is attached before the task may start, so no result goes unseen
        queue->AddTask(&task, &clip, CLxString(folder), param.format, m_taskCallback.get(),
                       static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    }
    view->cutMarked = false;
    view->cutStart.Empty();
    ui->btnCut->setChecked(false);
}

void MainWindow::OnCutDone(uint cmd, QByteArray, QByteArray path)
{
    // The clip's own name starts with its recording's: the notice names what was written and where.
    const QString text = cmd == kCutSuccess      ? tr("cut_success")
                         : cmd == kCutDiskFull   ? tr("cut_disk_full")
                         : cmd == kCutNoReplace  ? tr("no_replace")
                         : cmd > kCutWriteFailed ? LxSys::WithWriteFailure(tr("cut_fail"), int(cmd - kCutWriteFailed))
                                                 : tr("cut_fail");
    DialogTip tip(tr("cut_done"), text, this, 1, 1);
    tip.resize(500, 185);
    tip.SetWrittenFile(Local(path.constData()));
    tip.SetNotice();
    tip.StartAutoClose(5000);
    tip.exec();
}

void MainWindow::SeekViewTo(int idv, const CLxTime& time)
{
    CLxFile* e = ViewEntry(idv);
    if (!e)
        return;
    // The info line and the play button change only when the seek returns 0.
    if (CPlayControler::GetInstance()->SeekTime(m_panel, idv, e->kind, time) == 0) {
        UpdateInfoLine(idv);
        SetPlayButton(true);
    }
}

void MainWindow::LocateGlobalTime(int idv)
{
    CLxFile* e = ViewEntry(idv);
    if (!e) {
        NELTA_LOG(NELTA_DBG_NOTICE, "view %d plays no file", idv);
        return;
    }
    CLxTime now;
    // The dialog opens at the view's current playback time, bounded by the file's start and end.
    CPlayControler::GetInstance()->GetPlaybackTime(m_panel, idv, e->kind, &now);
    LocateByAccurateTime dialog(this);
    dialog.SetTimeRange(ToDialogTime(now), ToDialogTime(e->timeS), ToDialogTime(e->timeE));
    if (dialog.exec() != 1)
        return;
    QDateTime chosen;
    dialog.GetDateTime(chosen);
    // The chosen date and time are copied back field by field, so the seek is to the second.
    CLxTime t(chosen.date().year(), chosen.date().month(), chosen.date().day(), chosen.time().hour(),
              chosen.time().minute(), chosen.time().second());
    CLxString text;
    NELTA_LOG(NELTA_DBG_DETAIL, "seek to %s", t.ToString(&text, false));
    SeekViewTo(idv, t);
}

void MainWindow::LocateTimeStamp(int idv)
{
    CLxFile* e = ViewEntry(idv);
    if (!e) {
        NELTA_LOG(NELTA_DBG_NOTICE, "view %d plays no file", idv);
        return;
    }
    LocateByTimeStamp dialog(this);
    // The limit is end minus start, and never below zero, so an entry whose end comes before its
    // start allows only 0.
    dialog.SetMaxSeconds(uint64_t(qMax<int64_t>(0, e->timeE - e->timeS)));
    if (dialog.exec() != 1)
        return;
    uint seconds = 0;
    dialog.GetSeconds(&seconds);
    CLxTime t = e->timeS;
    // The offset is added to the file's start the same way CutClip does, as seconds times 1000.
    t.Add(int64_t(seconds) * 1000);
    CLxString text;
    NELTA_LOG(NELTA_DBG_DETAIL, "seek to %s", t.ToString(&text, false));
    SeekViewTo(idv, t);
}

void MainWindow::ShowFileInfo(int idv)
{
    CLxFile* e = ViewEntry(idv);
    if (!e)
        return;
    FileInfoParam info;
    info.name = PlayListTitle(*e);
    // Only local files show a path; streams and other kinds leave it empty.
    info.filePath = e->kind == kLxFileLocal ? Local(e->path.GetBuffer()) : QString();
    info.start = e->timeS;
    info.end = e->timeE;
    info.videoCodec = e->codev;
    info.audioCodec = e->codea;
    info.width = e->width;
    info.height = e->height;
    info.frameRate = e->frameRate;
    info.length = e->length;
    FileInfo dialog(this);
    dialog.SetFileInfo(info);
    dialog.exec();
}

// Called after a language change. It sets every text again from its key, because a string set
// earlier stays in the old language.
void MainWindow::RetranslateTexts()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    CPlayControler* pc = CPlayControler::GetInstance();
    // The list name is passed through tr(), so a name that is a translation key is shown
    // translated.
    ui->labelListName->setText(tr(config->m_currentListName.toUtf8().constData()));
    ui->labelSearchName->setText(tr("file_name"));
    ui->btnClose->setToolTip(tr("close"));
    ui->btnMax->setToolTip(tr("maxisize"));
    ui->btnMin->setToolTip(tr("minisize"));
    ui->btnBasicMenu->setToolTip(tr("main_menu"));
    ui->btnAddFiles->setToolTip(tr("add_to_play_list"));
    ui->btnFilter->setToolTip(tr("file_filter"));
    ui->btnClearList->setToolTip(tr("clear"));
    ui->btnSearch->setText(tr("OK"));
    ui->btnCut->setToolTip(tr("cut"));
    ui->btnSnap->setToolTip(tr("snap"));
    ui->btnStop->setToolTip(tr("stop"));
    ui->btnSlower->setToolTip(tr("play_slower"));
    ui->btnFaster->setToolTip(tr("play_faster"));
    ui->btnFrame->setToolTip(tr("frame"));
    ui->btnSplit->setToolTip(tr("split_window"));
    ui->btnFullScreen->setToolTip(tr("full_screen"));
    ui->btnHide->setToolTip(tr(ui->widgetList->isHidden() ? "play_list_spread" : "play_list_hide"));
    const char* stick[] = {"stick_never", "stick_always", "stick_playing"};
    // Guards the three-entry array; any other stick mode keeps its old tooltip.
    if (m_stickMode < 3)
        ui->btnStick->setToolTip(tr(stick[m_stickMode]));
    const int s = pc->GetSelectView(m_panel);
    const unsigned state = ViewState(s);
    // The button offers pause only while the selected view is open and not paused.
    ui->btnPlayorPause->setToolTip(tr((state & LXSTATE_OPEN) && !(state & LXSTATE_PAUSED) ? "pause" : "play"));
    SetListModeLook(m_listMode);
    ui->btnVoice->setToolTip(tr(pc->mute ? "voice_mute" : "voice_audio_on"));
    UpdateInfoLine(s);
}
