#include "MainWindow.h"
#include "NeltaDebug.h"

#include "CLxFile.h"
#include "CLxFileDesc.h"
#include "CLxPlayFileEvent.h"
#include "CLxPlayFileList.h"
#include "CLxStreamLogin.h"
#include "DialogFrame.h"
#include "LtrRun.h"
#include "LxBase.h"
#include "LxStreamReason.h"
#include "LxToldFailures.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerText.h"

#include <QFileInfo>

// What the window tells of files that cannot play and of streams that drop and come back.

namespace
{
// How long "Stream back" stays on the information line: news when it happens, not for good.
constexpr qint64 kStreamBackShownMs = 5000;

// The name the operator knows a file or stream by: a local file's name, else the URL without its password.
QString ShownName(const QString& url)
{
    const int at = url.indexOf(QLatin1String("filename="));
    if (at >= 0)
        return QFileInfo(url.mid(at + 9)).fileName();
    return QString::fromUtf8(MainWindow::RedactUrl(url.toUtf8()));
}
} // namespace

// The stream's own URL, as the view holds it: the engine's copy keeps only what its URL grammar reads.
QString MainWindow::ViewName(int view) const
{
    CLxString url;
    CPlayControler::GetInstance()->GetViewUrl(view, &url);
    return INFRA::LtrRun(ShownName(QString::fromLocal8Bit(url.GetBuffer())));
}

QString MainWindow::StreamText(int view) const
{
    const PlayerViewState* state = CPlayControler::GetInstance()->View(view);
    if (!state)
        return QString();
    if (state->retry > 0) {
        // whole seconds left, rounded up: "in 1 s" until the attempt starts
        const qint64 left = qMax<qint64>(0, state->retryDueMs - m_nowMs());
        return tr("K7520_StreamLost")
            .arg(ViewName(view), ReasonText(state->reason), QString::number((left + 999) / 1000),
                 QString::number(state->retry));
    }
    if (!state->refusedName.isEmpty())
        return tr("K7521_StreamRefused").arg(state->refusedName, ReasonText(state->reason));
    if (state->restoredAtMs > 0 && m_nowMs() - state->restoredAtMs < kStreamBackShownMs)
        return tr("stream_restored").arg(ViewName(view));
    return QString();
}

QString MainWindow::ReasonText(int reason)
{
    switch (static_cast<LxStreamReason>(reason)) {
    case LxStreamReason::Credentials:
        return tr("K7522_WrongLogin");
    case LxStreamReason::NoStream:
        return tr("K7523_NoSuchStream");
    case LxStreamReason::Busy:
        return tr("K7524_CameraBusy");
    case LxStreamReason::NoAnswer:
        return tr("K7525_NothingAnswers");
    case LxStreamReason::NoPicture:
        return tr("K7526_NoPictureToShow");
    case LxStreamReason::Ended:
        return tr("K7527_CameraEnded");
    case LxStreamReason::Silent:
        return tr("K7528_NoPicture10s");
    default:
        return tr("K7529_StreamUnreadable");
    }
}

void MainWindow::ClearStreamNotice(int view)
{
    if (PlayerViewState* state = CPlayControler::GetInstance()->View(view)) {
        state->retry = 0;
        state->reason = 0;
        state->restoredAtMs = 0;
        state->refusedName.clear();
    }
    CPlayControler::GetInstance()->SetViewNote(m_panel, view, QString());
}

void MainWindow::TickStreamNotices(int selected)
{
    PlayerViewState* state = CPlayControler::GetInstance()->View(selected);
    if (!state)
        return;
    // the wait for a stream that is away counts down where the operator reads it; its return is news for a while
    const bool backExpired = state->restoredAtMs > 0 && m_nowMs() - state->restoredAtMs >= kStreamBackShownMs;
    if (backExpired)
        state->restoredAtMs = 0;
    if (state->retry > 0 || backExpired)
        UpdateInfoLine(selected);
}

void MainWindow::SetClock(std::function<qint64()> nowMs)
{
    m_nowMs = std::move(nowMs);
}

QString MainWindow::FailureText(int cause, const QString& engineText)
{
    switch (cause) {
    case LXFAIL_GONE:
        return tr("reason_file_gone");
    case LXFAIL_DENIED:
        return tr("reason_denied");
    case LXFAIL_EMPTY:
        return tr("reason_empty");
    case LXFAIL_CUT:
        return tr("reason_cut_short");
    case LXFAIL_NO_VIDEO:
        return tr("reason_no_video");
    case LXFAIL_FORMAT:
        return tr("reason_not_recording");
    default:
        return engineText;
    }
}

void MainWindow::PlaybackEvent(MainWindow* window, unsigned code, void* sender, void* param1)
{
    const int view = window->FindViewByPlayer(window->m_panel, sender);
    if (view < 0 || !param1)
        return;
    if (code == LXEVENT_FILE_FAILED) {
        const auto* event = static_cast<const CLxPlayFileEvent*>(param1);
        if (!event->fileDesc)
            return;
        QString url;
        CPlayerConfig::FromLocal8Bit(event->fileDesc->GetURI(), url);
        QString reason = QString::fromUtf8(event->reason ? event->reason : "");
        if (reason.isEmpty())
            reason = QString::number(event->error);
        emit window->onFileFailed(view, url, event->cause, reason);
    } else if (code == LXEVENT_STREAM_LOST) {
        const auto* lost = static_cast<const CLxStreamLogin*>(param1);
        emit window->onStreamLost(view, QString::fromLatin1(lost->GetUrl().GetText()), lost->retry, lost->retryDelayMs,
                                  int(lost->reason));
    } else if (code == LXEVENT_LOGIN_RESULT) {
        const auto* login = static_cast<const CLxStreamLogin*>(param1);
        // The view's own URL, read now: the view may close at its end before the window hears of the refusal.
        CLxString url;
        CPlayControler::GetInstance()->GetViewUrl(view, &url);
        if (login->GetLoginError() != 0)
            emit window->onStreamRefused(view, QString::fromLocal8Bit(url.GetBuffer()), int(login->reason));
    }
}

void MainWindow::OnFileFailed(int view, QString url, int cause, QString engineText)
{
    const int row = FindRowByUrl(url.toLocal8Bit().constData());
    const CLxFile* e = RowEntry(row);
    const QString reason = FailureText(cause, engineText);
    if (row >= 0)
        ui->m_playfileList->SetItemUnplayable(row, reason);
    // The name the list shows (a recorder-disk record has no file name of its own).
    QString name;
    if (e)
        name = PlayListTitleRun(*e);
    if (name.isEmpty())
        name = INFRA::LtrRun(ShownName(url));
    const QString text = tr("cannot_play").arg(name, reason);
    if (PlayerViewState* state = CPlayControler::GetInstance()->View(view))
        state->failed = true;
    // FFmpeg's own words stay in the log for whoever looks deeper.
    NELTA_LOG(NELTA_DBG_WARNING, "view %d, row %d: %s (%s)", view, row, text.toLocal8Bit().constData(),
              engineText.toLocal8Bit().constData());
    if (view == CPlayControler::GetInstance()->GetSelectView(m_panel))
        ui->labelFileInfo->setText(text);
    // Told once per list: another pass over the same file, unchanged, keeps its marked row and says nothing more.
    const LxFileStamp stamp = e && e->kind == kLxFileLocal ? LxFileStamp::Of(e->path.GetBuffer()) : LxFileStamp();
    const CLxPlayFileList* list = CPlayControler::GetInstance()->CurrentList();
    if (list && !list->Told()->Note(url.toLocal8Bit().toStdString(), stamp))
        return;
    m_pendingNotices << text;
    // Several files of a list may fail at once: one notice tells them all.
    QMetaObject::invokeMethod(this, &MainWindow::ShowPendingNotices, Qt::QueuedConnection);
}

void MainWindow::ShowPendingNotices()
{
    if (m_noticeShown || m_pendingNotices.isEmpty())
        return;
    m_noticeShown = true;
    while (!m_pendingNotices.isEmpty()) {
        const QString text = m_pendingNotices.join(QLatin1Char('\n'));
        m_pendingNotices.clear();
        PlayerDialog::ShowNotice(this, tr("tip"), text);
    }
    m_noticeShown = false;
}

void MainWindow::NoticeDamagedFiles()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    if (config->m_damagedFiles.isEmpty())
        return;
    // A path stays a left-to-right run inside a right-to-left text; a list name takes its own direction.
    for (const DamagedFile& d : config->m_damagedFiles) {
        const QString kept = INFRA::LtrIsolated(d.keptAs);
        m_pendingNotices << (d.listName.isEmpty() ? tr("settings_damaged").arg(kept)
                                                  : tr("play_list_damaged")
                                                        .arg(INFRA::FirstStrongIsolated(d.listName),
                                                             QString::number(d.entriesRead), kept));
    }
    config->m_damagedFiles.clear();
    QMetaObject::invokeMethod(this, &MainWindow::ShowPendingNotices, Qt::QueuedConnection);
}

void MainWindow::OnStreamLost(int view, QString, int attempt, int delayMs, int reason)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    PlayerViewState* state = pc->View(view);
    if (!state || !state->playing)
        return;
    state->retry = attempt;
    state->retryDelayMs = delayMs;
    state->retryDueMs = m_nowMs() + delayMs;
    state->reason = reason;
    state->restoredAtMs = 0;
    state->refusedName.clear();
    pc->SetViewNote(m_panel, view, tr("K7530_ViewLost").arg(ReasonText(reason)));
    NELTA_LOG(NELTA_DBG_WARNING, "view %d, %s", view, StreamText(view).toLocal8Bit().constData());
    if (view == pc->GetSelectView(m_panel))
        UpdateInfoLine(view);
}

void MainWindow::OnStreamRefused(int view, QString url, int reason)
{
    // Refused for good (a wrong password is not tried again by itself): the view closes on the login result that
    // follows, or has closed at its end already, and says why until the operator opens the stream again.
    CPlayControler* pc = CPlayControler::GetInstance();
    PlayerViewState* state = pc->View(view);
    if (!state)
        return;
    const int row = FindRowByUrl(url.toLocal8Bit().constData());
    if (row >= 0)
        ui->m_playfileList->SetItemUnplayable(row, ReasonText(reason));
    state->failed = true;
    state->retry = 0;
    state->reason = reason;
    state->refusedName = INFRA::LtrRun(ShownName(url));
    pc->SetViewNote(m_panel, view, tr("K7531_ViewRefused").arg(ReasonText(reason)));
    NELTA_LOG(NELTA_DBG_WARNING, "view %d, %s", view, StreamText(view).toLocal8Bit().constData());
    if (view == pc->GetSelectView(m_panel))
        UpdateInfoLine(view);
}

void MainWindow::OnLoginResult(int view, QString url, uint error)
{
    NELTA_LOG(NELTA_DBG_DETAIL, "view %d error %d", view, int(error));
    CPlayControler* pc = CPlayControler::GetInstance();
    PlayerViewState* state = pc->View(view);
    if (error != 0) {
        // the refusal told just before stays in view, also when the view closed at its end meanwhile
        if (state && !state->refusedName.isEmpty())
            state->failed = true;
        StopView(view);
        if (view == pc->GetSelectView(m_panel))
            UpdateInfoLine(view);
        return;
    }
    const bool back = state && state->retry > 0;
    ClearStreamNotice(view);
    if (back)
        state->restoredAtMs = m_nowMs();
    OnPlayfileHandoff(view, url);
}
