#include "Applicatioin.h"
#include "AutoPushButton.h"
#include "DalixTableClicks.h"
#include "DownLoadDialog.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "DownloadRecNaming.h"
#include "LxCClient.h"
#include "LxCPlayer.h"
#include "NotifierManager.h"
#include "RecordTestDisks.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kDevice = 1;

DownLoadItemWidget* Row(DownLoadDialog& dialog, int index)
{
    QListWidgetItem* item = dialog.listWidget->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(dialog.listWidget->itemWidget(item)) : nullptr;
}

QString NameOf(int id)
{
    return QString::fromStdString(DownloadRecManager::GetInstance()->View(id).name);
}

QString RowName(DownLoadDialog& dialog, int index)
{
    return NameOf(Row(dialog, index)->GetTaskId());
}

QStringList RowNames(DownLoadDialog& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.listWidget->count(); ++i)
        names << RowName(dialog, i);
    return names;
}

QStringList TaskNames()
{
    QStringList names;
    if (const DownloadTaskList* list = DownloadRecManager::GetInstance()->GetTaskList(0, 0))
        for (const DownloadRecTask* task : *list)
            names << QString::fromStdString(task->saveName);
    return names;
}

DownloadTaskView ViewOf(const QString& name)
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const DownloadRecTask* task = manager->FindTask(0, 0, name.toLocal8Bit().constData());
    return task ? manager->View(task->id) : DownloadTaskView();
}

int StateOf(const QString& name)
{
    return ViewOf(name).state;
}

// The first bytes of a file.
QByteArray HeadOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends the wait of whoever reads the pipe at path, once `when` holds: each open for writing that meets a reader
// hands it an end of file at once. A reader of a pipe nobody writes to is a source that sends nothing.
class PipeCloser
{
public:
    PipeCloser(const QString& path, std::function<bool()> when)
        : m_path(QFile::encodeName(path)), m_when(std::move(when)), m_thread([this] { Run(); })
    {
    }
    ~PipeCloser()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run()
    {
        while (!m_stop) {
            if (m_when()) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    QByteArray m_path;
    std::function<bool()> m_when;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Waits without handling any event, as a window busy elsewhere would, until the condition holds.
template <class Condition> bool WaitBusy(Condition condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(1);
    return condition();
}
} // namespace

class TestDownloadQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void runsTheQueueOneTaskAtATime();
    void nextTaskStartsWhileTheWindowIsBusy();
    void numbersNamesUniquelyAfterDeletions();
    void cancelStopsOnlyItsTaskAndStartsTheNext();
    void reordersAndQuickTops();
    void stalledTaskFailsAndStaysFailed();
    void reorderKeepsEachTasksFormatAndKey();
    void deleteAsThePreviousEndsLeavesNoFile_data();
    void deleteAsThePreviousEndsLeavesNoFile();
    void leftoverPartsGoAtTheNextStart();
    void keptEmptyFileIsToldAtTheNextStart();
    void refusedTaskIsSkipped();
    void deletingAWaitingRowHandsOnItsOrderButtons();
    void doneRowPlaysAndShowsItsFolder();
    void titleBarStillDragsTheQueue();
    void keyChangeReachesTheDevicesFirstRow();
    void downloadKeepsAFileOfThatName_data();
    void downloadKeepsAFileOfThatName();
    void taskFormatDecidesNameAndContent_data();
    void taskFormatDecidesNameAndContent();
    void writingDownloadIsNeverStalled();

private:
    // Queues a task that runs for a while: the first second of a recording, many times over. Downloads end on the
    // engine's thread, so a task a case acts on while it runs must outlast the case's next steps by far.
    void AddLongTask(int format = 3, int count = 400);
    // Queues a task whose source sends nothing: a pipe nobody writes to, let go once the task has failed or the
    // case ends.
    void AddSilentTask();
    // Queues one task per index and starts the first, as the configuration page does.
    QByteArray QueueAndStart(const QList<unsigned>& indexes, int format = 3);

    RecordTestDisks m_disks;
    LxCDeviceDirectory m_directory;
    QString m_out;
    // The manager's clock in milliseconds, moved by the cases.
    std::atomic<uint64_t> m_now{1000000};
    std::atomic<bool> m_ending{false};
    std::unique_ptr<PipeCloser> m_silent;
};

void TestDownloadQueue::initTestCase()
{
    QVERIFY(m_disks.Create());
    LxCDirectoryEntry device;
    device.id = kDevice;
    device.guid = "12:34:56";
    device.address = "127.0.0.1";
    QCOMPARE(m_directory.Add(device), 0);
    INFRA::Applicatioin::GetApp()->SetClientHandle(&m_directory);
    m_out = m_disks.Path("out");
    DownloadRecManager::GetInstance()->SetClock([this] { return m_now.load(); });
}

void TestDownloadQueue::cleanup()
{
    m_ending = true;
    DownloadRecManager::GetInstance()->ClearTasks();
    m_silent.reset();
    m_ending = false;
    QCOMPARE(DownloadRecManager::GetInstance()->OpenHandleCount(), 0);
    QCOMPARE(DownloadRecManager::GetInstance()->PreparedTask(), std::string());
    INFRA::NotifierManager::instance()->ClearHistory();
}

QByteArray TestDownloadQueue::QueueAndStart(const QList<unsigned>& indexes, int format)
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    for (unsigned index : indexes) {
        CLxFileDescList* list = RecordTestDisks::One(m_disks.Found(), index);
        manager->AddTask(list, kDevice, 0, format, 0);
        delete list;
    }
    const QByteArray target = DownloadRecNaming::DownloadTarget(format, m_out);
    manager->StartDown(0, 0, target.constData(), "", "");
    return target;
}

void TestDownloadQueue::AddLongTask(int format, int count)
{
    CLxFileDescList pieces(1);
    for (int i = 0; i < count; ++i) {
        auto* piece = new CLxFileDesc(*m_disks.Found().GetAt(0));
        CLxTime end;
        end.FromEpochMS(piece->GetTimeS().ToEpochMS() + 1000);
        piece->SetTimeE(end);
        pieces.Add(piece);
    }
    QCOMPARE(DownloadRecManager::GetInstance()->AddTask(&pieces, kDevice, 0, format, 0), 0);
}

void TestDownloadQueue::AddSilentTask()
{
    const QString pipe = m_disks.Path("silent-%1").arg(QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    CLxFileDescList list(1);
    auto* desc = new CLxFileDesc(*m_disks.Found().GetAt(0));
    desc->SetURI(("filer://local/type=rec&format=orv&filename=" + pipe).toLocal8Bit());
    // Hours after the recordings, so that its name is no other task's.
    CLxTime start = desc->GetTimeS(), end = desc->GetTimeE();
    start.Add(12 * 3600 * 1000);
    end.Add(12 * 3600 * 1000);
    desc->SetTimeS(start);
    desc->SetTimeE(end);
    list.Add(desc);
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    QCOMPARE(manager->AddTask(&list, kDevice, 0, 3, 0), 0);
    const int id = manager->Views().back().id;
    m_silent = std::make_unique<PipeCloser>(
        pipe, [this, id] { return m_ending || DownloadRecManager::GetInstance()->View(id).state == Failed; });
}

void TestDownloadQueue::runsTheQueueOneTaskAtATime()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QByteArray target = QueueAndStart({0, 1});
    // The page started the first; the second waits in the queue.
    const QStringList names = TaskNames();
    QVERIFY(StateOf(names[0]) == Started || StateOf(names[0]) == Done);
    QCOMPARE(StateOf(names[1]), int(Queued));
    QCOMPARE(manager->OpenHandleCount(), 1);

    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    int mostRunning = 0;
    connect(&dialog, &DownLoadDialog::signal_showwholeprogress, this, [&] {
        int running = 0;
        for (const DownloadTaskView& view : manager->Views())
            running += view.state == Running || view.state == Started ? 1 : 0;
        mostRunning = qMax(mostRunning, running);
    });
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 2);
    QVERIFY(dialog.listWidget->isVisibleTo(&dialog));
    QCOMPARE(RowNames(dialog), names);
    QVERIFY(Row(dialog, 0)->GetState() == 1 || Row(dialog, 0)->GetState() == 2);
    // A second call adds no row twice.
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 0)->GetState() == 2 && Row(dialog, 1)->GetState() == 2, 60000);
    QVERIFY(mostRunning <= 1);
    // Ended downloads are closed on the GUI thread once it hears of them.
    QTRY_COMPARE(manager->OpenHandleCount(), 0);
    QCOMPARE(dialog.GetWholeProgress(), 100);
    for (int i = 0; i < 2; ++i) {
        const CLxFileDesc* source = m_disks.Found().GetAt(static_cast<unsigned>(i));
        const QString name = RowName(dialog, i);
        QVERIFY2(name.startsWith("12-34-56-") && name.endsWith(".mp4"), qPrintable(name));
        QCOMPARE(StateOf(name), int(Done));
        const qint64 span = CLxTime::GetTimeSpan(source->GetTimeE(), source->GetTimeS());
        const qint64 played = RecordTestDisks::PlayableMs(m_out + "/" + name, "mp4");
        QVERIFY2(qAbs(played - span) <= 1500, qPrintable(QString("%1 against %2 ms").arg(played).arg(span)));
    }
}

// The queue used to move on only when the window had heard of the end: a busy window held every download up.
void TestDownloadQueue::nextTaskStartsWhileTheWindowIsBusy()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    // A long first task; a folder of this case's own.
    AddLongTask();
    for (unsigned index : {1u, 2u}) {
        CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), index);
        QCOMPARE(manager->AddTask(one, kDevice, 0, 3, 0), 0);
        delete one;
    }
    const QString out = m_disks.Path("ahead");
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    // Nothing runs, so showing the queue starts its first task, and the second is opened ahead in the same call.
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    QCOMPARE(StateOf(names[0]), int(Running));
    QCOMPARE(QString::fromStdString(manager->PreparedTask()), names[1]);

    // No event is handled here: only the engine can have started the second and third downloads.
    QVERIFY(WaitBusy([&] { return QFile::exists(out + "/" + names[2]); }));
    // Still without events: a wait that handles them lets the window hear of the ends, sooner or later by the load.
    for (const QString& name : names) {
        QVERIFY(QFile::exists(out + "/" + name));
        QVERIFY(WaitBusy([&] { return StateOf(name) == int(Done); }));
    }
    QCOMPARE(Row(dialog, 1)->GetState(), 0);
    QCOMPARE(Row(dialog, 2)->GetState(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 2)->GetState() == 2, 60000);
    QCOMPARE(RowNames(dialog), names);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(StateOf(names[i]), int(Done));
    for (int i = 1; i < 3; ++i) {
        const CLxFileDesc* source = m_disks.Found().GetAt(static_cast<unsigned>(i));
        const qint64 span = CLxTime::GetTimeSpan(source->GetTimeE(), source->GetTimeS());
        const qint64 played = RecordTestDisks::PlayableMs(out + "/" + names[i], "mp4");
        QVERIFY2(qAbs(played - span) <= 1500, qPrintable(QString("%1 against %2 ms").arg(played).arg(span)));
    }
    QCOMPARE(manager->OpenHandleCount(), 0);
    QCOMPARE(manager->PreparedTask(), std::string());
}

void TestDownloadQueue::numbersNamesUniquelyAfterDeletions()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    CLxFileDescList* list = RecordTestDisks::One(m_disks.Found(), 0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(manager->AddTask(list, kDevice, 0, 3, 0), 0);
    const QStringList names = TaskNames();
    QCOMPARE(names.size(), 3);
    const QString x = names[0];
    QCOMPARE(names[1], DownloadRecNaming::NumberedName(x, 1));
    QCOMPARE(names[2], DownloadRecNaming::NumberedName(x, 2));
    QCOMPARE(manager->RemoveTask(0, 0, names[1].toLocal8Bit().constData()), 0);
    QCOMPARE(manager->AddTask(list, kDevice, 0, 3, 0), 0);
    QCOMPARE(manager->AddTask(list, kDevice, 0, 3, 0), 0);
    const QStringList after = TaskNames();
    QCOMPARE(after.size(), 4);
    QCOMPARE(QSet<QString>(after.begin(), after.end()).size(), 4);
    QVERIFY(after.contains(DownloadRecNaming::NumberedName(x, 3)));
    // Name mode 1 leaves numbering to nobody: every task keeps the rule's name.
    manager->ClearTasks();
    QCOMPARE(manager->AddTask(list, kDevice, 0, 3, 1), 0);
    QCOMPARE(manager->AddTask(list, kDevice, 0, 3, 1), 0);
    QCOMPARE(TaskNames(), QStringList({x, x}));
    QVERIFY(!manager->FindTask(0, 0, "no such name"));
    QCOMPARE(manager->AddTask(nullptr, kDevice, 0, 3, 0), -1);
    CLxFileDescList empty(1);
    QCOMPARE(manager->AddTask(&empty, kDevice, 0, 3, 0), -1);
    QCOMPARE(TaskNames().size(), 2);
    QCOMPARE(manager->StartDown(0, 0, "filew://local/type=rec", "", "no such name"), -1);
    delete list;
}

void TestDownloadQueue::cancelStopsOnlyItsTaskAndStartsTheNext()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    // A long first task, so it is still running when cancelled.
    AddLongTask();
    const QByteArray target = QueueAndStart({1, 2});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 3);
    const QString second = RowName(dialog, 1);
    const QString first = RowName(dialog, 0);
    const QString third = RowName(dialog, 2);
    QVERIFY(ViewOf(first).open);

    QTest::mouseClick(Row(dialog, 0)->ui->pushButton_cancel, Qt::LeftButton);
    QCOMPARE(dialog.listWidget->count(), 2);
    // Stopped before its end: the engine leaves no file of it behind.
    QVERIFY(!QFile::exists(m_out + "/" + first) && !QFile::exists(m_out + "/" + first + ".part"));
    QVERIFY(!manager->FindTask(0, 0, first.toLocal8Bit().constData()));
    QCOMPARE(RowNames(dialog), QStringList({second, third}));
    // The queue moved on at once; the short tasks behind may have ended already.
    QVERIFY(Row(dialog, 0)->GetState() == 1 || Row(dialog, 0)->GetState() == 2);
    QVERIFY(StateOf(second) == Running || StateOf(second) == Done);
    QVERIFY(StateOf(third) != Failed);
    QCOMPARE(TaskNames().size(), 2);
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QString("K3588_StopDownloadSuccess"));

    // Clearing through a row's menu stops and closes what runs and empties the queue.
    QSignalSpy progress(&dialog, &DownLoadDialog::signal_showwholeprogress);
    QAction clear;
    clear.setData("clear");
    Row(dialog, 1)->OnMenuTriggered(&clear);
    QCOMPARE(dialog.listWidget->count(), 0);
    QVERIFY(dialog.label_noTask->isVisibleTo(&dialog));
    QVERIFY(!manager->GetTaskList(0, 0));
    QCOMPARE(manager->OpenHandleCount(), 0);
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void TestDownloadQueue::reordersAndQuickTops()
{
    AddLongTask();
    const QByteArray target = QueueAndStart({1, 2, 3});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    QCOMPARE(names.size(), 4);
    QVERIFY(Row(dialog, 0)->ui->m_btnOrderUp->isHidden());
    QVERIFY(Row(dialog, 1)->ui->m_btnOrderUp->isHidden()); // behind the running task
    QVERIFY(!Row(dialog, 2)->ui->m_btnOrderUp->isHidden());
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    QCOMPARE(QString::fromStdString(manager->PreparedTask()), names[1]);

    QTest::mouseClick(Row(dialog, 3)->ui->m_btnOrderUp, Qt::LeftButton);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[1], names[3], names[2]}));
    QCOMPARE(TaskNames(), RowNames(dialog));
    QTest::mouseClick(Row(dialog, 3)->ui->m_btnOrderDown, Qt::LeftButton); // the last row stays
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[1], names[3], names[2]}));

    QAction top;
    top.setData("quicktop");
    Row(dialog, 3)->OnMenuTriggered(&top);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[2], names[1], names[3]}));
    QCOMPARE(TaskNames(), RowNames(dialog));
    // What the engine starts next is the task now behind the running one.
    QCOMPARE(QString::fromStdString(manager->PreparedTask()), names[2]);
    QCOMPARE(Row(dialog, 0)->GetState(), 1);
    QVERIFY(dialog.listWidget->item(2)->isSelected());
    // Quick top on the task right after the running one changes nothing.
    Row(dialog, 1)->OnMenuTriggered(&top);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[2], names[1], names[3]}));
    // The running download and the one opened ahead; nothing else is open.
    QCOMPARE(DownloadRecManager::GetInstance()->OpenHandleCount(), 2);
}

// A stalled download used to end as done: its row vanished, a reorder drew it again with Play for a file that
// was not there, and the whole progress counted it.
void TestDownloadQueue::stalledTaskFailsAndStaysFailed()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    AddSilentTask();
    const QByteArray target = QueueAndStart({0, 1, 2});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    QCOMPARE(names.size(), 4);
    QTimerEvent tick(dialog.listWidget->item(0)->data(Qt::UserRole).toInt());
    // Its source sends nothing: a minute without a byte stalls it, and not a millisecond less (the default of the
    // settings, on the test's clock).
    QCoreApplication::sendEvent(&dialog, &tick);
    m_now += 59999;
    QCoreApplication::sendEvent(&dialog, &tick);
    QCOMPARE(StateOf(names[0]), int(Running));
    QCOMPARE(Row(dialog, 0)->GetState(), 1);
    m_now += 1;
    QCoreApplication::sendEvent(&dialog, &tick);

    auto failedRowShown = [&dialog](int index) {
        DownLoadItemWidget* row = Row(dialog, index);
        return row->GetState() == 3 && row->ui->label_speed->text() == "K3591_DownloadStalled" &&
               row->ui->m_btnPlay->isHidden() && row->ui->m_btnShowFile->isHidden() &&
               row->ui->pushButton_cancel->isHidden() && !row->ui->pushButton_deltask->isHidden();
    };
    QCOMPARE(RowNames(dialog), names);
    QCOMPARE(StateOf(names[0]), int(Failed));
    QVERIFY(failedRowShown(0));
    QCOMPARE(INFRA::NotifierManager::instance()->History().size(), 1);
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QString("K3591_DownloadStalled"));
    QVERIFY(!QFile::exists(m_out + "/" + names[0]) && !QFile::exists(m_out + "/" + names[0] + ".part"));
    QVERIFY(!ViewOf(names[0]).open);
    QVERIFY(StateOf(names[1]) == Running || StateOf(names[1]) == Done);
    // Counted as neither done nor to do.
    const DownloadRecTask* stalled = manager->FindTask(0, 0, names[0].toLocal8Bit().constData());
    TaskMap without;
    for (const DownloadRecTask* task : *manager->GetTaskList(0, 0))
        if (task != stalled)
            without[1][1].append(const_cast<DownloadRecTask*>(task));
    QCOMPARE(dialog.GetWholeProgress(), DownloadRecManager::WholeProgress(without));

    // Reordering the rows behind it leaves it failed, on its own row, and says nothing again.
    QTest::mouseClick(Row(dialog, 3)->ui->m_btnOrderUp, Qt::LeftButton);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[1], names[3], names[2]}));
    QCOMPARE(StateOf(names[0]), int(Failed));
    QVERIFY(failedRowShown(0));
    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 3)->GetState() == 2, 60000);
    QVERIFY(failedRowShown(0));
    QCOMPARE(INFRA::NotifierManager::instance()->History().size(), 1);
    QVERIFY(!QFile::exists(m_out + "/" + names[0]));
    // A tick for a timer no task holds changes nothing.
    QTimerEvent stray(123456);
    QCoreApplication::sendEvent(&dialog, &stray);
    QCOMPARE(dialog.listWidget->count(), 4);
}

// Moving a row used to hand every task the moved row's target, and with it its format and key.
void TestDownloadQueue::reorderKeepsEachTasksFormatAndKey()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QString out = m_disks.Path("formats");
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    // As the page queues them: a long mp4 first, then an avi and an mp4, each shown with its own target and key.
    const int formats[] = {3, 2, 3};
    const char* keys[] = {"k1", "k2", "k3"};
    for (int i = 0; i < 3; ++i) {
        if (i == 0) {
            AddLongTask(formats[i]);
        } else {
            CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), unsigned(i));
            QCOMPARE(manager->AddTask(one, kDevice, 0, formats[i], 0), 0);
            delete one;
        }
        const QByteArray target = DownloadRecNaming::DownloadTarget(formats[i], out);
        if (i == 0)
            QCOMPARE(manager->StartDown(0, 0, target.constData(), keys[i], ""), 0);
        dialog.slotDownloadStar(0, 0, target.constData(), keys[i]);
    }
    const QStringList names = RowNames(dialog);
    QVERIFY(names[1].endsWith(".avi"));
    QTest::mouseClick(Row(dialog, 2)->ui->m_btnOrderUp, Qt::LeftButton);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[2], names[1]}));
    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 1)->GetState() == 2 && Row(dialog, 2)->GetState() == 2, 60000);

    const QString extensions[] = {"mp4", "avi", "mp4"};
    for (int i = 1; i < 3; ++i) {
        const QString path = out + "/" + names[i];
        const QByteArray head = HeadOf(path);
        if (extensions[i] == "avi")
            QVERIFY2(head.startsWith("RIFF") && head.mid(8, 4) == "AVI ", head.toHex().constData());
        else
            QVERIFY2(head.mid(4, 4) == "ftyp", head.toHex().constData());
        const CLxFileDesc* source = m_disks.Found().GetAt(static_cast<unsigned>(i));
        const qint64 span = CLxTime::GetTimeSpan(source->GetTimeE(), source->GetTimeS());
        const qint64 played = RecordTestDisks::PlayableMs(path, extensions[i]);
        QVERIFY2(qAbs(played - span) <= 1500, qPrintable(QString("%1 against %2 ms").arg(played).arg(span)));
    }
    for (int i = 0; i < 3; ++i) {
        const DownloadRecTask* task = manager->FindTask(0, 0, names[i].toLocal8Bit().constData());
        QCOMPARE(task->format, formats[i]);
        QCOMPARE(QString::fromStdString(task->key), QString(keys[i]));
        QCOMPARE(DownloadRecNaming::TargetFolder(QByteArray::fromStdString(task->target), QByteArray()), out);
        QVERIFY(QByteArray::fromStdString(task->target).contains("format=" + extensions[i].toLatin1()));
    }
}

void TestDownloadQueue::deleteAsThePreviousEndsLeavesNoFile_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("while the engine writes it") << false;
    QTest::newRow("once the engine has written it") << true;
}

// A waiting task deleted just as the one before it ended was still written: the engine had started it already.
void TestDownloadQueue::deleteAsThePreviousEndsLeavesNoFile()
{
    QFETCH(bool, written);
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QString out = m_disks.Path(written ? "deleted-written" : "deleted-writing");
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    AddLongTask();
    CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), 1);
    QCOMPARE(manager->AddTask(one, kDevice, 0, 3, 0, target.constData(), ""), 0);
    delete one;
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    QCOMPARE(Row(dialog, 1)->GetState(), 0);
    // The window is busy: the engine ends the first download and starts the second on its own.
    QVERIFY(WaitBusy([&] { return written ? QFile::exists(out + "/" + names[1]) : StateOf(names[1]) != Waiting; }));
    QCOMPARE(Row(dialog, 1)->GetState(), 0);
    QTest::mouseClick(Row(dialog, 1)->ui->pushButton_deltask, Qt::LeftButton);
    QCOMPARE(RowNames(dialog), QStringList({names[0]}));
    QCOMPARE(TaskNames(), QStringList({names[0]}));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({names[0]}));
    QCOMPARE(manager->PreparedTask(), std::string());
    QTRY_COMPARE_WITH_TIMEOUT(manager->OpenHandleCount(), 0, 30000);
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({names[0]}));
}

// A killed queue left its unfinished files for good.
void TestDownloadQueue::leftoverPartsGoAtTheNextStart()
{
    const QString out = m_disks.Path("leftovers");
    QVERIFY(QDir().mkpath(out));
    const QString leftover = "12-34-56-1-1-20210701-080000-2M.mp4.part";
    const QStringList others = {"12-34-56-1-1-20210701-070000-2M.mp4", "holiday.mp4.part", "notes.txt",
                                "12-34-56-1-1-20210701-060000-2M.avi.part.txt"};
    for (const QString& name : others + QStringList({leftover})) {
        QFile file(out + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // One a download of another running queue writes: its writer holds its lock.
    const QString busy = "12-34-56-1-1-20210701-090000-2M.avi.part";
    QFile busyFile(out + "/" + busy);
    QVERIFY(busyFile.open(QIODevice::WriteOnly));
    QCOMPARE(flock(busyFile.handle(), LOCK_EX | LOCK_NB), 0);

    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), 0);
    QCOMPARE(DownloadRecManager::GetInstance()->AddTask(one, kDevice, 0, 3, 0), 0);
    delete one;
    QCOMPARE(DownloadRecManager::GetInstance()->StartDown(0, 0, target.constData(), "", ""), 0);
    QVERIFY(!QFile::exists(out + "/" + leftover));
    for (const QString& name : others + QStringList({busy}))
        QVERIFY2(QFile::exists(out + "/" + name), qPrintable(name));
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QTRY_COMPARE_WITH_TIMEOUT(Row(dialog, 0)->GetState(), 2, 30000);
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), others.size() + 2);
}

// Regression: the empty file a queue killed while claiming a name left was only logged. It stays, and the operator is
// told which file it is and what to do.
void TestDownloadQueue::keptEmptyFileIsToldAtTheNextStart()
{
    const QString out = m_disks.Path("kept");
    QVERIFY(QDir().mkpath(out));
    const auto write = [&out](const QString& name, const QByteArray& bytes) {
        QFile file(out + "/" + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write("c.mp4.part", "finished"));
    QVERIFY(write("c.mp4", ""));
    QVERIFY(write("c.mp4.part.placing", QByteArray("nelta-place 1\0c.mp4\0c.mp4\0claim\0\0", 33)));
    INFRA::NotifierManager::instance()->ClearHistory();

    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), 0);
    QCOMPARE(DownloadRecManager::GetInstance()->AddTask(one, kDevice, 0, 3, 0, target.constData(), ""), 0);
    delete one;
    const QString told = QObject::tr("K7106_KeptEmptyFile")
                             .arg(QChar(0x2066) + QDir::toNativeSeparators(out + "/c.mp4") + QChar(0x2069));
    QTRY_VERIFY_WITH_TIMEOUT(!INFRA::NotifierManager::instance()->History().isEmpty(), 10000);
    QCOMPARE(INFRA::NotifierManager::instance()->History().first().text, told);
    QCOMPARE(QFileInfo(out + "/c.mp4").size(), 0);
    QVERIFY(QFile::exists(out + "/c (2).mp4"));
}

void TestDownloadQueue::refusedTaskIsSkipped()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QByteArray target = QueueAndStart({0});
    CLxFileDescList bad(1);
    auto* missing = new CLxFileDesc(*m_disks.Found().GetAt(1));
    missing->SetURI(("filer://local/type=rec&format=mp4&filename=" + m_disks.Path("missing.mp4")).toLocal8Bit());
    bad.Add(missing);
    manager->AddTask(&bad, kDevice, 0, 3, 0);
    CLxFileDescList* good = RecordTestDisks::One(m_disks.Found(), 2);
    manager->AddTask(good, kDevice, 0, 3, 0);
    delete good;
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 2)->GetState() == 2, 60000);
    QCOMPARE(StateOf(RowName(dialog, 1)), int(Failed));
    QCOMPARE(Row(dialog, 1)->GetState(), 3);
    QCOMPARE(Row(dialog, 1)->ui->label_speed->text(), QString("K3592_DownloadRefused"));
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QString("K3592_DownloadRefused"));
    QCOMPARE(StateOf(RowName(dialog, 2)), int(Done));
    QVERIFY(QFile::exists(m_out + "/" + RowName(dialog, 2)));
    QTRY_COMPARE(manager->OpenHandleCount(), 0);
}

void TestDownloadQueue::deletingAWaitingRowHandsOnItsOrderButtons()
{
    AddLongTask();
    const QByteArray target = QueueAndStart({1, 2, 3});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    QVERIFY(Row(dialog, 1)->ui->pushButton_deltask->isVisibleTo(Row(dialog, 1)));
    QVERIFY(Row(dialog, 0)->ui->pushButton_deltask->isHidden()); // a running row is cancelled, not deleted
    // The row right behind the running one has no order buttons; deleting it gives its place's to the next.
    QTest::mouseClick(Row(dialog, 1)->ui->pushButton_deltask, Qt::LeftButton);
    QCOMPARE(RowNames(dialog), QStringList({names[0], names[2], names[3]}));
    QCOMPARE(TaskNames(), RowNames(dialog));
    QVERIFY(Row(dialog, 1)->ui->m_btnOrderUp->isHidden());
    QVERIFY(!DownloadRecManager::GetInstance()->FindTask(0, 0, names[2].toLocal8Bit().constData())->orderButtons);
    QVERIFY(!Row(dialog, 2)->ui->m_btnOrderUp->isHidden());
    QCOMPARE(QString::fromStdString(DownloadRecManager::GetInstance()->PreparedTask()), names[2]);
}

// Catches what the queue hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }

public:
    QStringList opened;
};

void TestDownloadQueue::doneRowPlaysAndShowsItsFolder()
{
    const QString folder = m_disks.Path("shown");
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, folder);
    CLxFileDescList* list = RecordTestDisks::One(m_disks.Found(), 0);
    DownloadRecManager::GetInstance()->AddTask(list, kDevice, 0, 3, 0);
    delete list;
    DownloadRecManager::GetInstance()->StartDown(0, 0, target.constData(), "", "");
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QTRY_COMPARE_WITH_TIMEOUT(Row(dialog, 0)->GetState(), 2, 30000);
    QVERIFY(Row(dialog, 0)->ui->m_btnPlay->isVisibleTo(Row(dialog, 0)));

    bool played = false;
    int stopLock = -1;
    DalixTableClicks::WhenShown<LxCPlayer>([&](LxCPlayer* player) {
        stopLock = player->m_playerWidget->m_stopLocked;
        played = player->m_playerWidget->GetState() == PlayerWidget::StatePlaying;
    });
    QTest::mouseClick(Row(dialog, 0)->ui->m_btnPlay, Qt::LeftButton);
    QVERIFY(played);
    QCOMPARE(stopLock, 1);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QTest::mouseClick(Row(dialog, 0)->ui->m_btnShowFile, Qt::LeftButton);
    QCOMPARE(catcher.opened, QStringList({folder}));
    // A file that has gone: its folder is shown if it is there, and never made.
    QVERIFY(QDir(folder).removeRecursively());
    QTest::mouseClick(Row(dialog, 0)->ui->m_btnShowFile, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(folder));
    QDesktopServices::unsetUrlHandler("file");
}

void TestDownloadQueue::titleBarStillDragsTheQueue()
{
    DownLoadDialog dialog;
    dialog.setWindowFlags(Qt::FramelessWindowHint);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget* bar = dialog.GetTitleBar();
    const QPoint at(10, bar->height() / 2);
    const QPoint before = dialog.pos();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 20), bar->mapToGlobal(at + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 20));
    QCOMPARE(dialog.pos(), before + QPoint(30, 20));
}

void TestDownloadQueue::keyChangeReachesTheDevicesFirstRow()
{
    const QByteArray target = QueueAndStart({0, 1});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "old");
    QCOMPARE(dialog.listWidget->count(), 2);
    auto keyOf = [&dialog](int index) {
        return QString::fromStdString(
            DownloadRecManager::GetInstance()->FindTask(0, 0, RowName(dialog, index).toLocal8Bit().constData())->key);
    };
    emit dialog.SignalDeviceKeyChanged(kDevice, "new");
    QCOMPARE(keyOf(0), QString("new"));
    QCOMPARE(keyOf(1), QString("old"));
    emit dialog.SignalDeviceKeyChanged(7, "other");
    QCOMPARE(keyOf(0), QString("new"));
    QSignalSpy hidden(&dialog, &DownLoadDialog::signal_hideDownLoadDialog);
    dialog.show();
    dialog.hide();
    QCOMPARE(hidden.count(), 1);
}

void TestDownloadQueue::downloadKeepsAFileOfThatName_data()
{
    QTest::addColumn<bool>("earlierDownload");
    QTest::newRow("the operator's own file") << false;
    QTest::newRow("an earlier download of the same recording") << true;
}

// A download used to replace a file of its name: the operator's 39-byte file became the download, and a recording
// downloaded again replaced its first copy.
void TestDownloadQueue::downloadKeepsAFileOfThatName()
{
    QFETCH(bool, earlierDownload);
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QString out = m_disks.Path(earlierDownload ? "again" : "taken");
    QVERIFY(QDir().mkpath(out));
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    auto queue = [&] {
        CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), 0);
        const int r = manager->AddTask(one, kDevice, 0, 3, 0, target.constData(), "");
        delete one;
        return r;
    };
    auto run = [&] {
        dialog.slotDownloadStar(0, 0, target.constData(), "");
        const int last = dialog.listWidget->count() - 1;
        return QTest::qWaitFor([&] { return Row(dialog, last)->GetState() == 2; }, 60000);
    };
    QCOMPARE(queue(), 0);
    const QString name = TaskNames().last();
    const QString first = out + "/" + name;
    if (earlierDownload) {
        QVERIFY(run());
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({name}));
        // The row goes; its file stays, and the next task of the recording takes the same name.
        QTest::mouseClick(Row(dialog, 0)->ui->pushButton_deltask, Qt::LeftButton);
        QCOMPARE(queue(), 0);
        QCOMPARE(TaskNames().last(), name);
    } else {
        QFile mine(first);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        QCOMPARE(mine.write("the operator's notes: not a recording!\n"), qint64(39));
        mine.close();
    }
    const QByteArray before = Contents(first);
    QVERIFY(!before.isEmpty());

    QVERIFY(run());
    const QString second = DownloadRecNaming::NumberedName(name, 1).replace("(1)", " (2)");
    const int row = dialog.listWidget->count() - 1;
    QCOMPARE(Row(dialog, row)->ui->label_downItemName->text(), second);
    QCOMPARE(manager->FilePath(Row(dialog, row)->GetTaskId()), QDir::toNativeSeparators(out + "/" + second));
    QCOMPARE(Contents(first), before);
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name).size(), 2);
    QVERIFY(QFile::exists(out + "/" + second));
    const CLxFileDesc* source = m_disks.Found().GetAt(0);
    const qint64 span = CLxTime::GetTimeSpan(source->GetTimeE(), source->GetTimeS());
    QVERIFY(qAbs(RecordTestDisks::PlayableMs(out + "/" + second, "mp4") - span) <= 1500);
    if (earlierDownload)
        QVERIFY(qAbs(RecordTestDisks::PlayableMs(first, "mp4") - span) <= 1500);
    // Once more: the next free number.
    QTest::mouseClick(Row(dialog, row)->ui->pushButton_deltask, Qt::LeftButton);
    QCOMPARE(queue(), 0);
    QVERIFY(run());
    QCOMPARE(Row(dialog, dialog.listWidget->count() - 1)->ui->label_downItemName->text(),
             QString(second).replace("(2)", "(3)"));
    QCOMPARE(Contents(first), before);
}

void TestDownloadQueue::taskFormatDecidesNameAndContent_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("addedFormat");
    QTest::addColumn<bool>("targetAtAdd");
    QTest::addColumn<QString>("extension");
    // The queue's start gives an mp4 target in every row.
    QTest::newRow("avi task, started with an mp4 target") << 2 << 2 << false << "avi";
    QTest::newRow("mp4 task, added with an avi target") << 3 << 3 << true << "mp4";
    QTest::newRow("no format, added with an avi target") << 2 << -1 << true << "avi";
}

// A task added without a target took the first start's: an .avi name over MP4 content.
void TestDownloadQueue::taskFormatDecidesNameAndContent()
{
    QFETCH(int, format);
    QFETCH(int, addedFormat);
    QFETCH(bool, targetAtAdd);
    QFETCH(QString, extension);
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QString out = m_disks.Path("owner-" + QString::number(addedFormat) + QString::number(targetAtAdd));
    const QByteArray aviTarget = DownloadRecNaming::DownloadTarget(2, out);
    CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), 1);
    QCOMPARE(manager->AddTask(one, kDevice, 0, addedFormat, 0, targetAtAdd ? aviTarget.constData() : nullptr), 0);
    delete one;
    QCOMPARE(manager->GetTaskFormat(0, 0, ""), format);
    const QString name = TaskNames().last();
    QVERIFY2(name.endsWith("." + extension), qPrintable(name));
    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    dialog.slotDownloadStar(0, 0, DownloadRecNaming::DownloadTarget(3, out).constData(), "");
    QTRY_COMPARE_WITH_TIMEOUT(Row(dialog, 0)->GetState(), 2, 60000);
    const QByteArray head = HeadOf(out + "/" + name);
    if (extension == "avi")
        QVERIFY2(head.startsWith("RIFF") && head.mid(8, 4) == "AVI ", head.toHex().constData());
    else
        QVERIFY2(head.mid(4, 4) == "ftyp", head.toHex().constData());
}

// A download that keeps writing is never failed as stalled, however long its percentage stands: here each tick comes
// more than the stall time after the one before on the test's clock, once the engine has written more, well past the
// hundred ticks after which a download without a new percentage used to fail.
void TestDownloadQueue::writingDownloadIsNeverStalled()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    AddLongTask(3, 2000);
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, m_disks.Path("writing"));
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const int id = Row(dialog, 0)->GetTaskId();
    const QByteArray name = QByteArray::fromStdString(manager->View(id).name);
    QTimerEvent tick(dialog.listWidget->item(0)->data(Qt::UserRole).toInt());
    auto written = [&] {
        uint64_t bytes = 0;
        manager->GetProgress(0, 0, nullptr, nullptr, nullptr, &bytes, nullptr, nullptr, name.constData());
        return bytes;
    };
    int ticks = 0;
    while (manager->View(id).state == Running) {
        QCoreApplication::sendEvent(&dialog, &tick);
        QVERIFY(Row(dialog, 0)->GetState() != 3);
        ++ticks;
        // The next tick comes once the engine has written more than this one saw, or has ended.
        const uint64_t seen = written();
        QVERIFY(WaitBusy([&] { return written() > seen || manager->View(id).state != Running; }));
        m_now += 61000;
    }
    QCOMPARE(manager->View(id).state, int(Done));
    QVERIFY2(ticks > 100, qPrintable(QString::number(ticks)));
}

QTEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
