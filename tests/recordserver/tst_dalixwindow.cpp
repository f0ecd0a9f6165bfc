/*
 * Exercises the record server window against the demo engine in a DalixTestFolder. One window is
 * built in initTestCase, waited on until the engine has started, and shared by every test. The
 * tests therefore run in order, and each one either puts back the page and fields it changed or
 * sets what it needs first. Widgets are reached by object name, and table cell buttons through
 * DalixTableClicks. Dialogs, message boxes and file choosers are answered from INFRA's test
 * queues. What the tables show is compared with the engine's own state from LxFSStore and the LxSR
 * calls. WaitIdle waits for background loading to finish before any result is read.
 */
#include "BraskCellText.h"
#include "CloseRoads.h"
#include "DalixRecordServer.h"
#include "DalixTableClicks.h"
#include "DalixTestFolder.h"
#include "LxCPlayer.h"
#include "PageRecordServerDiskStatus.h"
#include "RestrictedFolder.h"
#include "ServerPort.h"
#include "TableKeys.h"
#include "TextFits.h"

#include "LxFS.h"
#include "NeltaCore.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace DalixTableClicks;

namespace
{

// Disk state, engine number and record count of a demo disk, read from the engine.
LxFSDiskState DiskNamed(const char* name)
{
    // Linear scan by name. An unknown name gives a default LxFSDiskState, so checks on it fail
    // instead of crashing.
    for (const LxFSDiskState& disk : LxFSStore::Instance().Disks())
        if (disk.name == name)
            return disk;
    return LxFSDiskState();
}

// Returns the first row whose cell in the given column holds exactly this text, or -1. Rows are
// looked up this way because the tables can be sorted.
int RowOf(QAbstractItemModel* model, int column, const QString& text)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == text)
            return row;
    return -1;
}

} // namespace

class TestDalixWindow : public QObject
{
    Q_OBJECT

private:
    DalixTestFolder m_folder;
    std::unique_ptr<DalixRecordServer> m_window;

    template <class T> T* Child(const char* name)
    {
        // Aborts on a missing name rather than returning null.
        T* child = m_window->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }
    QTableView* Table(const char* name) { return Child<QTableView>(name); }

    // Allows up to ten seconds for every BusyLoading to end. Searches, block queries and formats
    // fill their tables only after this point.
    void WaitIdle() { QTRY_COMPARE_WITH_TIMEOUT(INFRA::BusyLoading::ActiveCount(), 0, 10000); }

    // Sets the search page's time range, CUID and stream index, presses Search and waits for the
    // result. The CUID goes in as edit text, so CUIDs missing from the list can be tried too.
    void Search(const QDateTime& from, const QDateTime& to, const QString& cuid, int stream)
    {
        Child<QDateTimeEdit>("m_dateTimeEdit_stime")->setDateTime(from);
        Child<QDateTimeEdit>("m_dateTimeEdit_etime")->setDateTime(to);
        Child<QComboBox>("m_cmb_cuid")->setEditText(cuid);
        Child<QComboBox>("m_cmb_stream")->setCurrentIndex(stream);
        QTest::mouseClick(Child<QPushButton>("m_button_search"), Qt::LeftButton);
        WaitIdle();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.Create());
        LxSRInitialize();
        // Cleared before the window exists, so the start notice checked later is sure to be in the
        // history.
        INFRA::NotifierManager::instance()->ClearHistory();
        m_window = std::make_unique<DalixRecordServer>();
        // the engine starts once the window has painted
        QTRY_VERIFY(m_window->ServiceStartRan());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        LxSRInvalidate();
    }

    // Each test counts message boxes from zero.
    void init() { INFRA::MessageBox::ClearTestHistory(); }

    void startsOnTheConfiguredPort()
    {
        QCOMPARE(m_window->StartResult(), 0);
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
        QCOMPARE(Child<QLabel>("m_lbl_portvalue")->text(), QString::number(m_folder.StoredPort()));
        // offscreen there is no tray: the window shows, and the start notice goes to the notifier
        QVERIFY(m_window->isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QObject::tr("K3744_DalixStart"));
    }

    void refusedPortStaysBesideItsField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("too high") << QStringLiteral("70000");
        QTest::newRow("no number") << QStringLiteral("80a");
    }

    // Regression: a refused port was ignored without a word and stayed in the field.
    void refusedPortStaysBesideItsField()
    {
        QFETCH(QString, typed);
        QLineEdit* field = Child<QLineEdit>("m_edit_port");
        QLabel* note = Child<QLabel>("m_lbl_port_refused");
        const QString inForce = QString::number(m_folder.StoredPort());
        // The configuration page, as the operator opens it.
        Child<QListWidget>("m_listWidget")->setCurrentRow(4);
        // The note stays hidden until a value is refused.
        QVERIFY(field->isVisible());
        QVERIFY(!note->isVisible());
        // The window keeps the field closed; the test opens it to reach the apply path.
        field->setEnabled(true);
        // Runs however the test ends, so later tests find the shared window back on page 0 with
        // the field closed.
        const auto closeAgain = qScopeGuard([this, field] {
            field->setEnabled(false);
            Child<QListWidget>("m_listWidget")->setCurrentRow(0);
        });
        field->selectAll();
        QTest::keyClicks(field, typed);
        Child<QPushButton>("m_button_edit")->click();
        // Each refused value, such as 70000 above 65535, puts the port in force back in the field
        // and shows the note, while the engine keeps its port.
        QCOMPARE(field->text(), inForce);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QObject::tr("K7105_PortOutOfRange"));
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
        const QRect fieldRect(field->mapTo(m_window.get(), QPoint()), field->size());
        const QRect noteRect(note->mapTo(m_window.get(), QPoint()), note->size());
        // The note must overlap the field's vertical span and start to its right.
        QVERIFY2(noteRect.top() < fieldRect.bottom() && noteRect.bottom() > fieldRect.top(), "not on the field's row");
        QVERIFY(noteRect.left() > fieldRect.right());
        // the port in force again, as typed, is taken: the reason goes and nothing restarts
        field->selectAll();
        QTest::keyClicks(field, inForce);
        // Typing alone hides the note, before the button is pressed.
        QVERIFY(!note->isVisible());
        Child<QPushButton>("m_button_edit")->click();
        QVERIFY(!note->isVisible());
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
    }

    void settingsSaveFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("port");
        QTest::newRow("port") << true;
        QTest::newRow("disk-full policy") << false;
    }

    // Regression: dalixconfig.ini that could not be written was not told at all, and a port not written moved the
    // server all the same. Now the reason is told, the file stays as it was and the server keeps its port.
    void settingsSaveFailureSaysWhy()
    {
        QFETCH(bool, port);
        QFile config(m_folder.ConfigPath());
        QVERIFY(config.open(QIODevice::ReadOnly));
        // The file's bytes are kept so that the test can later prove the failed save left the file
        // untouched.
        const QByteArray before = config.readAll();
        config.close();
        QLineEdit* field = Child<QLineEdit>("m_edit_port");
        QComboBox* policy = Child<QComboBox>("m_cbHDDFull");
        const int policyBefore = policy->currentIndex();
        Child<QListWidget>("m_listWidget")->setCurrentRow(4);
        field->setEnabled(true);
        // Restores the field's text and closed state, the policy index without firing its save,
        // and page 0.
        const auto restore = qScopeGuard([this, field, policy, policyBefore] {
            field->setText(QString::number(m_folder.StoredPort()));
            field->setEnabled(false);
            // Blocks signals so that restoring the index does not trigger another save attempt.
            const QSignalBlocker quiet(policy);
            policy->setCurrentIndex(policyBefore);
            Child<QListWidget>("m_listWidget")->setCurrentRow(0);
        });
        INFRA::NotifierManager::instance()->ClearHistory();
        {
            // The config folder is read-only only inside this block. Where that cannot be
            // arranged, Problem() gives the reason and the test skips.
            RestrictedFolder readOnly(QFileInfo(m_folder.ConfigPath()).absolutePath(), RestrictedFolder::ReadOnly);
            if (!readOnly.Problem().isEmpty())
                QSKIP(qPrintable(readOnly.Problem()));
            if (port) {
                field->selectAll();
                // A free port, so that only the save can fail.
                QTest::keyClicks(field, QString::number(FreeServerPort()));
                Child<QPushButton>("m_button_edit")->click();
            } else {
                // 1 - index turns 0 into 1 and 1 into 0, always a real change of policy.
                policy->setCurrentIndex(1 - policyBefore);
            }
        }
        const auto notes = INFRA::NotifierManager::instance()->History();
        // Exactly one error notice: the save failure and its reason, joined by a space.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].title, QObject::tr("K3745_Error"));
        QCOMPARE(notes[0].text,
                 QObject::tr("K2357_SaveFailed") + QLatin1Char(' ') + QObject::tr("K7101_WriteReadOnly"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), before);
        // what was not written is not read back in the process either, nor written by the next save
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
    }

    void showsTheEngineDisksAndChannels()
    {
        QAbstractItemModel* disks = Table("m_table_brask_disk")->model();
        QAbstractItemModel* status = Table("m_table_disk_status")->model();
        // The demo folder holds three disks, and both disk tables list all of them.
        QCOMPARE(disks->rowCount(), 3);
        QCOMPARE(status->rowCount(), 3);
        const LxFSDiskState demo1 = DiskNamed("demo1");
        const int row = RowOf(disks, 2, "demo1");
        QVERIFY(row >= 0);
        // Column 1 shows the engine's disk number.
        QCOMPARE(disks->index(row, 1).data().toUInt(), demo1.id);
        // Space is shown in MiB, rounded up by adding 2^20 - 1 before shifting right by 20. For
        // example, 1 byte gives 1, and 1048577 bytes gives 2.
        QCOMPARE(disks->index(row, 3).data().toString(),
                 BraskCellText::Space(uint32_t((demo1.usedBytes + (1 << 20) - 1) >> 20),
                                      uint32_t((demo1.totalBytes + (1 << 20) - 1) >> 20)));
        // Column 7 of the status table shows the disk's root path.
        QCOMPARE(status->index(RowOf(status, 2, "demo1"), 7).data().toString(), QString::fromStdString(demo1.root));

        QAbstractItemModel* channels = Table("m_table_channel")->model();
        QCOMPARE(channels->rowCount(), 3);
        // Channels are listed by CUID, starting with CAM-0001, and each demo CUID is also offered
        // in the search combo.
        QCOMPARE(channels->index(0, 2).data().toString(), QString("CAM-0001"));
        QComboBox* cuids = Child<QComboBox>("m_cmb_cuid");
        for (const char* cuid : {"CAM-0001", "CAM-0002", "CAM-0003"})
            QVERIFY(cuids->findText(cuid) >= 0);
    }

    void channelButtonShowsItsStreams()
    {
        QTableView* channels = Table("m_table_channel");
        QTableView* streams = Table("m_table_stream");
        // Row 1 is CAM-0002. Its action cell lists two streams, main first, then sub.
        ClickAction(channels, 1, 4, 0);
        QCOMPARE(streams->model()->rowCount(), 2);
        QCOMPARE(Child<QLabel>("m_lbl_stream_status")->text(), QString("CUID : CAM-0002"));
        QCOMPARE(streams->model()->index(0, 2).data().toString(), QObject::tr("K0435_MainStream"));
        QCOMPARE(streams->model()->index(1, 2).data().toString(), QObject::tr("K0436_SubStream"));
        // a refresh replaces every channel record: the stream rows on screen must stay readable
        QTest::mouseClick(Child<QPushButton>("m_button_chn_refresh"), Qt::LeftButton);
        QCOMPARE(streams->model()->rowCount(), 2);
        // Reads every stream cell and renders the table after the refresh, so stale channel
        // records would be touched here.
        for (int column = 1; column < 9; ++column)
            streams->model()->index(0, column).data();
        streams->grab();
    }

    // Refresh left the block table empty until a disk's chart icon was pressed: it shows the disk picked in the
    // disk-status table (the first one when none is).
    void blockRefreshBeforeAnyChartShowsThePickedDisk()
    {
        // Page 2 holds the disk-status and block tables, and the block table starts empty.
        Child<QListWidget>("m_listWidget")->setCurrentRow(2);
        QTableView* status = Table("m_table_disk_status");
        QAbstractItemModel* blocks = Table("m_table_block_status")->model();
        QCOMPARE(blocks->rowCount(), 0);
        const QModelIndex many = status->model()->index(RowOf(status->model(), 2, "many"), 2);
        status->scrollTo(many);
        // A real mouse click makes "many" the current row, so the refresh must follow it rather
        // than the first row.
        QTest::mouseClick(status->viewport(), Qt::LeftButton, Qt::NoModifier, status->visualRect(many).center());
        QCOMPARE(status->currentIndex().row(), many.row());
        QTest::mouseClick(Child<QPushButton>("m_btn_block_refresh"), Qt::LeftButton);
        WaitIdle();
        QVERIFY(blocks->rowCount() > 0);
        QCOMPARE(Child<QLabel>("m_lbl_block_status")->text(),
                 QObject::tr("K3711_DiskNo") + QString(" : %1").arg(DiskNamed("many").id));
        // Column 4 of the first block row holds CAM-0006, the camera recorded on "many".
        QCOMPARE(blocks->index(0, 4).data().toString(), QString("CAM-0006"));
    }

    void sortedDiskStatusRowShowsThatDisk()
    {
        QTableView* status = Table("m_table_disk_status");
        // Descending order by name puts "many" above demo2 and demo1, so row 0 is not the engine's
        // first disk.
        status->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(status->model()->index(0, 2).data().toString(), QString("many"));
        const LxFSDiskState many = DiskNamed("many");
        // the state the row shows, from the engine's last report
        const uint shownState = status->model()->index(0, 3).data().toUInt();
        // The state shown for this disk has bit 1 set. The dialog's format label must show that
        // bit.
        QVERIFY(shownState & 0x2);
        QString shownFormat;
        // The check runs while the dialog is shown. The dialog must hold the same state value the
        // sorted row displayed, not another disk's.
        WhenShown<PageRecordServerDiskStatus>([&](PageRecordServerDiskStatus* dialog) {
            shownFormat = dialog->findChild<QLabel*>("m_label_format")->text();
            QCOMPARE(dialog->m_diskState, shownState);
        });
        ClickAction(status, 0, 5, 1);
        // The label shows (state >> 1) & 1, so a state of 3 gives "1".
        QCOMPARE(shownFormat, QString::number((shownState >> 1) & 1));

        // the disk refresh that may have come while the dialog was open fills the table in the engine's order
        status->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(status->model()->index(0, 2).data().toString(), QString("many"));
        ClickAction(status, 0, 5, 0);
        WaitIdle();
        QAbstractItemModel* blocks = Table("m_table_block_status")->model();
        QVERIFY(blocks->rowCount() > 0);
        QCOMPARE(Child<QLabel>("m_lbl_block_status")->text(),
                 QObject::tr("K3711_DiskNo") + QString(" : %1").arg(many.id));
        QCOMPARE(blocks->index(0, 4).data().toString(), QString("CAM-0006"));
        QVERIFY(Table("m_table_block_status")->isColumnHidden(7));
        // the refresh repeats the query of that row
        QTest::mouseClick(Child<QPushButton>("m_btn_block_refresh"), Qt::LeftButton);
        WaitIdle();
        QCOMPARE(blocks->index(0, 4).data().toString(), QString("CAM-0006"));
    }

    void searchFindsRecordings_data()
    {
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("rows");
        // kManyPerStream records per stream, more than one read batch, must all be listed.
        QTest::newRow("more than one batch") << "CAM-0006" << 0 << DalixTestFolder::kManyPerStream;
        QTest::newRow("sub stream") << "CAM-0006" << 1 << DalixTestFolder::kManyPerStream;
        QTest::newRow("unknown cuid finds nothing") << "CAM-9999" << 0 << 0;
    }
    void searchFindsRecordings()
    {
        QFETCH(QString, cuid);
        QFETCH(int, stream);
        QFETCH(int, rows);
        // The notice count before the search, to show that an empty result posts nothing.
        const int notices = INFRA::NotifierManager::instance()->History().size();
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), cuid, stream);
        QAbstractItemModel* files = Table("m_table_record_files")->model();
        QCOMPARE(files->rowCount(), rows);
        // nothing found is not a failure
        QCOMPARE(INFRA::NotifierManager::instance()->History().size(), notices);
        if (rows == 0)
            return;
        QCOMPARE(files->index(0, 4).data().toString(), cuid);
        // Main-stream recordings show " 640X 360" and sub-stream recordings show " 320X 180",
        // leading space included.
        QCOMPARE(files->index(0, 6).data().toString(), stream == 0 ? QString(" 640X 360") : QString(" 320X 180"));
        // The start time carries milliseconds, written as .000.
        QCOMPARE(files->index(0, 2).data().toString(),
                 m_folder.ManyStart().toString("yyyy-MM-dd hh:mm:ss") + QString(".000"));
    }

    void searchOutsideTheRecordingsEmptiesTheTable()
    {
        // the sub-stream: an earlier case takes the main stream's block away
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 1);
        QVERIFY(Table("m_table_record_files")->model()->rowCount() > 0);
        // A day in 2001 with no CUID finds nothing and must clear the rows of the previous search.
        Search(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QDateTime(QDate(2001, 1, 2), QTime(0, 0)), "", 0);
        QCOMPARE(Table("m_table_record_files")->model()->rowCount(), 0);
    }

    void playButtonOpensThePlayer()
    {
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 0);
        QTableView* files = Table("m_table_record_files");
        QVERIFY(files->model()->rowCount() > 0);
        bool shown = false;
        // Checked while the player is shown.
        WhenShown<LxCPlayer>([&](LxCPlayer* player) {
            shown = true;
            // The player opens as a child of the window, with m_stopLocked set to 1.
            QCOMPARE(player->m_playerWidget->m_stopLocked, 1);
            QCOMPARE(player->parentWidget(), m_window.get());
        });
        ClickAction(files, 0, 8, 0);
        QVERIFY(shown);
    }

    // A block folder deleted while the engine runs: its records leave the engine's index without a restart, the disk
    // table follows by itself, the block table and a search show the change.
    void goneBlockLeavesTheTables()
    {
        // The engine checks for deleted blocks every 50 ms here. The last line sets the interval
        // back to 20 s.
        LxFSStore::Instance().SetGoneCheckInterval(std::chrono::milliseconds(50));
        QTableView* status = Table("m_table_disk_status");
        // Opens the blocks of "many", finding its row by name because the table may be sorted.
        ClickAction(status, RowOf(status->model(), 2, "many"), 5, 0);
        WaitIdle();
        QAbstractItemModel* blocks = Table("m_table_block_status")->model();
        int row = 0;
        // Finds the first main-stream block that holds files, that is, one with a non-zero column
        // 12.
        while (row < blocks->rowCount() && (blocks->index(row, 12).data().toInt() == 0 ||
                                            blocks->index(row, 6).data().toString() != QObject::tr("K0435_MainStream")))
            ++row;
        QVERIFY(row < blocks->rowCount());
        // Column 1 numbers blocks from 1 and LxFSBlockFolder from 0, hence the minus one.
        const int block = blocks->index(row, 1).data().toInt() - 1;
        const int files = blocks->index(row, 12).data().toInt();
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 0);
        QCOMPARE(Table("m_table_record_files")->model()->rowCount(), DalixTestFolder::kManyPerStream);
        const LxFSDiskState before = DiskNamed("many");

        QVERIFY(QDir(QString::fromStdString(LxFSBlockFolder(before.root, uint32_t(block)))).removeRecursively());
        // The engine's record count must fall by that block's files within 30 s, for example from
        // 100 to 90 for a block of 10.
        QTRY_COMPARE_WITH_TIMEOUT(DiskNamed("many").recordCount, before.recordCount - uint32_t(files), 30000);
        const LxFSDiskState after = DiskNamed("many");
        // Used space falls too, and the disk table catches up within ten seconds without any
        // click.
        QVERIFY(after.usedBytes < before.usedBytes);
        QAbstractItemModel* disks = Table("m_table_brask_disk")->model();
        QTRY_COMPARE_WITH_TIMEOUT(disks->index(RowOf(disks, 2, "many"), 3).data().toString(),
                                  BraskCellText::Space(uint32_t((after.usedBytes + (1 << 20) - 1) >> 20),
                                                       uint32_t((after.totalBytes + (1 << 20) - 1) >> 20)),
                                  10000);
        QTest::mouseClick(Child<QPushButton>("m_btn_block_refresh"), Qt::LeftButton);
        WaitIdle();
        // The block row stays, with the same number but no files.
        QCOMPARE(blocks->index(row, 1).data().toInt(), block + 1);
        QCOMPARE(blocks->index(row, 12).data().toInt(), 0);
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 0);
        // The search now misses exactly those files.
        QCOMPARE(Table("m_table_record_files")->model()->rowCount(), DalixTestFolder::kManyPerStream - files);
        LxFSStore::Instance().SetGoneCheckInterval(std::chrono::seconds(20));
    }

    void securityImport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("notice");
        // A 32-byte key, base64-encoded, for the valid file's aes-256 key.
        const QByteArray key = QByteArray(32, 'k').toBase64();
        QTest::newRow("valid") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NeltaSecurity version=\"1\">"
                                             "<Issuer>test site</Issuer><Key id=\"k1\" algorithm=\"aes-256\">" +
                                             key + "</Key></NeltaSecurity>")
                               << "K3766_ImportSecurityOK";
        QTest::newRow("malformed") << QByteArray("<NeltaSecurity version=\"1\"><Key") << "K3765_ImportSecurityFail";
        // Empty content writes no file and queues an empty path, as if the chooser were cancelled,
        // so no notice is expected.
        QTest::newRow("cancelled") << QByteArray() << QString();
    }
    void securityImport()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, notice);
        // The file name takes the row's tag, so no two rows share a file.
        const QString path = m_folder.Path(QString("import-%1.xml").arg(QTest::currentDataTag()));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        INFRA::NotifierManager::instance()->ClearHistory();
        INFRA::FileDialog::PushTestAnswer(content.isEmpty() ? QString() : path);
        QTest::mouseClick(Child<QPushButton>("m_button_import"), Qt::LeftButton);
        const QList<INFRA::NotifierManager::Notification> history = INFRA::NotifierManager::instance()->History();
        if (notice.isEmpty()) {
            QVERIFY(history.isEmpty());
            return;
        }
        QCOMPARE(history.size(), 1);
        // The expected text is the translation of the row's key.
        QCOMPARE(history.last().text, QObject::tr(notice.toLatin1().constData()));
    }

    void formatAsksAndTargetsTheTickedDisk()
    {
        QTableView* disks = Table("m_table_brask_disk");
        // nothing ticked: the operator is told to choose
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>("m_button_format"), Qt::LeftButton);
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, QObject::tr("K6948_SelectDisk"));

        disks->sortByColumn(2, Qt::DescendingOrder);
        const int row = RowOf(disks->model(), 2, "demo1");
        // Ticking one of the three rows leaves the header checkbox partly checked.
        ClickCheck(disks, row);
        QCOMPARE(Child<QWidget>("m_table_brask_disk")->findChild<INFRA::TableHeaderView*>()->checkState(),
                 Qt::PartiallyChecked);
        const uint32_t before = DiskNamed("demo1").recordCount;
        QVERIFY(before > 0);

        // a refresh (the 15-second one, or the button) keeps the tick of a disk still listed
        QTest::mouseClick(Child<QPushButton>("m_button_refresh"), Qt::LeftButton);
        const int after = RowOf(disks->model(), 2, "demo1");
        // UserRole + 1000 holds the row's tick. The row is looked up again by name because the
        // refresh can reorder rows.
        QVERIFY(disks->model()->index(after, 0).data(Qt::UserRole + 1000).toBool());
        QCOMPARE(Child<QWidget>("m_table_brask_disk")->findChild<INFRA::TableHeaderView*>()->checkState(),
                 Qt::PartiallyChecked);

        // Answering No must leave the disk's records untouched.
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        QTest::mouseClick(Child<QPushButton>("m_button_format"), Qt::LeftButton);
        WaitIdle();
        QCOMPARE(DiskNamed("demo1").recordCount, before);

        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        QTest::mouseClick(Child<QPushButton>("m_button_format"), Qt::LeftButton);
        WaitIdle();
        // The last box is the confirmation, and it names only the ticked disk.
        const QString question = INFRA::MessageBox::TestHistory().last().text;
        QVERIFY(question.startsWith(QObject::tr("K4778_DiskFormatInfo")));
        QVERIFY2(question.contains("demo1") && !question.contains("demo2"), qPrintable(question));
        // The format finishes in the background. The record count drops and a success notice
        // follows, while the other two disks keep their records.
        QTRY_VERIFY(DiskNamed("demo1").recordCount < before);
        QCOMPARE(INFRA::NotifierManager::instance()->History().last().type, int(INFRA::NotifierManager::Success));
        QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QObject::tr("K3752_DiskFormatOK"));
        QVERIFY(DiskNamed("demo2").recordCount > 0);
        QVERIFY(DiskNamed("many").recordCount > 0);
    }

    void failedFormatIsReported()
    {
        QTableView* disks = Table("m_table_brask_disk");
        const int row = RowOf(disks->model(), 2, "demo2");
        // Removing the disk's folder makes its format fail.
        QVERIFY(QDir(m_folder.Path("disks/demo2")).removeRecursively());
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        ClickAction(disks, row, 4, 0);
        WaitIdle();
        const INFRA::NotifierManager::Notification last = INFRA::NotifierManager::instance()->History().last();
        QCOMPARE(last.type, int(INFRA::NotifierManager::Failure));
        // Only the text before the first % of the failure message is compared, because the rest is
        // filled in.
        QVERIFY(last.text.startsWith(QObject::tr("K3749_DiskFormatFail").section('%', 0, 0)));
    }

    void searchDatePopsUpItsCalendar()
    {
        // no calendar is built at start-up
        QVERIFY(m_window->findChildren<QCalendarWidget*>().isEmpty());
        Child<QListWidget>("m_listWidget")->setCurrentRow(3);
        QDateTimeEdit* from = Child<QDateTimeEdit>("m_dateTimeEdit_stime");
        QTRY_VERIFY(from->isVisible());
        // A click six pixels from the right edge, at half height, lands on the drop-down part that
        // opens the calendar.
        QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 6, from->height() / 2));
        // The calendar is created as a child of the date edit, and only on first use.
        QCalendarWidget* calendar = from->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(m_window->findChildren<QCalendarWidget*>().size(), 1);
        QToolButton* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        // The month button shows no arrow and opens its menu as soon as it is pressed.
        QCOMPARE(month->arrowType(), Qt::NoArrow);
        QCOMPARE(month->popupMode(), QToolButton::InstantPopup);

        const QDate picked(2024, 3, 14);
        calendar->setSelectedDate(picked);
        // Return in the calendar's grid takes the selected date and closes the popup.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(from->date(), picked);

        // a second press shows the same calendar again
        QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 6, from->height() / 2));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(m_window->findChildren<QCalendarWidget*>().size(), 1);
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        Child<QListWidget>("m_listWidget")->setCurrentRow(0);
    }

    // One row for each way of closing, as CloseRoads lists them.
    void closeAsksAsExit_data() { AddCloseRoadRows(); }

    // The console showed only a minimise button and ignored the desktop's close; without a tray the close is Exit,
    // and No leaves the recorder running and the window shown.
    void closeAsksAsExit()
    {
        QFETCH(QString, road);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        // Each way of closing must raise exactly one Exit question. With No, the window stays
        // shown and the engine keeps its port.
        QVERIFY(CloseBy(m_window.get(), road));
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().first().text, QObject::tr("K3742_MsgContent"));
        QVERIFY(m_window->isVisible());
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
    }

    // Each key pressed in a table leaves the window on a page its menu names and marks.
    void tableKeysKeepANamedPage()
    {
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 1);
        const QStringList faults =
            TableKeyFaults(m_window.get(), Child<QListWidget>("m_listWidget"), Child<QStackedWidget>("stackedWidget"));
        // TableKeyFaults returns one text per fault, and all of them are printed on failure.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void pagesFitTheirTexts_data() { AddConsoleLanguageRows(); }

    // Every page in every language of the console: captions, buttons, column headers and the cells shown (such as
    // a schedule recording's record type) are shown whole.
    void pagesFitTheirTexts()
    {
        QFETCH(QString, language);
        QComboBox* languages = Child<QComboBox>("CbLanguage");
        QVERIFY(languages->findText(language) >= 0);
        languages->setCurrentText(language);
        // Lets the language change reach the widgets before the search runs.
        QCoreApplication::processEvents();
        // the sub-stream: an earlier case takes the main stream's block away
        Search(m_folder.ManyStart().addSecs(-60), m_folder.ManyStart().addDays(1), "CAM-0006", 1);
        QVERIFY(Table("m_table_record_files")->model()->rowCount() > 0);
        const QStringList cut = CutOnPages(Child<QListWidget>("m_listWidget"), Child<QStackedWidget>("stackedWidget"));
        // Switches back to English before the check, so that a failing row does not leave later
        // rows in another language.
        languages->setCurrentText("English");
        QVERIFY2(cut.isEmpty(), qPrintable(language + " cut texts:\n" + cut.join('\n')));
    }
};

QTEST_MAIN(TestDalixWindow)
#include "tst_dalixwindow.moc"
