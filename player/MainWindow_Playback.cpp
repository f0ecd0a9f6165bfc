/*
 * Drives playback in the panel's views: opening list rows, pause and resume, stop, speed and frame
 * steps, seeking, volume, the split layout and the once-a-second refresh. Every action goes
 * through the CPlayControler singleton, mostly on the view GetSelectView(m_panel) reports, and its
 * result is mirrored into the buttons, the progress slider and the info line. Opens end in
 * FinishRowOpen and stops in StopView; both update the view's PlayerViewState flags (playing,
 * cutMarked, failed) that other handlers read. ShowViewControls sets the buttons from ButtonsFor
 * for a view's state and entry kind. While m_progressHeld is set by a slider press, the timer
 * stops moving the slider.
 */
#include "MainWindow.h"
#include "SliderFill.h"

#include "ILxCallback.h"
#include "LtrRun.h"
#include "LxBase.h"
#include "LxCoreDefs.h"
#include "MainWindowForm.h"
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerRules.h"
#include "PlayerText.h"
#include "TextFit.h"

namespace
{

// Every open and close passes this together with m_panelCallback, so the core's signals reach the
// callback's OnSignal.
LxSignalProc OnSignal()
{
    return static_cast<LxSignalProc>(&ILxCallback::OnSignal);
}

QString TimeOfDay(const CLxTime& t)
{
    // An empty time gives an empty string, which callers replace with "00:00:00"; otherwise each
    // part is two digits, e.g. 9, 5, 3 gives "09:05:03".
    if (t.IsEmpty())
        return QString();
    return QString::asprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
}
} // namespace

unsigned MainWindow::ViewState(int view)
{
    unsigned state = 0;
    // A failed query reads as 0, so a view that cannot be asked counts as neither running nor
    // paused.
    if (CPlayControler::GetInstance()->GetState(m_panel, view, &state) != 0)
        return 0;
    return state;
}

CLxFile* MainWindow::ViewEntry(int view)
{
    CLxFile* f = nullptr;
    CPlayControler::GetInstance()->GetViewFile(view, &f);
    return f;
}

uint32_t MainWindow::PlayingViews() const
{
    // Bit v is set when view v's playing flag is set, e.g. views 0 and 2 playing gives 5; a view
    // with no state object leaves its bit clear.
    uint32_t views = 0;
    for (int v = 0; v < kPlayerViews; ++v)
        if (const PlayerViewState* state = CPlayControler::GetInstance()->View(v))
            views |= state->playing ? 1u << v : 0u;
    return views;
}

int MainWindow::FindViewByPlayer(LXHANDLE panel, LXHANDLE player) const
{
    // A null player matches nothing, so no view is queried; views whose player query fails are
    // skipped.
    if (!player)
        return -1;
    for (int v = 0; v < kPlayerViews; ++v) {
        LXHANDLE p = nullptr;
        if (CPlayControler::GetInstance()->ViewGetPlayer(panel, v, &p) == 0 && p == player)
            return v;
    }
    return -1;
}

void MainWindow::SetPlayButton(bool playing)
{
    ui->btnPlayorPause->setChecked(playing);
    // Checked means playing, and the tooltip names what the next click does.
    ui->btnPlayorPause->setToolTip(tr(playing ? "pause" : "play"));
}

void MainWindow::ResetPlayButtons()
{
    // Play/pause alone stays enabled, so a stopped view can still be started on the current row.
    EnablePlayButtons(false);
    ui->btnPlayorPause->setEnabled(true);
    SetPlayButton(false);
    ui->btnCut->setChecked(false);
}

void MainWindow::ResetProgress()
{
    ui->sliderProgress->setEnabled(false);
    // A 0..0 range pins the slider at zero until handlePlaySliderPerSec sets a real maximum;
    // unlike EnableProgress(false) this also clears the range and tooltip.
    ui->sliderProgress->setRange(0, 0);
    ui->sliderProgress->setValue(0);
    const QString zero = QStringLiteral("00:00:00");
    ui->labelProgressS->setText(zero);
    ui->labelProgressE->setText(zero);
    ui->sliderProgress->setToolTip(zero);
}

void MainWindow::EnablePlayButtons(bool on)
{
    for (QPushButton* b : {ui->btnStop, ui->btnFaster, ui->btnSlower, ui->btnFrame, ui->btnSnap, ui->btnCut})
        b->setEnabled(on);
}

void MainWindow::EnableProgress(bool on)
{
    ui->sliderProgress->setEnabled(on);
    if (!on) {
        ui->labelProgressS->setText(QStringLiteral("00:00:00"));
        ui->labelProgressE->setText(QStringLiteral("00:00:00"));
        ui->sliderProgress->setValue(0);
    }
}

int MainWindow::PlayRow(int row)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    const int s = pc->GetSelectView(m_panel);
    CLxFile* current = ViewEntry(s);
    CLxFile* e = RowEntry(row);
    int r = -1;
    // Kind 0 stands for no entry on either side. Refuse leaves r at -1; the other cases return the
    // controller's result.
    switch (DecideRowOpen(ViewState(s), current ? current->kind : 0, e ? e->kind : 0)) {
    case RowOpen::Refuse:
        break;
    case RowOpen::SeekInList:
        r = pc->SeekFile(m_panel, s, e);
        // The view's list starts at the entry it was opened on: an earlier row opens afresh.
        if (r != 0)
            r = OpenRowInView(s, row);
        else
            FinishRowOpen(s, row, e->kind);
        break;
    case RowOpen::OpenStream:
        // Row marks are cleared before the stream opens, so the old row no longer shows this view.
        ClearRowPlayState(s);
        r = pc->OpenUrl(m_panel, s, e, m_panelCallback, OnSignal());
        if (r == 0)
            FinishRowOpen(s, row, e->kind);
        break;
    case RowOpen::OpenAfresh:
        r = OpenRowInView(s, row);
        break;
    }
    // Runs whatever the outcome, so the slider matches whatever the view now holds.
    handlePlaySliderPerSec(s);
    return r;
}

int MainWindow::OpenRowInView(int view, int row)
{
    CLxFile* e = RowEntry(row);
    // A missing entry, kind 0 or an out-of-range view returns -1 before the controller is touched.
    if (!e || e->kind == 0 || view < 0 || view >= kPlayerViews)
        return -1;
    CPlayControler* pc = CPlayControler::GetInstance();
    int r;
    if (e->kind != kLxFileLive) {
        // Non-live entries open as a file list starting at this entry; live ones open by URL after
        // their row marks are cleared.
        r = pc->OpenFileList(m_panel, view, e, m_panelCallback, OnSignal());
    } else {
        ClearRowPlayState(view);
        r = pc->OpenUrl(m_panel, view, e, m_panelCallback, OnSignal());
    }
    if (r != 0) {
        // Why each entry failed comes as its own event; the view stays as it was.
        NELTA_LOG(NELTA_DBG_NOTICE, "view %d cannot open row %d (%d)", view, row, r);
        return r;
    }
    FinishRowOpen(view, row, e->kind);
    return 0;
}

void MainWindow::FinishRowOpen(int view, int row, int kind)
{
    // Only live rows are flagged here; file rows are flagged as the core hands each file over in
    // OnPlayfileHandoff.
    if (kind == kLxFileLive)
        ui->m_playfileList->SetItemFlag(row, unsigned(view), true);
    if (PlayerViewState* v = CPlayControler::GetInstance()->View(view)) {
        // Cleared before ShowViewControls, which checks the cut button only when cutMarked is set.
        v->cutMarked = false;
        v->playing = true;
    }
    ClearStreamNotice(view);
    ShowViewControls(view, kind);
    OnStickSel(m_stickMode);
}

int MainWindow::StopView(int view)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    ClearRowPlayState(view);
    PlayerViewState* state = pc->View(view);
    // The view's flags and display scale are reset even when the close fails; the close's result
    // is what is returned.
    const int r = pc->CloseView(m_panel, view, m_panelCallback, OnSignal());
    if (!state)
        return r;
    state->cutMarked = false;
    state->aspect = 0;
    state->playing = false;
    pc->SetDisplayScale(m_panel, view, 0, 0.0f);
    OnStickSel(m_stickMode);
    // Buttons and progress belong to the selected view, so stopping another view leaves them
    // alone.
    if (view == pc->GetSelectView(m_panel)) {
        ResetPlayButtons();
        ResetProgress();
        // A list that ended on a file it could not play leaves the reason in view.
        if (!state->failed)
            ui->labelFileInfo->setText(QString());
    }
    if (!state->failed)
        ClearStreamNotice(view);
    // Cleared after use, so only the stop that follows a failure keeps its reason; the next one
    // clears the text.
    state->failed = false;
    return r;
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class.
    if (event->timerId() != m_timerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    CPlayControler* pc = CPlayControler::GetInstance();
    const int s = pc->GetSelectView(m_panel);
    for (int v = 0; v < kPlayerViews; ++v) {
        const unsigned state = ViewState(v);
        // Any view at its end is stopped, not only the selected one; only the selected running
        // view moves the slider, and not while the user holds it.
        if (ViewAtEnd(state))
            StopView(v);
        else if (v == s && ViewRunning(state) && !m_progressHeld)
            handlePlaySliderPerSec(s);
    }
    TickStreamNotices(s);
}

void MainWindow::handlePlaySliderPerSec(int view)
{
    CLxFile* e = ViewEntry(view);
    if (!e)
        return;
    CLxTime p;
    // A failed query counts as an empty time, which shows as position 0.
    if (CPlayControler::GetInstance()->GetPlaybackTime(m_panel, view, e->kind, &p) != 0)
        p.Empty();
    // The slider's range is the entry's span and its value the offset of the playback time from
    // timeS.
    ui->sliderProgress->setMaximum(int(e->timeE - e->timeS));
    ui->sliderProgress->setValue(p.IsEmpty() ? 0 : int(p - e->timeS));
    QString end = TimeOfDay(e->timeE);
    if (end.isEmpty()) // a live stream has no end
        end = QStringLiteral("00:00:00");
    ui->labelProgressE->setText(end);
    QString now = TimeOfDay(p);
    if (now.isEmpty())
        now = QStringLiteral("00:00:00");
    ui->labelProgressS->setText(now);
    ui->sliderProgress->setToolTip(now);
}

void MainWindow::UpdateInfoLine(int view)
{
    if (view < 0 || view >= kPlayerViews)
        return;
    CPlayControler* pc = CPlayControler::GetInstance();
    CLxFile* e = ViewEntry(view);
    const unsigned state = ViewState(view);
    // A refused stream's view is closed, and says why until it opens again.
    const QString stream = StreamText(view);
    // A stream notice takes precedence over everything else.
    if (!stream.isEmpty()) {
        ui->labelFileInfo->setText(stream);
        return;
    }
    if (!e || e->name.IsEmpty() || ViewAtEnd(state)) {
        ui->labelFileInfo->setText(QString());
        return;
    }
    QString status;
    int speed = 1;
    pc->GetViewSpeed(view, &speed);
    // Paused wins over speed. Speed 1 reads "play", 4 reads "x 4", -2 reads "x 1/2".
    if (state & LXSTATE_PAUSED)
        status = tr("pause");
    else if (speed == 1)
        status = tr("play");
    else if (speed >= 2)
        status = QStringLiteral("%1 %2").arg(tr("speed"), INFRA::LtrRun(QStringLiteral("x %1").arg(speed)));
    else
        status = QStringLiteral("%1 %2").arg(tr("speed"), INFRA::LtrRun(QStringLiteral("x 1/%1").arg(-speed)));
    const QString name = PlayListTitleRun(*e);
    QString text;
    // Only recorded files show their time range; kind 0 and live streams show status and name.
    if (e->kind != 0 && e->kind != kLxFileLive)
        text = QStringLiteral("%1  %2  [%3]")
                   .arg(status, name,
                        INFRA::LtrRun(
                            QString::fromLocal8Bit(CPlayerConfig::FormatTimeRange(e->timeS, e->timeE).GetBuffer())));
    else
        text = QStringLiteral("%1  %2").arg(status, name);
    // The text is elided to the label's width before the line height is fitted to it.
    CPlayerConfig::ElideText(text, unsigned(ui->labelFileInfo->width()), 5, 5);
    PlayerDialog::FitLineHeight(ui->widgetPlayInfo, ui->labelFileInfo, text);
    ui->labelFileInfo->setText(text);
}

void MainWindow::ShowViewControls(int view, int kind)
{
    PlayerViewState* v = CPlayControler::GetInstance()->View(view);
    if (!v)
        return;
    const unsigned state = ViewState(view);
    PlayButtons b;
    // When ButtonsFor refuses the state and kind, every control is left as it was.
    if (!ButtonsFor(state, kind, &b))
        return;
    // A view that is not running cannot keep a cut mark, so the cut button never shows checked for
    // it.
    if (!ViewRunning(state))
        v->cutMarked = false;
    ui->btnPlayorPause->setEnabled(b.play);
    SetPlayButton(b.playing);
    ui->btnStop->setEnabled(b.stop);
    for (QPushButton* button : {ui->btnFaster, ui->btnSlower, ui->btnFrame})
        button->setEnabled(b.speed);
    ui->btnSnap->setEnabled(b.snap);
    ui->btnCut->setEnabled(b.cut);
    ui->btnCut->setChecked(b.cut && v->cutMarked);
    if (b.progress) {
        ui->sliderProgress->setEnabled(true);
        UpdateInfoLine(view);
        handlePlaySliderPerSec(view);
    } else {
        ResetProgress();
        UpdateInfoLine(view);
    }
}

int MainWindow::SeekToSecond(int seconds)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    const int s = pc->GetSelectView(m_panel);
    // A view already at its end is not sought: its controls are reset and -7 is returned; no bound
    // entry gives -9.
    if (ViewAtEnd(ViewState(s))) {
        ResetPlayButtons();
        ResetProgress();
        UpdateInfoLine(s);
        return -7;
    }
    CLxFile* e = ViewEntry(s);
    if (!e)
        return -9;
    CLxTime t = e->timeS;
    // The offset is widened before multiplying, then clamped into the entry's span: a target past
    // timeE seeks to timeE, one before timeS to timeS.
    t.Add(int64_t(seconds) * 1000);
    if (t > e->timeE)
        t = e->timeE;
    if (t < e->timeS)
        t = e->timeS;
    return pc->SeekTime(m_panel, s, e->kind, t);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // the list would take Space (to select) and the arrows: they are the player's there
    if (watched == ui->m_playfileList && event->type() == QEvent::KeyPress && PlayerKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == ui->sliderProgress && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        QSlider* slider = ui->sliderProgress;
        if (me->button() == Qt::LeftButton && slider->width() > 0) {
            // right to left the start of the recording is on the right
            const int p = SliderFill::ValueAt(slider, me->x());
            // No seek when the click lands on the current position; the slider and button change
            // only when the seek succeeds.
            if (p != slider->sliderPosition() && SeekToSecond(p) == 0) {
                slider->setValue(p);
                UpdateInfoLine(CPlayControler::GetInstance()->GetSelectView(m_panel));
                SetPlayButton(true);
            }
        }
    }
    // The event still reaches the base class, so the slider's own handling of the press is kept.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::on_btnPlayorPause_clicked()
{
    const int row = ui->m_playfileList->currentRow();
    if (row < 0) {
        // With no current row the click only undoes its own toggle, so the button keeps showing
        // the real state.
        ui->btnPlayorPause->setChecked(!ui->btnPlayorPause->isChecked());
        return;
    }
    CPlayControler* pc = CPlayControler::GetInstance();
    const int s = pc->GetSelectView(m_panel);
    const unsigned state = ViewState(s);
    // An open view toggles pause; the button changes only when the controller succeeds. A closed
    // view opens the current row.
    if (state & LXSTATE_OPEN) {
        if (state & LXSTATE_PAUSED) {
            if (pc->Resume(m_panel, s) == 0)
                SetPlayButton(true);
        } else if (pc->Pause(m_panel, s) == 0) {
            SetPlayButton(false);
        }
        UpdateInfoLine(s);
        return;
    }
    OpenRowInView(s, row);
    UpdateInfoLine(s);
}

void MainWindow::on_btnStop_clicked()
{
    StopView(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::StepFrame(int view)
{
    CPlayControler::GetInstance()->Step(m_panel, view);
    // A step leaves the view paused on the new frame, so the button shows paused.
    SetPlayButton(false);
    UpdateInfoLine(view);
}

void MainWindow::SlowerInView(int view)
{
    CPlayControler::GetInstance()->PlaySlower(m_panel, view, nullptr);
    UpdateInfoLine(view);
}

void MainWindow::on_btnFrame_clicked()
{
    StepFrame(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::on_btnFaster_clicked()
{
    const int s = CPlayControler::GetInstance()->GetSelectView(m_panel);
    CPlayControler::GetInstance()->PlayFaster(m_panel, s, nullptr);
    UpdateInfoLine(s);
}

void MainWindow::on_btnSlower_clicked()
{
    SlowerInView(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::OnMenuPlayControlTriggered(QAction* action)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    // Actions are matched by their translated text and act on m_menuView; any other text does
    // nothing.
    const QString text = action->text();
    if (text == tr("frame")) {
        StepFrame(m_menuView);
    } else if (text == tr("play_faster")) {
        pc->PlayFaster(m_panel, m_menuView, nullptr);
        UpdateInfoLine(m_menuView);
    } else if (text == tr("play_slower")) {
        SlowerInView(m_menuView);
    } else if (text == tr("play_normal_speed")) {
        pc->PlayNormal(m_panel, m_menuView);
        UpdateInfoLine(m_menuView);
    }
}

void MainWindow::on_sliderProgress_sliderPressed()
{
    // While set, timerEvent leaves the slider alone and sliderMoved seeks; release clears it.
    m_progressHeld = true;
    SetPlayButton(true);
}

void MainWindow::on_sliderProgress_sliderMoved(int position)
{
    if (m_progressHeld && SeekToSecond(position) == 0)
        UpdateInfoLine(CPlayControler::GetInstance()->GetSelectView(m_panel));
}

void MainWindow::on_sliderProgress_sliderReleased()
{
    m_progressHeld = false;
}

void MainWindow::on_btnVoice_clicked()
{
    CPlayControler* pc = CPlayControler::GetInstance();
    // The controller's current flag decides: muted becomes unmuted (SetMute 0), unmuted becomes
    // muted (SetMute 1); the tooltip follows the old state.
    const bool muted = pc->mute;
    ui->btnVoice->setChecked(!muted);
    ui->btnVoice->setToolTip(tr(muted ? "voice_audio_on" : "voice_mute"));
    pc->SetMute(m_panel, muted ? 0 : 1);
}

void MainWindow::OnSliderVoiceValueChanged(int value)
{
    // The value is shown as a percentage (40 gives "40%") and passed on as uint16_t.
    ui->sliderVoice->setToolTip(QStringLiteral("%1%").arg(value));
    CPlayControler::GetInstance()->SetVolume(m_panel, uint16_t(value));
    ui->btnVoice->setChecked(false);
    ui->btnVoice->setToolTip(tr("voice_audio_on"));
}

void MainWindow::on_btnSplit_clicked()
{
    // Each click builds a fresh menu, deleting any earlier one first.
    delete m_splitMenu;
    m_splitMenu = new QMenu(this);
    auto* action = new QWidgetAction(m_splitMenu);
    auto* box = new QWidget(m_splitMenu);
    auto* layout = new QHBoxLayout(box);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);
    const struct {
        const char* name;
        const char* key;
        void (MainWindow::*slot)();
    } buttons[] = {{"btnSplit1", "split_1", &MainWindow::OnSplitWindow1Clicked},
                   {"btnSplit4", "split_4", &MainWindow::OnSplitWindow4Clicked},
                   {"btnSplit9", "split_9", &MainWindow::OnSplitWindow9Clicked},
                   {"btnSplit16", "split_16", &MainWindow::OnSplitWindow16Clicked}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(box);
        button->setObjectName(QLatin1String(b.name));
        button->setFixedSize(20, 20);
        button->setToolTip(tr(b.key));
        connect(button, &QPushButton::clicked, this, b.slot);
        layout->addWidget(button);
    }
    action->setDefaultWidget(box);
    m_splitMenu->addAction(action);
    const QRect r = ui->btnSplit->rect();
    // Popped up under the button, 65 pixels left of its centre.
    m_splitMenu->popup(ui->btnSplit->mapToGlobal(QPoint(r.center().x() - 65, r.bottom())));
}

void MainWindow::SplitWindow(int count)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    pc->ViewNum(m_panel, count);
    const QByteArray picture = QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->m_singleViewPicture).toUtf8();
    // The video-lost picture is set only for the one-view layout and cleared otherwise; the byte
    // array holds the path for the call.
    pc->SetVideolostLogo(m_panel, 0, count == 1 ? picture.constData() : nullptr);
    // Any count other than 1, 4 or 9 takes the "sixteen" look.
    const char* look = count == 1 ? "one" : count == 4 ? "four" : count == 9 ? "nine" : "sixteen";
    Repolish(ui->btnSplit, "SplitWindow", look);
    if (m_splitMenu) {
        m_splitMenu->close();
        // Called from a button inside this menu, so the menu is deleted later, not while that
        // button's signal is still running.
        m_splitMenu->deleteLater();
        m_splitMenu = nullptr;
    }
}

void MainWindow::OnSplitWindow1Clicked()
{
    SplitWindow(1);
}

void MainWindow::OnSplitWindow4Clicked()
{
    SplitWindow(4);
}

void MainWindow::OnSplitWindow9Clicked()
{
    SplitWindow(9);
}

void MainWindow::OnSplitWindow16Clicked()
{
    SplitWindow(16);
}

void MainWindow::OnViewWindowSel(int view)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    const unsigned state = ViewState(view);
    // A view that is not running is unbound from its file and URL and its row marks are cleared
    // before its controls are shown.
    if (!ViewRunning(state)) {
        pc->SetViewFile(view, nullptr);
        pc->SetViewUrl(view, "");
        ClearRowPlayState(view);
        ShowViewControls(view, 0);
        return;
    }
    CLxFile* e = ViewEntry(view);
    if (e) {
        ShowViewControls(view, e->kind);
        // Reapplies the controller's mute flag when a running view is selected.
        pc->SetMute(m_panel, pc->mute);
    } else {
        ShowViewControls(view, 0);
    }
}

QByteArray MainWindow::RedactUrl(const QByteArray& url)
{
    const int scheme = url.indexOf("://");
    if (scheme < 0)
        return url;
    const int at = url.indexOf('@', scheme + 3);
    const int slash = url.indexOf('/', scheme + 3);
    // Only an '@' before the first '/' after the scheme marks user info; without one the URL is
    // returned unchanged.
    if (at < 0 || (slash >= 0 && at > slash))
        return url;
    return url.left(scheme + 3) + "***" + url.mid(at);
}

void MainWindow::OnPlayfileHandoff(int view, QString url)
{
    PlayerViewState* state = CPlayControler::GetInstance()->View(view);
    if (!state)
        return;
    // The cut mark is cleared even when no URL follows.
    state->cutMarked = false;
    ui->btnCut->setChecked(false);
    if (url.isEmpty())
        return;
    CPlayControler* pc = CPlayControler::GetInstance();
    char local[LXCORE_PATH_BYTES] = {};
    // Rows and list entries are matched on the local 8-bit form of the URL.
    CPlayerConfig::ToLocal8Bit(url, local, sizeof local);
    ClearRowPlayState(view);
    const int row = FindRowByUrl(local);
    NELTA_LOG(NELTA_DBG_DETAIL, "view %d row %d url %s", view, row, RedactUrl(local).constData());
    if (row >= 0) {
        ui->m_playfileList->SetItemFlag(row, unsigned(view), true);
        ui->m_playfileList->SetItemUnplayable(row, QString());
    }
    state->failed = false;
    CLxFile* e = nullptr;
    pc->FindFile(CPlayerConfig::GetInstance()->m_currentListName.toLocal8Bit().constData(), local, &e);
    // A URL with no entry in the current list stops the view rather than leaving it bound to the
    // old entry.
    if (!e) {
        NELTA_LOG(NELTA_DBG_WARNING, "view %d: no list entry for %s", view, RedactUrl(local).constData());
        StopView(view);
        return;
    }
    pc->SetViewFile(view, e);
    pc->SetViewUrl(view, e->url.GetBuffer());
    // Each handed-over file starts at normal speed; the info line changes only when this is the
    // selected view.
    pc->PlayNormal(m_panel, view);
    handlePlaySliderPerSec(view);
    if (view == pc->GetSelectView(m_panel))
        UpdateInfoLine(view);
}
