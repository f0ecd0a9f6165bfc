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
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

namespace
{
constexpr int kDevice = 1;

DownLoadItemWidget* Row(DownLoadDialog& dialog, int index)
{
    QListWidgetItem* item = dialog.listWidget->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(dialog.listWidget->itemWidget(item)) : nullptr;
}

QStringList RowNames(DownLoadDialog& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.listWidget->count(); ++i)
        names << QString(Row(dialog, i)->GetName());
    return names;
}

QStringList TaskNames()
{
    QStringList names;
    if (DownloadTaskList* list = DownloadRecManager::GetInstance()->GetTaskList(0, 0))
        for (DownloadRecTask* task : *list)
            names << QString::fromStdString(task->saveName);
    return names;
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
    void stalledTaskIsStoppedAndTheQueueMovesOn();
    void refusedTaskIsSkipped();
    void deletingAWaitingRowHandsOnItsOrderButtons();
    void doneRowPlaysAndShowsItsFolder();
    void titleBarStillDragsTheQueue();
    void keyChangeReachesTheDevicesFirstRow();

private:
    // Queues one task per index and starts the first, as the configuration page does.
    QByteArray QueueAndStart(const QList<unsigned>& indexes, int format = 3);

    RecordTestDisks m_disks;
    LxCDeviceDirectory m_directory;
    QString m_out;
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
}

void TestDownloadQueue::cleanup()
{
    DownloadRecManager::GetInstance()->ClearTasks();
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

void TestDownloadQueue::runsTheQueueOneTaskAtATime()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const QByteArray target = QueueAndStart({0, 1});
    // A started task counts as running: a second download from the page waits in the queue.
    QVERIFY(manager->IsAnyTaskRunning());
    QCOMPARE(manager->OpenHandleCount(), 1);

    DownLoadDialog dialog;
    dialog.SetTickInterval(20);
    int mostOpen = 0;
    connect(&dialog, &DownLoadDialog::signal_showwholeprogress, this,
            [&] { mostOpen = qMax(mostOpen, manager->OpenHandleCount()); });
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 2);
    QVERIFY(dialog.listWidget->isVisibleTo(&dialog));
    QCOMPARE(Row(dialog, 0)->GetState(), 1);
    QCOMPARE(Row(dialog, 1)->GetState(), 0);
    // A second call adds no row twice.
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 0)->GetState() == 2 && Row(dialog, 1)->GetState() == 2, 60000);
    QCOMPARE(mostOpen, 1);
    QCOMPARE(manager->OpenHandleCount(), 0);
    QCOMPARE(dialog.GetWholeProgress(), 100);
    for (int i = 0; i < 2; ++i) {
        const CLxFileDesc* source = m_disks.Found().GetAt(static_cast<unsigned>(i));
        const QString name = Row(dialog, i)->GetName();
        QVERIFY2(name.startsWith("12-34-56-") && name.endsWith(".mp4"), qPrintable(name));
        QCOMPARE(DownloadRecManager::GetInstance()->FindTask(0, 0, Row(dialog, i)->GetName())->state, int(Done));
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
    CLxFileDescList all(1);
    all = m_disks.Found();
    QCOMPARE(manager->AddTask(&all, kDevice, 0, 3, 0), 0);
    for (unsigned index : {1u, 2u}) {
        CLxFileDescList* one = RecordTestDisks::One(m_disks.Found(), index);
        QCOMPARE(manager->AddTask(one, kDevice, 0, 3, 0), 0);
        delete one;
    }
    const QString out = m_disks.Path("ahead");
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, out);
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QStringList names = RowNames(dialog);
    // The first starts as a queue that had waited starts it: the second is opened ahead in the same call.
    std::vector<std::string> started;
    QCOMPARE(manager->StartNextWaiting(0, &started), 0);
    QCOMPARE(started, std::vector<std::string>({names[0].toStdString()}));
    QCOMPARE(QString::fromStdString(manager->PreparedTask()), names[1]);

    // No event is handled here: only the engine can have started the second download.
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(out + "/" + names[1]) && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY(QFile::exists(out + "/" + names[0]));
    QVERIFY(QFile::exists(out + "/" + names[1]));
    bool ahead = false;
    QCOMPARE(QString::fromStdString(manager->PreparedTask(&ahead)), names[1]);
    QVERIFY(ahead);
    // Only the one the window opened ahead runs ahead; the third waits for the window.
    QVERIFY(!QFile::exists(out + "/" + names[2]) && !QFile::exists(out + "/" + names[2] + ".part"));
    QCOMPARE(Row(dialog, 1)->GetState(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(Row(dialog, 2)->GetState() == 2, 60000);
    QCOMPARE(RowNames(dialog), names);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(manager->FindTask(0, 0, names[i].toLocal8Bit().constData())->state, int(Done));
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
    CLxFileDescList all(1);
    all = m_disks.Found();
    manager->AddTask(&all, kDevice, 0, 3, 0);
    const QByteArray target = QueueAndStart({1, 2});
    DownLoadDialog dialog;
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    QCOMPARE(dialog.listWidget->count(), 3);
    const QString second = Row(dialog, 1)->GetName();
    const QString first = Row(dialog, 0)->GetName();
    QVERIFY(manager->FindTask(0, 0, Row(dialog, 0)->GetName())->handle);

    QTest::mouseClick(Row(dialog, 0)->ui->pushButton_cancel, Qt::LeftButton);
    QCOMPARE(dialog.listWidget->count(), 2);
    // Stopped before its end: the engine leaves no file of it behind.
    QVERIFY(!QFile::exists(m_out + "/" + first) && !QFile::exists(m_out + "/" + first + ".part"));
    QVERIFY(!manager->FindTask(0, 0, first.toLocal8Bit().constData()));
    QCOMPARE(QString(Row(dialog, 0)->GetName()), second);
    QCOMPARE(Row(dialog, 0)->GetState(), 1);
    QCOMPARE(Row(dialog, 1)->GetState(), 0);
    QCOMPARE(manager->OpenHandleCount(), 1);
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
    const QByteArray target = QueueAndStart({0, 1, 2, 3});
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
    QCOMPARE(DownloadRecManager::GetInstance()->OpenHandleCount(), 1);
}

void TestDownloadQueue::stalledTaskIsStoppedAndTheQueueMovesOn()
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    CLxFileDescList all(1);
    all = m_disks.Found();
    manager->AddTask(&all, kDevice, 0, 3, 0);
    const QByteArray target = QueueAndStart({0});
    DownLoadDialog dialog;
    // Every tick without a new percentage counts as a stall here.
    dialog.SetStallTicks(0);
    dialog.SetTickInterval(100000);
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    const QString stalled = Row(dialog, 0)->GetName();
    const QString next = Row(dialog, 1)->GetName();
    QTimerEvent tick(dialog.listWidget->item(0)->data(Qt::UserRole).toInt());
    QCoreApplication::sendEvent(&dialog, &tick);
    QCOMPARE(dialog.listWidget->count(), 1);
    QCOMPARE(QString(Row(dialog, 0)->GetName()), next);
    QCOMPARE(Row(dialog, 0)->GetState(), 1);
    QCOMPARE(manager->FindTask(0, 0, stalled.toLocal8Bit().constData())->state, int(Done));
    QVERIFY(!manager->FindTask(0, 0, stalled.toLocal8Bit().constData())->handle);
    QVERIFY(!QFile::exists(m_out + "/" + stalled + ".part"));
    QCOMPARE(manager->OpenHandleCount(), 1);
    QVERIFY(manager->FindTask(0, 0, next.toLocal8Bit().constData())->handle);
    // A tick for a timer no row holds changes nothing.
    QTimerEvent stray(123456);
    QCoreApplication::sendEvent(&dialog, &stray);
    QCOMPARE(dialog.listWidget->count(), 1);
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
    QCOMPARE(manager->FindTask(0, 0, Row(dialog, 1)->GetName())->state, int(Failed));
    QCOMPARE(manager->FindTask(0, 0, Row(dialog, 2)->GetName())->state, int(Done));
    QVERIFY(QFile::exists(m_out + "/" + Row(dialog, 2)->GetName()));
    QCOMPARE(manager->OpenHandleCount(), 0);
}

void TestDownloadQueue::deletingAWaitingRowHandsOnItsOrderButtons()
{
    const QByteArray target = QueueAndStart({0, 1, 2, 3});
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
    QCOMPARE(DownloadRecManager::GetInstance()->OpenHandleCount(), 1);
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
    emit dialog.SignalDeviceKeyChanged(0, "new");
    QCOMPARE(QString(Row(dialog, 0)->GetKey()), QString("new"));
    QCOMPARE(QString(Row(dialog, 1)->GetKey()), QString("old"));
    emit dialog.SignalDeviceKeyChanged(7, "other");
    QCOMPARE(QString(Row(dialog, 0)->GetKey()), QString("new"));
    QSignalSpy hidden(&dialog, &DownLoadDialog::signal_hideDownLoadDialog);
    dialog.show();
    dialog.hide();
    QCOMPARE(hidden.count(), 1);
}

QTEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
