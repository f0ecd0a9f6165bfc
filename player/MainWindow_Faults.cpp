#include "MainWindow.h"
#include "NeltaDebug.h"

#include "CLxFile.h"
#include "CLxFileDesc.h"
#include "CLxPlayFileEvent.h"
#include "CLxStreamLogin.h"
#include "DialogFrame.h"
#include "LxBase.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerText.h"

#include <QFileInfo>

// What the window tells of files that cannot play and of streams that drop and come back.

namespace
{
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
    return ShownName(QString::fromLocal8Bit(url.GetBuffer()));
}

QString MainWindow::StreamText(int view) const
{
    const PlayerViewState* state = CPlayControler::GetInstance()->View(view);
    if (state && state->retry > 0)
        return tr("stream_lost").arg(ViewName(view)).arg((state->retryDelayMs + 999) / 1000).arg(state->retry);
    if (state && state->restored)
        return tr("stream_restored").arg(ViewName(view));
    return QString();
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
        emit window->onFileFailed(view, url, reason);
    } else if (code == LXEVENT_STREAM_LOST) {
        const auto* lost = static_cast<const CLxStreamLogin*>(param1);
        emit window->onStreamLost(view, QString::fromLatin1(lost->GetUrl().GetText()), lost->retry, lost->retryDelayMs);
    }
}

void MainWindow::OnFileFailed(int view, QString url, QString reason)
{
    const int row = FindRowByUrl(url.toLocal8Bit().constData());
    if (row >= 0)
        ui->m_playfileList->SetItemUnplayable(row, reason);
    // The name the list shows (a recorder-disk record has no file name of its own).
    QString name;
    if (const CLxFile* e = RowEntry(row))
        name = PlayListTitle(*e);
    if (name.isEmpty())
        name = ShownName(url);
    const QString text = tr("cannot_play").arg(name, reason);
    if (PlayerViewState* state = CPlayControler::GetInstance()->View(view))
        state->failed = true;
    NELTA_LOG(NELTA_DBG_WARNING, "view %d, row %d: %s", view, row, text.toLocal8Bit().constData());
    if (view == CPlayControler::GetInstance()->GetSelectView(m_panel))
        ui->labelFileInfo->setText(text);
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
    auto isolated = [](const QString& text, ushort opener) { return QChar(opener) + text + QChar(0x2069); };
    for (const DamagedFile& d : config->m_damagedFiles) {
        const QString kept = isolated(d.keptAs, 0x2066);
        m_pendingNotices
            << (d.listName.isEmpty()
                    ? tr("settings_damaged").arg(kept)
                    : tr("play_list_damaged").arg(isolated(d.listName, 0x2068), QString::number(d.entriesRead), kept));
    }
    config->m_damagedFiles.clear();
    QMetaObject::invokeMethod(this, &MainWindow::ShowPendingNotices, Qt::QueuedConnection);
}

void MainWindow::OnStreamLost(int view, QString, int attempt, int delayMs)
{
    PlayerViewState* state = CPlayControler::GetInstance()->View(view);
    if (!state || !state->playing)
        return;
    state->retry = attempt;
    state->retryDelayMs = delayMs;
    state->restored = false;
    NELTA_LOG(NELTA_DBG_WARNING, "view %d, %s", view, StreamText(view).toLocal8Bit().constData());
    if (view == CPlayControler::GetInstance()->GetSelectView(m_panel))
        UpdateInfoLine(view);
}
