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
    std::swap(a->target, b->target);
    std::swap(a->key, b->key);
}

// A row draws its task's state: waiting, running, or ended.
int RowStateOf(int32_t taskState)
{
    switch (taskState) {
    case Running:
    case Started:
        return 1;
    case Done:
    case Failed:
        return 2;
    default:
        return 0;
    }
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
    // The next task starts as soon as a download ends, not at the row's next tick.
    m_manager->SetEndListener(this, [this](const std::string& name) { TickRow(RowNamed(name)); });
}

DownLoadDialog::~DownLoadDialog()
{
    m_manager->ClearEndListener(this);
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

DownLoadItemWidget* DownLoadDialog::RowNamed(const std::string& name) const
{
    for (int i = 0; i < listWidget->count(); ++i) {
        DownLoadItemWidget* row = RowAt(i);
        if (row && name == row->GetName())
            return row;
    }
    return nullptr;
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
            task->target = strDst ? strDst : "";
            task->key = szKey ? szKey : "";
            task->state = task->state == Started ? Running : Waiting;
            row->SetState(RowStateOf(task->state));
            if (task->state == Waiting)
                row->UpdateSpeedText(0, 0, 0, 0);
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
            task->lastPercent = 0;
            task->sameTicks = 0;
        }
    }
    checkIsHaveTask();
    // The tasks now waiting have somewhere to go: the one after the running one can be opened ahead.
    m_manager->PrepareNext();
}

void DownLoadDialog::timerEvent(QTimerEvent* event)
{
    if (!event || listWidget->count() == 0)
        return;
    TickRow(RowAt(IndexOfTimer(event->timerId())));
}

void DownLoadDialog::TickRow(DownLoadItemWidget* row)
{
    if (!row)
        return;
    const DownloadTickReport report = m_manager->Tick(row->GetName(), m_stallTicks);
    const DownloadTickVerdict& verdict = report.verdict;
    switch (verdict.outcome) {
    case DownloadTickVerdict::NoReading:
        if (verdict.state == Running)
            emit signal_showwholeprogress(100);
        return;
    case DownloadTickVerdict::Refused:
        row->SetState(RowStateOf(verdict.state));
        break;
    case DownloadTickVerdict::Progress:
    case DownloadTickVerdict::Ended:
        emit signal_showwholeprogress(GetWholeProgress());
        row->SetProgress(report.percent);
        if (report.format == 4)
            row->UpdateSpeedText(static_cast<unsigned>(-1), 0, 0, 0);
        else
            row->UpdateSpeedText(report.bitrate, report.doneBytes, report.totalBytes, report.secondsLeft);
        row->SetState(RowStateOf(verdict.state));
        break;
    case DownloadTickVerdict::Stalled:
        DropRow(row->GetItem());
        checkIsHaveTask();
        break;
    }
    if (verdict.notifyFailure)
        Notify("K4711_Fail", "K3522_MsgDownloadFileErr", 1);
    DrawStarted(report.started, report.refused);
}

void DownLoadDialog::DrawStarted(const std::vector<std::string>& names, int refused)
{
    for (const std::string& name : names) {
        DownLoadItemWidget* row = RowNamed(name);
        DownloadRecTask* task = m_manager->FindTask(0, 0, name.c_str());
        if (!row || !task)
            continue;
        row->SetState(RowStateOf(task->state));
        DrawOrderButtonsAt(listWidget->row(row->GetItem()));
        DrawOrderButtonsAt(listWidget->row(row->GetItem()) + 1);
    }
    for (int i = 0; i < refused; ++i)
        Notify("K4711_Fail", "K3522_MsgDownloadFileErr", 1);
}

void DownLoadDialog::DrawOrderButtonsAt(int index)
{
    DownLoadItemWidget* row = RowAt(index);
    if (!row)
        return;
    const DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName());
    row->SetOrderButtonsVisible(task && task->orderButtons);
}

void DownLoadDialog::DropRow(QListWidgetItem* item)
{
    const int timerId = item->data(Qt::UserRole).toInt();
    killTimer(timerId);
    if (auto* row = qobject_cast<DownLoadItemWidget*>(listWidget->itemWidget(item))) {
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
    const QByteArray name(row->GetName());
    const int devid = row->GetDeviceId();
    const int chn = row->GetChannel();
    // The task leaves the list: the next one to start is the one now behind it.
    DownloadTaskList* list = m_manager->GetTaskList(devid, chn);
    DownloadRecTask* task = m_manager->FindTask(devid, chn, name.constData());
    const int from = list && task ? list->indexOf(task) : 0;
    DropRow(row->GetItem());
    checkIsHaveTask();
    emit signal_showwholeprogress(100);
    if (m_manager->StopDown(devid, chn, name.constData()) == 0)
        Notify("K4712_Success", "K3588_StopDownloadSuccess", 0);
    else
        Notify("K4711_Fail", "K3589_StopDownloadFail", 1);
    if (m_manager->RemoveTask(devid, chn, name.constData()) < 0)
        return;
    std::vector<std::string> started;
    const int refused = m_manager->StartNextWaiting(from, &started);
    DrawStarted(started, refused);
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
    m_manager->PrepareNext();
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
            task->target = target.toStdString();
            task->key = key.toStdString();
            row->SetState(RowStateOf(task->state));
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
            task->lastPercent = 0;
            task->sameTicks = 0;
            if (QString::fromLocal8Bit(task->saveName.c_str()) == selectName)
                item->setSelected(true);
        }
    }
    if (listWidget->verticalScrollBar())
        listWidget->verticalScrollBar()->setValue(scroll);
    checkIsHaveTask();
    m_manager->PrepareNext();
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
            if (DownloadRecTask* task = m_manager->FindTask(row->GetDeviceId(), row->GetChannel(), row->GetName()))
                task->key = key.toLatin1().toStdString();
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
