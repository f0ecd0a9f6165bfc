/*
 * Drives the record-server configuration page end to end against test disks and a device directory
 * holding one local device and one that cannot be reached. It clicks through the disk, channel,
 * block, search, playback, download and format views. initTestCase creates the disks, starts the
 * record-server layer, registers both devices with the application and points the record-file
 * options at the disks' video folder. init clears the message-box answers and history and the
 * notification history. cleanup deletes the page MakePage made and empties the download queue and
 * manager, so no test starts with tasks from another. Message-box answers and WhenShown callbacks
 * are set before the click that needs them.
 */
#include "Applicatioin.h"
#include "AutoPushButton.h"
#include "BraskBlockModel.h"
#include "BraskChnModel.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusModel.h"
#include "BraskRecordFileModel.h"
#include "BraskStreamModel.h"
#include "BusyLoading.h"
#include "DalixTableClicks.h"
#include "DownLoadDialog.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "LxCClient.h"
#include "LxCPlayer.h"
#include "MessageBox.h"
#include "NotifierManager.h"
#include "PageRecordServerConfig.h"
#include "PageRecordServerDiskStatus.h"
#include "RecordClipDialog.h"
#include "RecordFileSaveOptions.h"
#include "RecordTestDisks.h"

#include "TableHeaderView.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTranslator>

using namespace DalixTableClicks;

namespace
{
// Directory ids. kDevice is the local device with GUID "ab:cd", and kUnreachable is the one whose
// tables stay empty.
constexpr unsigned kDevice = 1;
constexpr unsigned kUnreachable = 2;
} // namespace

class TestPageRecordServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bindsOnlyDeviceRecords_data();
    void bindsOnlyDeviceRecords();
    void showsDisksChannelsAndStreams();
    void unreachableDeviceLeavesTablesAlone();
    void headerFollowsDiskChecks();
    void queriesBlocksAndShowsDiskState();
    void searchesByStreamAndCuid();
    void playsAFoundRecordingToItsEnd();
    void downloadsTwoRecordingsThroughTheQueue();
    void folderThatCannotBeMadeQueuesNothing();
    void formatsOnlyWhenConfirmed();
    void formTextsFollowTheLanguage();

private:
    PageRecordServerConfig* MakePage(unsigned deviceId = kDevice);
    int Search(PageRecordServerConfig* page, int stream, const QString& cuid);

    // m_page is owned here and deleted in cleanup. The option source reads m_videoPath on each
    // call, so changing it sends later downloads to another folder.
    RecordTestDisks m_disks;
    LxCDeviceDirectory m_directory;
    PageRecordServerConfig* m_page = nullptr;
    QString m_videoPath;
};

void TestPageRecordServerConfig::initTestCase()
{
    QVERIFY(m_disks.Create());
    QCOMPARE(LxSRInitialize(), 0);
    LxCDirectoryEntry local;
    local.id = kDevice;
    local.guid = "ab:cd";
    local.address = "127.0.0.1";
    local.url = kLxCLocalDeviceUrl;
    QCOMPARE(m_directory.Add(local), 0);
    LxCDirectoryEntry far;
    far.id = kUnreachable;
    far.address = "127.0.0.2";
    // This device has no GUID and its URL is not the local device URL.
    // unreachableDeviceLeavesTablesAlone expects every query through it to leave the tables empty.
    far.url = "lxsr://127.0.0.1:1";
    QCOMPARE(m_directory.Add(far), 0);
    INFRA::Applicatioin::GetApp()->SetClientHandle(&m_directory);
    m_videoPath = m_disks.Path("video");
    // The source captures this and reads m_videoPath at call time, not when it is set up.
    RecordFileOptions::SetSource([this] { return RecordFileSaveOptions{QString(), m_videoPath}; });
}

void TestPageRecordServerConfig::init()
{
    INFRA::MessageBox::ClearTestAnswers();
    INFRA::MessageBox::ClearTestHistory();
    INFRA::NotifierManager::instance()->ClearHistory();
}

void TestPageRecordServerConfig::cleanup()
{
    delete m_page;
    m_page = nullptr;
    PageRecordServerConfig::DownloadQueue()->SlotClearAll();
    DownloadRecManager::GetInstance()->ClearTasks();
}

// The device record for the given id is handed to the page, and then this function drops its own
// reference. It returns null if the window is never exposed, which each test checks with QVERIFY.
PageRecordServerConfig* TestPageRecordServerConfig::MakePage(unsigned deviceId)
{
    m_page = new PageRecordServerConfig;
    INeltaDataDEV* device = INeltaDataDEV::CreateObject();
    LxCGetDev(&m_directory, deviceId, device);
    m_page->SetDevice(device);
    device->Release();
    m_page->InitPage();
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page))
        return nullptr;
    return m_page;
}

// Row 3 of the list is the search view. The search runs until no busy indicator is active, and the
// result is the file table's row count.
int TestPageRecordServerConfig::Search(PageRecordServerConfig* page, int stream, const QString& cuid)
{
    page->ui.m_listWidget->setCurrentRow(3);
    page->ui.m_cmb_stream->setCurrentIndex(stream);
    page->ui.m_cmb_cuid->setCurrentText(cuid);
    QTest::mouseClick(page->ui.m_button_search, Qt::LeftButton);
    // a search that never ends counts as no rows shown
    if (!QTest::qWaitFor([] { return INFRA::BusyLoading::ActiveCount() == 0; }, 30000))
        return -1;
    return page->ui.m_table_record_files->model()->rowCount();
}

void TestPageRecordServerConfig::bindsOnlyDeviceRecords_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    // Only a device record is accepted (0). A null record gives -1, and a channel record or a
    // plain record of type 256 gives -4.
    QTest::newRow("null") << 0 << -1;
    QTest::newRow("channel record") << 1 << -4;
    QTest::newRow("plain record 256") << 2 << -4;
    QTest::newRow("device record") << 3 << 0;
}

void TestPageRecordServerConfig::bindsOnlyDeviceRecords()
{
    QFETCH(int, kind);
    QFETCH(int, result);
    PageRecordServerConfig page;
    INeltaData* record = nullptr;
    if (kind == 1)
        record = INeltaDataCHN::CreateObject();
    else if (kind == 2)
        record = new INeltaData(256, 1);
    else if (kind == 3) {
        auto* device = INeltaDataDEV::CreateObject();
        device->SetAddress("127.0.0.1");
        record = device;
    }
    QCOMPARE(page.SetDevice(record), result);
    // The title is set only when binding succeeds, and it is made from the device's address.
    QCOMPARE(page.GetTitle(), result == 0 ? QString("K3737_RecordServer : 127.0.0.1") : QString());
    if (record)
        record->Release();
}

void TestPageRecordServerConfig::showsDisksChannelsAndStreams()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    QCOMPARE(page->ui.stackedWidget->currentIndex(), 0);
    QCOMPARE(page->ui.m_listWidget->item(3)->text(), QString("K3721_RecordSearch"));
    const QDateTime now = QDateTime::currentDateTime();
    // The search range defaults to ten days either side of now, allowing 2 s for the time the page
    // took to build.
    QVERIFY(qAbs(page->ui.m_dateTimeEdit_stime->dateTime().secsTo(now.addDays(-10))) <= 2);
    QVERIFY(qAbs(page->ui.m_dateTimeEdit_etime->dateTime().secsTo(now.addDays(10))) <= 2);
    QCOMPARE(page->ui.m_table_brask_disk->model()->rowCount(), 2);
    QCOMPARE(page->ui.m_table_disk_status->model()->rowCount(), 2);
    const int channels = page->ui.m_table_channel->model()->rowCount();
    QVERIFY(channels > 0);
    QVERIFY(page->ui.m_cmb_cuid->count() > 0);
    // The stream combo's item 1 carries the data 1. Search picks streams by this index.
    QCOMPARE(page->ui.m_cmb_stream->itemData(1).toInt(), 1);

    page->ui.m_listWidget->setCurrentRow(1);
    QCOMPARE(page->ui.stackedWidget->currentIndex(), 1);
    // The action in column 4 of channel row 0 shows that channel's streams and puts its CUID in
    // the status label.
    ClickAction(page->ui.m_table_channel, 0, 4, 0);
    QVERIFY(page->ui.m_lbl_stream_status->text().startsWith("CUID : "));
    const int streams = page->ui.m_table_stream->model()->rowCount();
    QVERIFY(streams >= 1 && streams <= 2);
    // Refreshing reloads the channels and the streams without changing how many there are.
    QTest::mouseClick(page->ui.m_button_chn_refresh, Qt::LeftButton);
    QCOMPARE(page->ui.m_table_channel->model()->rowCount(), channels);
    QCOMPARE(page->ui.m_table_stream->model()->rowCount(), streams);
}

void TestPageRecordServerConfig::unreachableDeviceLeavesTablesAlone()
{
    PageRecordServerConfig* page = MakePage(kUnreachable);
    QVERIFY(page);
    QCOMPARE(page->ui.m_table_brask_disk->model()->rowCount(), 0);
    QCOMPARE(page->ui.m_table_channel->model()->rowCount(), 0);
    QCOMPARE(Search(page, 0, QString()), 0);
    // Before any block query the block refresh does nothing.
    QTest::mouseClick(page->ui.m_btn_block_refresh, Qt::LeftButton);
    QCOMPARE(INFRA::BusyLoading::ActiveCount(), 0);
}

void TestPageRecordServerConfig::headerFollowsDiskChecks()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    auto* header = qobject_cast<INFRA::TableHeaderView*>(page->ui.m_table_brask_disk->horizontalHeader());
    QVERIFY(header);
    // The header's tri-state check follows the two disk rows: one checked is partial, both checked
    // is full, and unchecking both clears it.
    ClickCheck(page->ui.m_table_brask_disk, 0);
    QCOMPARE(header->checkState(), Qt::PartiallyChecked);
    ClickCheck(page->ui.m_table_brask_disk, 1);
    QCOMPARE(header->checkState(), Qt::Checked);
    ClickCheck(page->ui.m_table_brask_disk, 0);
    ClickCheck(page->ui.m_table_brask_disk, 1);
    QCOMPARE(header->checkState(), Qt::Unchecked);
}

void TestPageRecordServerConfig::queriesBlocksAndShowsDiskState()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    page->ui.m_listWidget->setCurrentRow(2);
    // Action 0 in column 5 of disk-status row 1 queries that disk's blocks. Action 1 on the same
    // cell opens the disk-state dialog, checked below.
    ClickAction(page->ui.m_table_disk_status, 1, 5, 0);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::BusyLoading::ActiveCount(), 0, 10000);
    const int blocks = page->ui.m_table_block_status->model()->rowCount();
    QVERIFY(blocks > 0);
    // Column 7 of the block table stays hidden.
    QVERIFY(page->ui.m_table_block_status->isColumnHidden(7));
    auto* disk = dynamic_cast<IDalixDiskInfo*>(
        static_cast<BraskDiskStatusModel*>(page->ui.m_table_disk_status->model())->GetRowData(1));
    QVERIFY(disk);
    QCOMPARE(page->ui.m_lbl_block_status->text(), QString("K3711_DiskNo : %1").arg(disk->GetID()));
    QTest::mouseClick(page->ui.m_btn_block_refresh, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::BusyLoading::ActiveCount(), 0, 10000);
    QCOMPARE(page->ui.m_table_block_status->model()->rowCount(), blocks);

    bool shown = false;
    // The callback has to be registered before the click that opens the dialog. It compares the
    // state the dialog shows with the disk's own state.
    WhenShown<PageRecordServerDiskStatus>(
        [&](PageRecordServerDiskStatus* dialog) { shown = dialog->m_diskState == disk->GetInfo().GetState(); });
    ClickAction(page->ui.m_table_disk_status, 1, 5, 1);
    QVERIFY(shown);
}

void TestPageRecordServerConfig::searchesByStreamAndCuid()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    const int all = Search(page, 0, QString());
    QVERIFY(all > 0);
    // Stream index 0 searches all streams. Index 1 must return only rows whose stream is 1.
    const int sub = Search(page, 1, QString());
    QVERIFY(sub > 0);
    auto* files = static_cast<BraskRecordFileModel*>(page->ui.m_table_record_files->model());
    for (int row = 0; row < sub; ++row)
        QCOMPARE(int(static_cast<IDalixFileInfoAV*>(files->GetRowData(row))->GetInfo().stream), 1);
    const QString cuid = page->ui.m_cmb_cuid->itemText(0);
    // The first CUID in the combo must narrow the results, but not to nothing.
    const int one = Search(page, 0, cuid);
    QVERIFY(one > 0 && one < all);
    for (int row = 0; row < one; ++row)
        QCOMPARE(QString(static_cast<IDalixFileInfoAV*>(files->GetRowData(row))->GetInfo().cuid), cuid);
    // A search that finds nothing empties the table.
    QCOMPARE(Search(page, 0, "NO-SUCH-CAMERA"), 0);
}

void TestPageRecordServerConfig::playsAFoundRecordingToItsEnd()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    QVERIFY(Search(page, 1, QString()) > 0);
    bool ended = false;
    QString title;
    QTimer poll;
    // Every 50 ms this looks for the page's player. It records the title and closes the player
    // once the player reaches its stopped state.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* player = page->findChild<LxCPlayer*>();
        if (!player || !player->isVisible())
            return;
        title = player->GetTitle();
        PlayerWidget* w = player->m_playerWidget;
        // 2118 from the engine brings the widget to its stopped state.
        if (w->GetState() == PlayerWidget::StateStopped) {
            ended = true;
            player->close();
        }
    });
    poll.start(50);
    // After 60 s the player is closed anyway, so a recording that never ends fails the test
    // through ended instead of hanging it.
    QTimer::singleShot(60000, this, [&] {
        if (auto* player = page->findChild<LxCPlayer*>())
            player->close();
    });
    // The assertions right after this click need it to return only once the player has been
    // closed.
    ClickAction(page->ui.m_table_record_files, 0, 8, 0);
    QVERIFY(ended);
    QVERIFY(title.startsWith("K4781_CUID: "));
}

void TestPageRecordServerConfig::downloadsTwoRecordingsThroughTheQueue()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    QVERIFY(Search(page, 0, QString()) >= 2);
    DownLoadDialog* queue = PageRecordServerConfig::DownloadQueue();
    // A 20 ms tick lets the queue follow both downloads quickly.
    queue->SetTickInterval(20);
    auto* files = static_cast<BraskRecordFileModel*>(page->ui.m_table_record_files->model());
    for (int row = 0; row < 2; ++row) {
        WhenShown<RecordClipDialog>([row](RecordClipDialog* dialog) {
            // Format index 0 for the first row and 2 for the second give the mp4 and avi files
            // checked below. Button 1 confirms the dialog.
            dialog->ui->comboBox_format->setCurrentIndex(row == 0 ? 0 : 2);
            QTest::mouseClick(dialog->GetButton(1), Qt::LeftButton);
        });
        ClickAction(page->ui.m_table_record_files, row, 8, 1);
    }
    QCOMPARE(INFRA::NotifierManager::instance()->History().size(), 2);
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QString("K3587_JoinDownloadQueueSuccess"));
    QCOMPARE(queue->listWidget->count(), 2);
    auto row = [queue](int i) {
        return qobject_cast<DownLoadItemWidget*>(queue->listWidget->itemWidget(queue->listWidget->item(i)));
    };
    // Both queue rows have to reach widget state 2 within 60 s before the files are checked.
    QTRY_VERIFY_WITH_TIMEOUT(row(0)->GetState() == 2 && row(1)->GetState() == 2, 60000);
    const QString folder = m_videoPath + "/Dalix/";
    const QString extensions[] = {"mp4", "avi"};
    for (int i = 0; i < 2; ++i) {
        const QString name = QString::fromStdString(DownloadRecManager::GetInstance()->View(row(i)->GetTaskId()).name);
        // The GUID "ab:cd" starts each name as "ab-cd-", because colons become dashes.
        QVERIFY2(name.startsWith("ab-cd-") && name.endsWith("." + extensions[i]), qPrintable(name));
        auto* record = static_cast<IDalixFileInfoAV*>(files->GetRowData(i));
        const qint64 span = CLxTime::GetTimeSpan(CLxTime(&record->GetInfo().timeE, record->GetInfo().msE),
                                                 CLxTime(&record->GetInfo().timeS, record->GetInfo().msS));
        // Each file's playable length must be within 1500 ms of the span the server reported for
        // that recording.
        const qint64 played = RecordTestDisks::PlayableMs(folder + name, extensions[i]);
        QVERIFY2(qAbs(played - span) <= 1500,
                 qPrintable(QString("%1: %2 against %3 ms").arg(name).arg(played).arg(span)));
    }
    // Every engine handle must be closed once both downloads have finished.
    QCOMPARE(DownloadRecManager::GetInstance()->OpenHandleCount(), 0);
}

void TestPageRecordServerConfig::folderThatCannotBeMadeQueuesNothing()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    QVERIFY(Search(page, 0, QString()) > 0);
    // A file where the folder should be.
    const QString blocked = m_disks.Path("blocked");
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString kept = m_videoPath;
    m_videoPath = blocked;
    WhenShown<RecordClipDialog>(
        [](RecordClipDialog* dialog) { QTest::mouseClick(dialog->GetButton(1), Qt::LeftButton); });
    ClickAction(page->ui.m_table_record_files, 0, 8, 1);
    // The path is put back right after the click. The option source has already read the blocked
    // path for this request.
    m_videoPath = kept;
    QVERIFY(!DownloadRecManager::GetInstance()->GetTaskList(0, 0));
    QCOMPARE(INFRA::NotifierManager::instance()->History().size(), 1);
    // Exactly one notification of type 1 is expected, and no task is queued.
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().type, 1);
    // Cancelling the clip dialog queues nothing and says nothing.
    WhenShown<RecordClipDialog>(
        [](RecordClipDialog* dialog) { QTest::mouseClick(dialog->GetButton(2), Qt::LeftButton); });
    ClickAction(page->ui.m_table_record_files, 0, 8, 1);
    QVERIFY(!DownloadRecManager::GetInstance()->GetTaskList(0, 0));
    QCOMPARE(INFRA::NotifierManager::instance()->History().size(), 1);
}

void TestPageRecordServerConfig::formatsOnlyWhenConfirmed()
{
    PageRecordServerConfig* page = MakePage();
    QVERIFY(page);
    QVERIFY(Search(page, 0, QString()) > 0);
    // Nothing checked: asked to choose a disk, nothing formatted.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
    QTest::mouseClick(page->ui.m_button_format, Qt::LeftButton);
    QCOMPARE(INFRA::MessageBox::TestHistory().last().text, QString("K6948_SelectDisk"));

    const int before = Search(page, 0, QString());
    // Answering No to the confirmation starts no busy indicator, and the search finds as many
    // files as before.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
    ClickAction(page->ui.m_table_brask_disk, 0, 4, 0);
    QCOMPARE(INFRA::BusyLoading::ActiveCount(), 0);
    QCOMPARE(Search(page, 0, QString()), before);

    // Answering Yes formats the disk. Once loading ends, an information box follows, fewer files
    // are found, and both disk rows are still listed.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
    ClickAction(page->ui.m_table_brask_disk, 0, 4, 0);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::BusyLoading::ActiveCount(), 0, 20000);
    QCOMPARE(INFRA::MessageBox::TestHistory().last().text, QString("K4778_DiskFormatInfo"));
    const int after = Search(page, 0, QString());
    QVERIFY2(after < before, qPrintable(QString("%1 then %2").arg(before).arg(after)));
    QCOMPARE(page->ui.m_table_brask_disk->model()->rowCount(), 2);
}

// The page's texts come from its form and are looked up under the form's class.
void TestPageRecordServerConfig::formTextsFollowTheLanguage()
{
    QTranslator german;
    // The translator is installed before the page is built, so its form texts come out in German.
    QVERIFY(german.load(QStringLiteral(NELTA_LANGUAGE_DIR "/Deutsch.qm")));
    QVERIFY(QCoreApplication::installTranslator(&german));
    PageRecordServerConfig page;
    QCOMPARE(page.ui.m_button_search->text(), QString("Suchen"));
    QCOMPARE(page.ui.m_lbl_endtime->text(), QString("Endzeit"));
    // The list item's text is no longer its untranslated key.
    QCOMPARE(page.ui.m_listWidget->item(3)->text().startsWith(QLatin1String("K3721")), false);
    // Removing the translator lets later tests compare texts with their untranslated keys again.
    QCoreApplication::removeTranslator(&german);
}

QTEST_MAIN(TestPageRecordServerConfig)
#include "tst_pagerecordserverconfig.moc"
