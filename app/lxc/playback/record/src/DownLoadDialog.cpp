#include "DownLoadDialog.h"

#include "CLxFileDescList.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "DownloadRecNaming.h"
#include "LxCPlayer.h"
#include "LxCoreDefs.h"
#include "LxRecord.h"
#include "LxSysShell.h"
#include "NeltaDebug.h"
#include "NotifierManager.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace
{
constexpr int kRowHeight = 70;

// Up and down trade what a task is; the row-position fields stay where they are.
void SwapTasks(DownloadRecTask* a, DownloadRecTask* b)
{
    std::swap(a->deviceId, b->deviceId);
    std::swap(a->channel, b->channel);
    std::swap(a->files, b->files);
    std::swap(a->state, b->state);
    std::swap(a->handle, b->handle);
    std::swap(a->format, b->format);
    std::swap(a->timerId, b->timerId);
    std::swap(a->saveName, b->saveName);
    std::swap(a->nameMode, b->nameMode);
}

void Notify(const char* title, const char* text, int type)
{
    INFRA::NotifierManager::instance()->notify(QObject::tr(title), QObject::tr(text), type, QStringLiteral("#"));
}
} // namespace

DownLoadDialog::DownLoadDialog(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowFlags())
{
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

    setWindowFlags(windowFlags() | Qt::Popup | Qt::NoDropShadowWindowHint);
    SetTitle(QObject::tr("K3581_PlayBackDownload"));
    SetMovementMode(0);
    m_menu = new QMenu;
    m_actClearAll = new QAction(QObject::tr("K6498_ClearAll"), m_menu);
    m_actClearAll->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadDialog::MenuTriggered);
    m_menu->addAction(m_actClearAll);
    m_manager = DownloadRecManager::GetInstance();
    label_noTask->setText(QObject::tr("K3515_NoTask"));
    checkIsHaveTask();
    connect(this, &DownLoadDialog::SignalDeviceKeyChanged, this, &DownLoadDialog::OnDevKeyChanged);
}

DownLoadDialog::~DownLoadDialog()
{
    delete m_menu;
}

bool DownLoadDialog::IsDownloading() const
{
    return m_manager->IsAnyTaskRunning();
}

int DownLoadDialog::GetWholeProgress() const
{
    return DownloadRecManager::WholeProgress(m_manager->GetTaskMap());
}

DownLoadItemWidget* DownLoadDialog::RowAt(int index) const
{
    QListWidgetItem* item = listWidget->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item)) : nullptr;
}

DownLoadItemWidget* DownLoadDialog::SenderRow() const
{
    return qobject_cast<DownLoadItemWidget*>(sender());
}

int DownLoadDialog::IndexOfTimer(int timerId) const
{
    for (int i = 0; i < listWidget->count(); ++i) {
        if (listWidget->item(i)->data(Qt::UserRole).toInt() == timerId)
            return i;
    }
    return -1;
}

void DownLoadDialog::checkIsHaveTask()
{
    const bool any = listWidget->count() > 0;
    listWidget->setVisible(any);
    label_noTask->setVisible(!any);
}

DownLoadItemWidget* DownLoadDialog::MakeRow(long devid, uint chn, const char* target, const char* key, const char* name)
{
    auto* row = new DownLoadItemWidget;
    row->SetDeviceId(static_cast<int>(devid));
    row->SetChannel(static_cast<int>(chn));
    row->SetTarget(target);
    row->SetKey(key);
    row->SetName(name);
    return row;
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
    disconnect(row, nullptr, this, nullptr);
}

void DownLoadDialog::slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey)
{
    DownloadTaskList* list = m_manager->GetTaskList(devid, chn);
    if (list) {
        for (int i = 0; i < list->size(); ++i) {
            DownloadRecTask* task = list->at(i);
            if (task->state != Queued && task->state != Started)
                continue;
            DownLoadItemWidget* row = MakeRow(devid, chn, strDst, szKey, task->saveName.c_str());
            if (task->state == Started) {
                row->SetState(1);
                task->state = Running;
            } else {
                row->SetState(0);
                task->state = Waiting;
                row->UpdateSpeedText(0, 0, 0, 0);
            }
            const bool order = i > 0 && list->at(i - 1)->state != Running && task->state != Running;
            row->SetOrderButtonsVisible(order);
            task->orderButtons = order;
            auto* item = new QListWidgetItem(listWidget);
            item->setSizeHint(QSize(0, kRowHeight));
            listWidget->setItemWidget(item, row);
            row->SetItem(item);
            row->SetTitle(QString::fromLocal8Bit(task->saveName.c_str()));
            ConnectRow(row);
            const int timerId = startTimer(m_tickMs, Qt::CoarseTimer);
            item->setData(Qt::UserRole, timerId);
            task->timerId = timerId;
            m_stallCounters[timerId] = StallCounter();
        }
    }
    checkIsHaveTask();
}

void DownLoadDialog::timerEvent(QTimerEvent* event)
{
    if (!event || listWidget->count() == 0)
        return;
    const int index = IndexOfTimer(event->timerId());
    if (index < 0)
        return;
    DownLoadItemWidget* row = RowAt(index);
    if (!row || row->GetState() != 1)
        return;
    DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    if (task && !task->handle) {
        // The engine refused this task when it was started: nothing runs, so the queue moves on.
        row->SetState(2);
        task->state = Failed;
        Notify("K4711_Fail", "K3522_MsgDownloadFileErr", 1);
        StartWaitingRow(index + 1);
        return;
    }
    unsigned flags = 0;
    int percent = 0;
    unsigned bitrate = 0;
    uint64_t done = 0, total = 0, left = 0;
    const int result = m_manager->GetProgress(row->GetDeviceId(), row->GetChannel(), &flags, &percent, &bitrate, &done,
                                              &total, &left, row->GetName());
    const int format = m_manager->GetTaskFormat(row->GetDeviceId(), row->GetChannel(), row->GetName());
    const bool ended = (flags & LXDOWNLOAD_FINISHED) != 0;
    if (result != 0 && !ended) {
        emit signal_showwholeprogress(100);
        return;
    }
    emit signal_showwholeprogress(GetWholeProgress());
    row->SetProgress(percent);
    if (format == 4)
        row->UpdateSpeedText(static_cast<unsigned>(-1), 0, 0, 0);
    else
        row->UpdateSpeedText(bitrate, done, total, left);

    if (ended) {
        row->SetState(2);
        if (m_manager->StopDown(row->GetDeviceId(), row->GetChannel(), row->GetName()) < 0)
            return;
        // Any engine code at the end, positive or negative, means the file was not written.
        if (result != 0) {
            if (DownloadRecTask* failed = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName()))
                failed->state = Failed;
            Notify("K4711_Fail", "K3522_MsgDownloadFileErr", 1);
        }
        StartWaitingRow(index + 1);
        return;
    }

    StallCounter& counter = m_stallCounters[event->timerId()];
    if (counter.sameTicks >= m_stallTicks) {
        RemoveStalledRow(listWidget->item(index), event->timerId());
        return;
    }
    if (percent == counter.lastPercent) {
        ++counter.sameTicks;
    } else {
        counter.lastPercent = percent;
        counter.sameTicks = 0;
    }
}

void DownLoadDialog::StartWaitingRow(int index)
{
    for (int i = index; i < listWidget->count(); ++i) {
        DownLoadItemWidget* next = RowAt(i);
        if (!next || next->GetState() != 0)
            continue;
        NeltaDBG_Printf_f(0x7fff, 1, "DownLoadDialog::timerEvent", "start the next download: %s", next->GetName());
        next->SetState(1);
        HideOrderButtonsAt(i);
        HideOrderButtonsAt(i + 1);
        const int started = m_manager->StartDown(next->GetDeviceId(), next->GetChannel(), next->GetTarget(),
                                                 next->GetKey(), next->GetName());
        if (started == 0)
            return;
        next->SetState(2);
        Notify("K4711_Fail", "K3522_MsgDownloadFileErr", 1);
    }
}

void DownLoadDialog::HideOrderButtonsAt(int index)
{
    DownLoadItemWidget* row = RowAt(index);
    if (!row)
        return;
    row->SetOrderButtonsVisible(false);
    if (DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName()))
        task->orderButtons = false;
}

void DownLoadDialog::DropRow(QListWidgetItem* item)
{
    const int timerId = item->data(Qt::UserRole).toInt();
    killTimer(timerId);
    m_stallCounters.remove(timerId);
    if (auto* row = qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item))) {
        DisconnectRow(row);
        listWidget->removeItemWidget(item);
    }
    delete item;
}

void DownLoadDialog::RemoveStalledRow(QListWidgetItem* item, int)
{
    DownLoadItemWidget* row = qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item));
    const int index = listWidget->row(item);
    const QByteArray name = row ? QByteArray(row->GetName()) : QByteArray();
    const int devid = row ? row->GetDeviceId() : 0;
    const int chn = row ? row->GetChannel() : 0;
    DropRow(item);
    // Stop the task of this row: the first task holding a handle may be another one.
    if (!name.isEmpty())
        m_manager->StopDown(devid, static_cast<unsigned>(chn), name.constData());
    checkIsHaveTask();
    StartWaitingRow(index);
}

void DownLoadDialog::slotDownloadStop()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetItem() || !m_manager)
        return;
    const int index = listWidget->row(row->GetItem());
    const QByteArray name(row->GetName());
    const int devid = row->GetDeviceId();
    const int chn = row->GetChannel();
    DropRow(row->GetItem());
    checkIsHaveTask();
    emit signal_showwholeprogress(100);
    if (m_manager->StopDown(devid, chn, name.constData()) == 0)
        Notify("K4712_Success", "K3588_StopDownloadSuccess", 0);
    else
        Notify("K4711_Fail", "K3589_StopDownloadFail", 1);
    if (m_manager->RemoveTask(devid, chn, name.constData()) < 0)
        return;
    StartWaitingRow(index);
}

void DownLoadDialog::slotDelItemAndTask()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetItem())
        return;
    QListWidgetItem* item = row->GetItem();
    const int index = listWidget->row(item);
    DisconnectRow(row);
    DownloadTaskList* list = m_manager->GetTaskList(row->GetDeviceId(), row->GetChannel());
    if (!list)
        return;
    bool order = true;
    DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    if (task) {
        order = task->orderButtons;
        const int at = list->indexOf(task);
        if (at + 1 < list->size())
            list->at(at + 1)->orderButtons = order;
    }
    if (DownLoadItemWidget* next = RowAt(index + 1))
        next->SetOrderButtonsVisible(order);
    m_manager->RemoveTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    DropRow(item);
    checkIsHaveTask();
}

QString DownLoadDialog::RowFilePath(const DownLoadItemWidget* row) const
{
    const QString folder = DownloadRecNaming::TargetFolder(QByteArray(row->GetTarget()), QByteArray(row->GetName()));
    if (folder.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLocal8Bit(row->GetName())));
}

void DownLoadDialog::slotPlayFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const QString path = RowFilePath(row);
    if (path.isEmpty())
        return;
    const QString name = QString::fromLocal8Bit(row->GetName());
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
    player.exec(INFRA::ShowModal(2));
}

void DownLoadDialog::slotShowFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const QString path = RowFilePath(row);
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

void DownLoadDialog::MoveSenderTask(int step)
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    DownloadTaskList* list = m_manager->GetTaskList(row->GetDeviceId(), row->GetChannel());
    DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    if (!list || !task)
        return;
    const int other = list->indexOf(task) + step;
    if (other < 0 || other >= list->size())
        return;
    const QString name = QString::fromLocal8Bit(row->GetName());
    SwapTasks(task, list->at(other));
    RebuildRows(row, name);
}

void DownLoadDialog::SlotQuickTop()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    DownloadTaskList* list = m_manager->GetTaskList(row->GetDeviceId(), row->GetChannel());
    if (!list)
        return;
    DownloadRecTask* chosen = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    if (!chosen || chosen->state == Running || chosen->state == Done)
        return;
    int running = -1;
    for (int i = 0; i < list->size(); ++i) {
        if (list->at(i)->state == Running) {
            running = i;
            break;
        }
    }
    if (running < 0 || running + 1 >= list->size())
        return;
    DownloadRecTask* anchor = list->at(running + 1);
    if (anchor == chosen)
        return;
    list->removeOne(chosen);
    list->insert(list->indexOf(anchor), chosen);
    chosen->orderButtons = false;
    anchor->orderButtons = true;
    RebuildRows(row, QString::fromLocal8Bit(anchor->saveName.c_str()));
}

void DownLoadDialog::RebuildRows(DownLoadItemWidget* sender, const QString& selectName)
{
    const long devid = sender->GetDeviceId();
    const uint chn = static_cast<uint>(sender->GetChannel());
    const QByteArray target(sender->GetTarget());
    const QByteArray key(sender->GetKey());
    const int scroll = listWidget->verticalScrollBar() ? listWidget->verticalScrollBar()->value() : 0;
    // The sending row dies with the list: let it finish its signal first.
    for (int i = 0; i < listWidget->count(); ++i) {
        if (DownLoadItemWidget* row = RowAt(i)) {
            DisconnectRow(row);
            listWidget->removeItemWidget(listWidget->item(i));
        }
    }
    listWidget->clear();
    DownloadTaskList* list = m_manager->GetTaskList(devid, chn);
    if (list) {
        for (DownloadRecTask* task : *list) {
            if (!task)
                break;
            DownLoadItemWidget* row = MakeRow(devid, chn, target.constData(), key.constData(), task->saveName.c_str());
            row->SetState(task->state == Running ? 1 : (task->state == Done || task->state == Failed ? 2 : 0));
            row->SetOrderButtonsVisible(task->orderButtons);
            if (task->state != Running)
                row->UpdateSpeedText(0, 0, 0, 0);
            auto* item = new QListWidgetItem(listWidget);
            item->setSizeHint(QSize(0, kRowHeight));
            listWidget->setItemWidget(item, row);
            row->SetItem(item);
            row->SetTitle(QString::fromLocal8Bit(task->saveName.c_str()));
            ConnectRow(row);
            item->setData(Qt::UserRole, task->timerId);
            m_stallCounters[task->timerId] = StallCounter();
            if (QString::fromLocal8Bit(task->saveName.c_str()) == selectName)
                item->setSelected(true);
        }
    }
    if (listWidget->verticalScrollBar())
        listWidget->verticalScrollBar()->setValue(scroll);
    checkIsHaveTask();
}

void DownLoadDialog::SlotClearAll()
{
    if (listWidget->count() == 0 || !RowAt(0))
        return;
    DownloadTaskList* list = m_manager->GetTaskList(RowAt(0)->GetDeviceId(), RowAt(0)->GetChannel());
    if (!list)
        return;
    for (int i = 0; i < listWidget->count(); ++i) {
        const int timerId = listWidget->item(i)->data(Qt::UserRole).toInt();
        killTimer(timerId);
        if (DownLoadItemWidget* row = RowAt(i)) {
            DisconnectRow(row);
            listWidget->removeItemWidget(listWidget->item(i));
        }
    }
    m_stallCounters.clear();
    listWidget->clear();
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
    for (int i = 0; i < listWidget->count(); ++i) {
        DownLoadItemWidget* row = RowAt(i);
        if (row && static_cast<uint>(row->GetDeviceId()) == devid) {
            row->SetKey(key.toLatin1().constData());
            return;
        }
    }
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
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DownLoadDialog::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
}

void DownLoadDialog::hideEvent(QHideEvent* event)
{
    INFRA::FrameLessDialog::hideEvent(event);
    emit signal_hideDownLoadDialog();
}
