// A disk whose blocks run out while its streams record ("When a disk is full: Stop"): the disk says it is full and
// that the streams still recording stop as their blocks fill, and says recording on it stopped only once no stream
// writes there. The disk-status row, the channel page and the block chart never contradict each other, and the
// lasting lines follow a language switch.

#include "BraskCellText.h"
#include "ConsoleNotices.h"
#include "DalixRecordServer.h"
#include "DalixTestFolder.h"
#include "LxFS.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace
{

constexpr int kChannels = 2;

// What the three pages show at one moment.
struct Shown {
    quint32 disk = 0;
    int recordingChannels = 0;
    int greenBlocks = 0;
    int blocks = 0;
};

} // namespace

class TestDalixDiskStop : public QObject
{
    Q_OBJECT

    std::unique_ptr<DalixRecordServer> m_window;

    QTableView* Table(const char* name) { return m_window->findChild<QTableView*>(QString::fromLatin1(name)); }

    Shown Look()
    {
        Shown shown;
        QAbstractItemModel* disks = Table("m_table_disk_status")->model();
        shown.disk = disks->rowCount() == 1 ? disks->index(0, 3).data().toUInt() : 0;
        QAbstractItemModel* channels = Table("m_table_channel")->model();
        for (int row = 0; row < channels->rowCount(); ++row)
            shown.recordingChannels += channels->index(row, 6).data().toUInt() != 0 ? 1 : 0;
        QAbstractItemModel* blocks = Table("m_table_block_status")->model();
        shown.blocks = blocks->rowCount();
        for (int row = 0; row < blocks->rowCount(); ++row) {
            qlonglong state = 0, used = 0;
            if (BraskCellText::SplitPair(blocks->index(row, 3).data().toString(), &state, &used) && (state & 0x10))
                ++shown.greenBlocks;
        }
        return shown;
    }

    static int LineWith(const QStringList& lines, const QString& text)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(text))
                return i;
        return -1;
    }

private slots:
    void stoppedOnlyWhenNoStreamWrites()
    {
        DalixTestFolder folder;
        QVERIFY(folder.CreateBare());
        QVERIFY(QDir().mkpath(folder.Path("disk")));
        QCOMPARE(DemoWriteSample(folder.Path("cam/main.mp4"), 640, 360, 2, 1), 0);
        DemoEngineSettings settings;
        settings.fileSeconds = 1;
        // Three blocks of 1 MB for four streams: one stream finds none at once, the others fill theirs.
        settings.capacityMB = 3;
        settings.blockMB = 1;
        settings.disks = QStringList{"disk"};
        settings.channels = DemoEngineChannels(kChannels, "cam/main.mp4", "cam/main.mp4");
        QVERIFY(DemoWriteEngineSettings(folder.EnginePath(), settings));
        LxSRInitialize();
        LxFSStore& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks().at(0).id), LXFS_OK);
        QCOMPARE(store.Disks().at(0).blockCount, 3u);

        INFRA::NotifierManager::instance()->SetDisplayTime(300);
        m_window = std::make_unique<DalixRecordServer>();
        QTRY_VERIFY(m_window->ServiceStartRan());
        QCOMPARE(m_window->StartResult(), 0);
        QTRY_COMPARE(Table("m_table_disk_status")->model()->rowCount(), 1);
        // The block chart before any chart icon was pressed: Refresh shows the disk's blocks.
        QTest::mouseClick(m_window->findChild<QPushButton*>("m_btn_block_refresh"), Qt::LeftButton);
        QTRY_COMPARE(Table("m_table_block_status")->model()->rowCount(), 3);

        const QString name = Table("m_table_disk_status")->model()->index(0, 2).data().toString();
        const QString filling = QObject::tr("K3757_DiskFilling").arg(name);
        const QString stopped =
            QObject::tr("K3753_DiskStopped").arg(name, QObject::tr(BraskCellText::DiskStateKey(0x47)));
        auto* notices = m_window->findChild<ConsoleNotices*>("m_notices");
        QVERIFY(notices);

        // Every 100 ms until the disk says stopped: what one page says, the others do not deny.
        bool sawFillingWhileRecording = false;
        QElapsedTimer clock;
        clock.start();
        Shown shown;
        for (;;) {
            shown = Look();
            const bool isStopped = BraskCellText::IsStopped(shown.disk);
            QVERIFY2(!isStopped || (shown.recordingChannels == 0 && shown.greenBlocks == 0),
                     qPrintable(QStringLiteral("disk %1 stopped beside %2 channels recording, %3 blocks written")
                                    .arg(shown.disk, 0, 16)
                                    .arg(shown.recordingChannels)
                                    .arg(shown.greenBlocks)));
            if (BraskCellText::StopState(shown.disk) & 0x10) {
                QCOMPARE(QString(BraskCellText::DiskStateKey(shown.disk)), QString("K3759_FullWriting"));
                if (shown.recordingChannels > 0 && LineWith(notices->Lines(), filling) >= 0)
                    sawFillingWhileRecording = true;
            }
            // Not yet said stopped while a stream still records.
            QVERIFY(isStopped || LineWith(notices->Lines(), stopped) < 0);
            if (isStopped)
                break;
            QVERIFY2(clock.elapsed() < 90000, "the blocks never filled");
            QTest::qWait(100);
        }
        qInfo("recording on the disk stopped %lld ms after the start", clock.elapsed());
        QVERIFY(sawFillingWhileRecording);
        QTRY_VERIFY(LineWith(notices->Lines(), stopped) > LineWith(notices->Lines(), filling));
        // Every block is full and none is being written; no stream records; the line says so once.
        QCOMPARE(shown.blocks, 3);
        QAbstractItemModel* blocks = Table("m_table_block_status")->model();
        for (int row = 0; row < blocks->rowCount(); ++row)
            QCOMPARE(blocks->index(row, 3).data().toString(), QString("1/256"));
        QCOMPARE(notices->Lines().filter(stopped).size(), 1);

        // The lines made in English read in German after the switch.
        auto* languages = m_window->findChild<QComboBox*>("CbLanguage");
        QVERIFY(languages->findText("Deutsch") >= 0);
        languages->setCurrentText("Deutsch");
        const QString german = QObject::tr("K3753_DiskStopped");
        QVERIFY(german != "K3753_DiskStopped");
        QTRY_VERIFY(LineWith(notices->Lines(), german.arg(name, QObject::tr(BraskCellText::DiskStateKey(0x47)))) >= 0);
        QVERIFY(LineWith(notices->Lines(), QObject::tr("K3757_DiskFilling").arg(name)) >= 0);
        QCOMPARE(LineWith(notices->Lines(), stopped), -1);
        languages->setCurrentText("English");
        QTRY_VERIFY(LineWith(notices->Lines(), stopped) >= 0);

        m_window.reset();
        LxSRInvalidate();
        store.Stop();
    }
};

QTEST_MAIN(TestDalixDiskStop)
#include "tst_dalixdiskstop.moc"
