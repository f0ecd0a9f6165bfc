/*
 * Shows the record download queue in a popup, one row per task the manager has shown, while
 * DownloadRecManager owns the tasks and runs their downloads. slotDownloadStar has the manager
 * show queued tasks and adds a row with its own Qt timer for each. Every timer tick calls Tick for
 * that task and draws the returned progress; an end, a refusal or a stall redraws all rows.
 * DrawRows walks the manager's views in list order and pairs the n-th shown task with the n-th
 * list row, so rows must be added and dropped in step with the manager's list. Row buttons stop,
 * delete, reorder, play or reveal a task by its id through the manager, and the end listener set
 * in the constructor redraws at once when the engine ends a download.
 */
#include "DownLoadDialog.h"

#include "CLxFileDescList.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "LxCPlayer.h"
#include "LxCoreDefs.h"
#include "LxRecord.h"
#include "LxSysShell.h"
#include "LxSysWriteFailure.h"
#include "NeltaDebug.h"
#include "NotifierManager.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace
{
// Height of each list row in pixels; the width is left to the list.
constexpr int kRowHeight = 70;

// A row draws its task's state: waiting, running, written or failed.
int RowStateOf(int32_t taskState)
{
    // Started is drawn as running, since the page already started it; Queued and any unknown state
    // are drawn as waiting.
    switch (taskState) {
    case Running:
    case Started:
        return DownLoadItemWidget::RowRunning;
    case Done:
        return DownLoadItemWidget::RowDone;
    case Failed:
        return DownLoadItemWidget::RowFailed;
    default:
        return DownLoadItemWidget::RowWaiting;
    }
}

// Translation keys of the failure texts; FailWrite, NoFailure and any unknown reason fall to the
// generic download error.
const char* FailureText(int failure)
{
    switch (failure) {
    case FailRefused:
        return "K3592_DownloadRefused";
    case FailDiskFull:
        return "K3593_DownloadDiskFull";
    case FailStalled:
        return "K3591_DownloadStalled";
    case FailStopped:
        return "K3516_StopDownload";
    case FailNoReplace:
        return "K3594_DownloadNoReplace";
    default:
        return "K3522_MsgDownloadFileErr";
    }
}

void Notify(const char* title, const char* text, int type)
{
    // Title and text pass through QObject::tr, so callers give translation keys; this file passes
    // type 0 for success and 1 for failure.
    INFRA::NotifierManager::instance()->notify(QObject::tr(title), QObject::tr(text), type, QStringLiteral("#"));
}
} // namespace

DownLoadDialog::DownLoadDialog(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowFlags())
{
    // The layout is built on the frameless dialog's main widget, not on the dialog itself.
    QWidget* main = GetMainWidget();
    if (main->objectName().isEmpty())
        main->setObjectName(QStringLiteral("DownLoadDialog"));
    main->resize(281, 306);
    main->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(main);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    label_noTask = new QLabel(main);
    label_noTask->setObjectName(QStringLiteral("label_noTask"));
    label_noTask->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label_noTask->setMidLineWidth(0);
    label_noTask->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_noTask);
    listWidget = new QListWidget(main);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(listWidget);

    // As a Qt popup the window closes on a click outside it.
    setWindowFlags(windowFlags() | Qt::Popup | Qt::NoDropShadowWindowHint);
    SetTitle(QObject::tr("K3581_PlayBackDownload"));
    SetMovementMode(0);
    // The menu has no parent, so the destructor deletes it; its one action carries "clear" in its
    // data, which MenuTriggered matches.
    m_menu = new QMenu;
    m_actClearAll = new QAction(QObject::tr("K6498_ClearAll"), m_menu);
    m_actClearAll->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadDialog::MenuTriggered);
    m_menu->addAction(m_actClearAll);
    // The process-wide manager is borrowed here and never deleted by the dialog.
    m_manager = DownloadRecManager::GetInstance();
    label_noTask->setText(QObject::tr("K3515_NoTask"));
    // The list is still empty, so only the no-task label shows.
    checkIsHaveTask();
    // A device key change reaches the manager through OnDevKeyChanged; if the signal is emitted on
    // another thread, the auto connection queues it to this one.
    connect(this, &DownLoadDialog::SignalDeviceKeyChanged, this, &DownLoadDialog::OnDevKeyChanged);
    // A download that ended on the engine's side is drawn at once, not at its row's next tick.
    m_manager->SetEndListener(this, [this] {
        DrawRows();
        emit signal_showwholeprogress(GetWholeProgress());
    });
}

DownLoadDialog::~DownLoadDialog()
{
    // Cleared before the dialog goes, so no engine end can call the lambda that captures this.
    m_manager->ClearEndListener(this);
    delete m_menu;
}

bool DownLoadDialog::IsDownloading() const
{
    return m_manager->IsAnyTaskRunning();
}

int DownLoadDialog::GetWholeProgress() const
{
    return m_manager->WholeProgress();
}

DownLoadItemWidget* DownLoadDialog::RowAt(int index) const
{
    // Null for an index past the list or for an item without a row widget.
    QListWidgetItem* item = listWidget->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item)) : nullptr;
}

DownLoadItemWidget* DownLoadDialog::SenderRow() const
{
    // Null when the slot was not invoked by a DownLoadItemWidget signal.
    return qobject_cast<DownLoadItemWidget*>(sender());
}

DownLoadItemWidget* DownLoadDialog::RowOfTask(int id) const
{
    // Searches by task id rather than position, so a row is still found after reordering.
    for (int i = 0; i < listWidget->count(); ++i) {
        DownLoadItemWidget* row = RowAt(i);
        if (row && row->GetTaskId() == id)
            return row;
    }
    return nullptr;
}

void DownLoadDialog::checkIsHaveTask()
{
    const bool any = listWidget->count() > 0;
    listWidget->setVisible(any);
    label_noTask->setVisible(!any);
}

void DownLoadDialog::AddRow(int taskId)
{
    // The item is created already appended to the list, and setItemWidget gives the row to the
    // list.
    auto* row = new DownLoadItemWidget;
    row->SetTaskId(taskId);
    auto* item = new QListWidgetItem(listWidget);
    item->setSizeHint(QSize(0, kRowHeight));
    listWidget->setItemWidget(item, row);
    row->SetItem(item);
    ConnectRow(row);
    // The timer id is stored on the task so that timerEvent can map a tick back to it through
    // TaskOfTimer; no timer starts for an id the manager does not know.
    if (DownloadRecTask* task = m_manager->DialogFields(taskId))
        task->timerId = startTimer(m_tickMs, Qt::CoarseTimer);
}

void DownLoadDialog::ConnectRow(DownLoadItemWidget* row)
{
    connect(row, &DownLoadItemWidget::signal_stopDown, this, &DownLoadDialog::slotDownloadStop);
    connect(row, &DownLoadItemWidget::signal_delTask, this, &DownLoadDialog::slotDelItemAndTask);
    connect(row, &DownLoadItemWidget::signal_showFile, this, &DownLoadDialog::slotShowFile);
    connect(row, &DownLoadItemWidget::signal_playfile, this, &DownLoadDialog::slotPlayFile);
    connect(row, &DownLoadItemWidget::signal_orderUp, this, &DownLoadDialog::slotOrderUp);
    connect(row, &DownLoadItemWidget::signal_orderDown, this, &DownLoadDialog::slotOrderDown);
    connect(row, &DownLoadItemWidget::signal_quicktop, this, &DownLoadDialog::SlotQuickTop);
    connect(row, &DownLoadItemWidget::signal_clear, this, &DownLoadDialog::SlotClearAll);
}

void DownLoadDialog::DisconnectRow(DownLoadItemWidget* row)
{
    // Removes all eight connections from the row to this dialog at once.
    disconnect(row, nullptr, this, nullptr);
}

void DownLoadDialog::slotDownloadStar(long, uint, const char* strDst, const char* szKey)
{
    // ShowQueued returns the ids of tasks not shown before, in list order, so rows are appended in
    // the manager's order; the device and channel arguments are ignored.
    for (int id : m_manager->ShowQueued(strDst, szKey))
        AddRow(id);
    DrawRows();
    checkIsHaveTask();
}

void DownLoadDialog::DrawRows()
{
    // Rows are matched to shown tasks by position: the at-th shown view is drawn into list row at.
    // The loop stops at the first shown task without a row or without dialog fields, leaving later
    // rows as they were.
    int at = 0;
    bool afterRunning = false;
    for (const DownloadTaskView& view : m_manager->Views()) {
        if (!view.shown)
            continue;
        DownLoadItemWidget* row = RowAt(at);
        DownloadRecTask* fields = m_manager->DialogFields(view.id);
        if (!row || !fields)
            break;
        const int state = RowStateOf(view.state);
        // A running task and the one after it cannot trade places.
        const bool order = at > 0 && state == DownLoadItemWidget::RowWaiting && !afterRunning;
        fields->orderButtons = order;
        // The item carries its task's timer id as its UserRole data.
        listWidget->item(at)->setData(Qt::UserRole, fields->timerId);
        row->SetTaskId(view.id);
        // The written name wins once the engine took the next free name; names are in the local
        // 8-bit encoding.
        row->SetTitle(QString::fromLocal8Bit((view.written.empty() ? view.name : view.written).c_str()));
        row->SetOrderButtonsVisible(order);
        if (state == DownLoadItemWidget::RowFailed) {
            // a full disk has its own text; another reason the operator can act on is told after the failure's
            const QString reason = LxSys::WithWriteFailure(QObject::tr(FailureText(view.failure)),
                                                           view.failure == FailDiskFull ? 0 : view.writeError);
            row->SetFailed(reason);
            // Told once per task; a stop the operator asked for raises no failure notice, yet is
            // marked as told as well.
            if (!fields->failureTold && view.failure != FailStopped)
                INFRA::NotifierManager::instance()->notify(QObject::tr("K4711_Fail"), reason, 1, QStringLiteral("#"));
            fields->failureTold = true;
        } else {
            row->SetState(state);
        }
        // Waiting rows reset to zero, done rows clear only the speed text and keep their bar, and
        // running and failed rows show the percent stored on the task.
        if (state == DownLoadItemWidget::RowWaiting) {
            row->SetProgress(0);
            row->UpdateSpeedText(0, 0, 0, 0);
        } else if (state == DownLoadItemWidget::RowDone) {
            row->UpdateSpeedText(0, 0, 0, 0);
        } else {
            row->SetProgress(fields->percent);
        }
        // Only the row right after a running one is affected, since each row resets the flag.
        afterRunning = state == DownLoadItemWidget::RowRunning;
        ++at;
    }
}

void DownLoadDialog::timerEvent(QTimerEvent* event)
{
    // Ticks are ignored once the list is empty, and a timer id that no task holds maps to 0 and is
    // skipped.
    if (!event || listWidget->count() == 0)
        return;
    if (const int id = m_manager->TaskOfTimer(event->timerId()))
        TickTask(id);
}

void DownLoadDialog::TickTask(int id)
{
    // Tick may change the task's state, so the row is looked up only afterwards.
    const DownloadTickReport report = m_manager->Tick(id);
    DownLoadItemWidget* row = RowOfTask(id);
    if (!row)
        return;
    switch (report.verdict.outcome) {
    case DownloadTickVerdict::NoReading:
        // A running task with no reading reports 100 for the whole queue; a task in any other
        // state emits nothing, and the whole progress is not refreshed.
        if (report.verdict.state == Running)
            emit signal_showwholeprogress(100);
        return;
    case DownloadTickVerdict::Progress:
        row->SetProgress(report.percent);
        // Format 4, jpg in DownloadRecNaming, gets an all-ones bitrate and zero sizes instead of a
        // real reading.
        if (report.format == 4)
            row->UpdateSpeedText(static_cast<unsigned>(-1), 0, 0, 0);
        else
            row->UpdateSpeedText(report.bitrate, report.doneBytes, report.totalBytes, report.secondsLeft);
        break;
    case DownloadTickVerdict::Ended:
    case DownloadTickVerdict::Refused:
    case DownloadTickVerdict::Stalled:
        // An ended, refused or stalled task changes state, and the next task may start, so every
        // row is redrawn.
        DrawRows();
        break;
    }
    emit signal_showwholeprogress(GetWholeProgress());
}

void DownLoadDialog::DropRow(QListWidgetItem* item)
{
    // Must run while the manager still holds the task, since the timer id is read from it; every
    // caller drops the row before removing the task. removeItemWidget deletes the row widget, and
    // the item is deleted after it.
    auto* row = qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item));
    if (row) {
        if (DownloadRecTask* task = m_manager->DialogFields(row->GetTaskId()))
            killTimer(task->timerId);
        DisconnectRow(row);
        listWidget->removeItemWidget(item);
    }
    delete item;
}

void DownLoadDialog::slotDownloadStop()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetItem() || !m_manager)
        return;
    const int id = row->GetTaskId();
    // The name is copied before the row goes, because StopDown finds the task by name; the device
    // and channel are passed as 0.
    const QByteArray name = QByteArray::fromStdString(m_manager->View(id).name);
    DropRow(row->GetItem());
    emit signal_showwholeprogress(100);
    // StopDown returns 0 when the stop succeeded.
    if (m_manager->StopDown(0, 0, name.constData()) == 0)
        Notify("K4712_Success", "K3588_StopDownloadSuccess", 0);
    else
        Notify("K4711_Fail", "K3589_StopDownloadFail", 1);
    // The task leaves the list; the next one has started already.
    m_manager->RemoveTaskById(id);
    DrawRows();
    checkIsHaveTask();
}

void DownLoadDialog::slotDelItemAndTask()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetItem())
        return;
    const int id = row->GetTaskId();
    // Read from the row before it is dropped: only a row drawn as done keeps its file.
    const bool written = row->GetState() == DownLoadItemWidget::RowDone;
    DropRow(row->GetItem());
    // A download of it that began meanwhile, even one that ended unseen, is stopped and its file removed: the
    // operator deleted a task not shown as written.
    m_manager->RemoveTaskById(id, written);
    DrawRows();
    checkIsHaveTask();
}

void DownLoadDialog::slotPlayFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    // An empty path means the target names no folder, and nothing plays.
    const QString path = m_manager->FilePath(row->GetTaskId());
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The last three characters are taken as the format, and the name minus its last four as the
    // descriptor's file name; for example "x-59S.mp4" gives "mp4" and "x-59S".
    const QString ext = name.right(3);
    CLxFileDescList list(1);
    auto* desc =
        new CLxFileDesc((QStringLiteral("filer://local/type=rec&format=") + ext + QStringLiteral("&filename=") + path)
                            .toLocal8Bit()
                            .constData());
    desc->SetFileName(name.left(name.size() - 4).toLocal8Bit().constData());
    list.Add(desc);
    LxRecordGetFileDesc(&list);
    LxCPlayer player(nullptr);
    player.m_playerWidget->m_stopLocked = 1;
    player.SetFileList(&list);
    player.Play();
    // Runs modally, so the list and the player stay alive on the stack until the player closes.
    player.exec(INFRA::ShowModal(2));
}

void DownLoadDialog::slotShowFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const QString path = m_manager->FilePath(row->GetTaskId());
    if (!path.isEmpty())
        LxSys::ShowInFileManager(path);
}

void DownLoadDialog::slotOrderUp()
{
    MoveSenderTask(-1);
}

void DownLoadDialog::slotOrderDown()
{
    MoveSenderTask(1);
}

// Finds the task's position in the manager's list, where unshown tasks also count, and moves it
// one step; when MoveTask returns false nothing is redrawn.
void DownLoadDialog::MoveSenderTask(int step)
{
    DownLoadItemWidget* row = SenderRow();
    const DownloadTaskList* list = m_manager->GetTaskList(0, 0);
    if (!row || !list)
        return;
    const int id = row->GetTaskId();
    int at = -1;
    for (int i = 0; i < list->size(); ++i)
        at = list->at(i)->id == id ? i : at;
    if (at < 0 || !m_manager->MoveTask(id, at + step))
        return;
    DrawRows();
    // The selection follows the moved task to its new row.
    SelectTask(id);
}

void DownLoadDialog::SelectTask(int id)
{
    listWidget->clearSelection();
    if (DownLoadItemWidget* row = RowOfTask(id))
        row->GetItem()->setSelected(true);
}

void DownLoadDialog::SlotQuickTop()
{
    DownLoadItemWidget* row = SenderRow();
    const DownloadTaskList* list = m_manager->GetTaskList(0, 0);
    // Only a task in Waiting state can jump the queue.
    if (!row || !list || m_manager->View(row->GetTaskId()).state != Waiting)
        return;
    int running = -1;
    const std::vector<DownloadTaskView> views = m_manager->Views();
    // The loop ends at the first running or started view. Example: with states Done, Running,
    // Waiting, Waiting and the sender at 3, running is 1 and the anchor is the task at 2. The
    // sender then moves to 2, and the anchor, now at 3, is selected.
    for (size_t i = 0; i < views.size() && running < 0; ++i)
        running = views[i].state == Running || views[i].state == Started ? int(i) : -1;
    // Nothing to do when no task runs or the running one is last.
    if (running < 0 || running + 1 >= int(views.size()))
        return;
    const int anchor = views[size_t(running) + 1].id;
    // The sender already comes right after the running task.
    if (anchor == row->GetTaskId())
        return;
    m_manager->MoveTask(row->GetTaskId(), running + 1);
    DrawRows();
    SelectTask(anchor);
}

void DownLoadDialog::SlotClearAll()
{
    if (listWidget->count() == 0)
        return;
    // Rows go first, killing their timers while the tasks still exist, and only then does the
    // manager clear the tasks.
    while (listWidget->count() > 0)
        DropRow(listWidget->item(0));
    // Every task leaves, so every engine download is stopped and closed with it, not only the running one.
    m_manager->ClearTasks();
    checkIsHaveTask();
    emit signal_showwholeprogress(100);
}

void DownLoadDialog::contextMenuEvent(QContextMenuEvent*)
{
    m_menu->exec(QCursor::pos());
}

void DownLoadDialog::MenuTriggered(QAction* action)
{
    if (action && action->data().toString() == QLatin1String("clear"))
        SlotClearAll();
}

void DownLoadDialog::OnDevKeyChanged(uint devid, QString key)
{
    // The device id is cast to int and the key converted to Latin-1.
    m_manager->SetDeviceKey(static_cast<int>(devid), key.toLatin1().toStdString());
}

bool DownLoadDialog::eventFilter(QObject* watched, QEvent* event)
{
    return INFRA::FrameLessDialog::eventFilter(watched, event);
}

void DownLoadDialog::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing the style's widget primitive lets a style sheet background apply to this custom
    // widget.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DownLoadDialog::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
}

void DownLoadDialog::hideEvent(QHideEvent* event)
{
    INFRA::FrameLessDialog::hideEvent(event);
    // Emitted on every hide, after the base class has handled it.
    emit signal_hideDownLoadDialog();
}
