/*
 * Drives the server console window end to end under Qt Test: each test writes a fresh settings
 * file holding a chosen port, builds the window and waits until its server start has run. It then
 * works the widgets and real LxSClient connections to the local server, and checks that the
 * window, the settings file and the server's own client list agree. All tests share one temporary
 * directory, the window held in m_window and the port it was opened on. cleanup closes the window
 * after every test, so each test begins with no window and no queued dialog answers. Message-box
 * and file-dialog answers must be pushed before the click that asks for them, and log-ons pin the
 * certificate the running server exports, so they need a live server handle.
 */
#include "CloseRoads.h"
#include "ConsoleStartup.h"
#include "ContrastRatio.h"
#include "Customization.h"
#include "DefaultPassword.h"
#include "LxSServer.h"
#include "MgmtTestEnv.h"
#include "NeltaInfraAPI.h"
#include "NeltaServer.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "RestrictedFolder.h"
#include "ServerData.h"
#include "ServerLimits.h"
#include "ServerUtility.h"
#include "TableKeys.h"
#include "TextFits.h"
#include "Tovani.h"
#include "ui_NeltaServer.h"

#include "LxSysAutostart.h"

#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// Default admin password, set again in init before every test. LogOn uses it unless given another,
// and defaultPassword stores it enciphered in its own file.
const char kPassword[] = "test-Passw0rd";

// Looks the key up through QObject::tr at the moment of the check, so expected texts follow
// whichever language is loaded then; languageSwitch compares German texts this way after
// switching.
QString Tr(const char* key)
{
    return QObject::tr(key);
}

} // namespace

class TestNeltaServer : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run, handed to UseTemporaryEnvironment; the identity
    // file, the known-address file, probe exports and exported files all land in it.
    QTemporaryDir m_dir;
    // Null between tests, since cleanup resets it; every helper that reaches the window or its
    // form needs it set.
    std::unique_ptr<NeltaServer> m_window;
    // LogOn connects to this port, so a test that builds the window without OpenWindow must set it
    // itself, as clientRowsFollowBursts does.
    quint16 m_port = 0;

    // The window's generated form; valid only while m_window is set.
    Ui::NeltaServer* ui() const { return m_window->Form(); }

    // Opens a new QSettings on the server settings file each call. Objects in one process share
    // values not yet written, so portSaveFails reads the raw file when what is on disk matters.
    static QSettings File() { return QSettings(QLatin1String(kServerSettingsFile), QSettings::IniFormat); }

    // Wipes every key from the server settings file, leaving only the port, so no value of an
    // earlier test carries over.
    void Configure(quint16 port)
    {
        QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        settings.clear();
        settings.setValue(QStringLiteral("PgConfigData/port"), port);
        settings.sync();
        // Dropping the singleton after the sync makes the next ServerDataSet::Instance load the
        // file just written; portZeroBecomesDefault depends on this to see port 0 read afresh.
        ServerDataSet::Release();
    }

    // The port is stored before Configure and the window build, because the window's start and
    // every later LogOn use it.
    void OpenWindow(quint16 port)
    {
        m_port = port;
        Configure(port);
        m_window = std::make_unique<NeltaServer>();
        // the server starts once the window has painted
        QTRY_VERIFY(m_window->ServerStartRan());
    }

    // Stops the server and frees its handle before the window is destroyed. Unused message-box and
    // file-dialog answers are then dropped so they cannot answer a later test's dialogs.
    void CloseWindow()
    {
        if (m_window)
            m_window->State().StopAndRelease();
        m_window.reset();
        INFRA::MessageBox::ClearTestAnswers();
        INFRA::FileDialog::ClearTestAnswers();
    }

    // Each call overwrites the same probe.xml in the temporary directory and reads it back; it
    // needs a running server, since the export goes through the current handle.
    QSslCertificate ServerCertificate()
    {
        const QString path = m_dir.filePath(QStringLiteral("probe.xml"));
        LxSExportCertification(m_window->State().handle.load(), QFile::encodeName(path).constData());
        return LxSClient::ReadExportedCertificate(path);
    }

    // Exports the certificate afresh on every call; for many log-ons, pass one certificate to the
    // overload below instead.
    int LogOn(LxSClient& client, const QString& password = QString::fromLatin1(kPassword))
    {
        return LogOn(client, ServerCertificate(), password);
    }
    // Returns the connect result when connecting fails, otherwise the log-on result as admin; the
    // tests treat 0 as success.
    int LogOn(LxSClient& client, const QSslCertificate& certificate,
              const QString& password = QString::fromLatin1(kPassword))
    {
        client.PinCertificate(certificate);
        const int rc = client.Connect(QStringLiteral("127.0.0.1"), m_port);
        return rc == LxSClient::Ok ? client.Logon(QStringLiteral("admin"), password) : rc;
    }

    // Gives -1 when the table has no QStandardItemModel; portInUseThenLaterStart expects -1 while
    // no start has succeeded, which tells an absent model from an empty one.
    int Rows() const
    {
        auto* model = qobject_cast<QStandardItemModel*>(ui()->TbvClient->model());
        return model ? model->rowCount() : -1;
    }

    // Reads through the view's model, so it works whatever model type is set.
    QString Cell(int row, int column) const { return ui()->TbvClient->model()->index(row, column).data().toString(); }

    // The table shows the server's list now, row by row in log-on order.
    bool TableMatchesServer() const
    {
        // The server's own list is read fresh on each call, so the comparison runs against the
        // present state, not a copy taken earlier.
        std::list<LxSDTOClient> online;
        LxSOnlineClients(m_window->State().handle.load(), online);
        // A count mismatch ends the check at once; only with equal counts are the rows walked in
        // step with the server's list.
        if (Rows() != int(online.size()))
            return false;
        int row = 0;
        for (const LxSDTOClient& client : online) {
            // The time column is only checked to parse in the yyyy-MM-dd HH:mm:ss form; its value
            // is not compared with the server's.
            if (Cell(row, 0) != QString::fromStdString(client.address) ||
                Cell(row, 1) != QString::fromStdString(client.account) ||
                !QDateTime::fromString(Cell(row, 2), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
                return false;
            ++row;
        }
        return true;
    }

    // Counts what the server holds, independent of the table, so tests can wait for the server
    // before they wait for the table to catch up.
    int OnlineCount() const
    {
        std::list<LxSDTOClient> online;
        LxSOnlineClients(m_window->State().handle.load(), online);
        return int(online.size());
    }

    // Empty when no notice was raised; init clears the history, so only this test's notices are
    // seen.
    QString LastNotice() const
    {
        const auto history = INFRA::NotifierManager::instance()->History();
        return history.isEmpty() ? QString() : history.last().text;
    }

private slots:
    void initTestCase()
    {
        // Without the directory nothing else in the run has a place to write, so the whole run
        // stops here.
        QVERIFY(m_dir.isValid());
        UseTemporaryEnvironment(m_dir);
        // The server's identity file lives in the temporary directory, so its key and certificate
        // are made for this run only.
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        // The language files as staged beside the program and in the working directory. The parts of this test
        // share the program's folder and may start together: each file is replaced whole, never removed first.
        for (const QString& target : {ServerUtility::AppDir(), QDir::currentPath()}) {
            // mkpath succeeds when the folder already exists, which is the usual case once an
            // earlier run staged the files.
            QDir(target).mkpath(QStringLiteral("Languages"));
            for (const QString& name : QDir(QStringLiteral(NELTA_LANGUAGES)).entryList(QDir::Files)) {
                QFile source(QStringLiteral(NELTA_LANGUAGES "/") + name);
                QVERIFY(source.open(QIODevice::ReadOnly));
                QSaveFile copy(target + QStringLiteral("/Languages/") + name);
                QVERIFY(copy.open(QIODevice::WriteOnly));
                copy.write(source.readAll());
                // A failed commit fails the setup instead of leaving a language file half written
                // or missing.
                QVERIFY(copy.commit());
            }
        }
        // NeltaServer.ini in the working directory holds the chosen language under skin; removing
        // that group makes every window open in the default language, whatever an earlier run
        // picked.
        QSettings lang(QStringLiteral("NeltaServer.ini"), QSettings::IniFormat);
        lang.remove(QStringLiteral("skin"));
    }

    void init()
    {
        // Reset before each test because defaultPassword replaces the default password through
        // LoadDefaultPassword.
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
        INFRA::NotifierManager::instance()->ClearHistory();
    }

    // Runs after every test, failed ones included, so a test that stops early still stops its
    // server.
    void cleanup() { CloseWindow(); }

    void startsOnConfiguredPort()
    {
        OpenWindow(FreePort());
        QVERIFY(m_window->State().running);
        QVERIFY(m_window->State().handle.load());
        QCOMPARE(LxSServerPort(m_window->State().handle.load()), m_port);
        // Offscreen there is no tray: the window shows itself, and the tray message becomes a notice.
        QVERIFY(m_window->isVisible());
        QCOMPARE(LastNotice(), Tr("K4504_NeltaServerSuccess"));
        QCOMPARE(ui()->LbPortInfo->text(), QString::number(m_port));
        QCOMPARE(ui()->EdtPort->text(), QString::number(m_port));
        QCOMPARE(ui()->BtnStopStartServer->text(), Tr("K4522_BtnStopServer"));
        QVERIFY(!ui()->BtnEditPort->isEnabled());
        QVERIFY(!ui()->EdtPort->isEnabled());
        QVERIFY(!ui()->BtnExportClient->isVisible());
        QCOMPARE(ui()->tabWidget->count(), 1);
        // Menu row 2 is hidden, and the page stack starts on page 0.
        QVERIFY(ui()->m_list_menu->item(2)->isHidden());
        QCOMPARE(ui()->stackedWidget->currentIndex(), 0);
        QVERIFY(ui()->LbIPInfo->text() != QLatin1String("0.0.0.0"));
        // Uptime must reach two seconds within five, which shows the counter ticks while the
        // server runs.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->LbUptime->text(), QStringLiteral("00:00:02"), 5000);
        // Picking menu row 1 switches the page stack to page 1, so menu rows and pages go by the
        // same index.
        ui()->m_list_menu->setCurrentRow(1);
        QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
    }

    // A FIFO where the server keeps its known addresses held the window's start for good: "Stop" shown, nothing
    // listening, nothing logged. Set aside, with custom.ini's, the server starts and lets the operator in.
    void oddFilesInPlace()
    {
        // The known-address file sits in the temporary directory; custom.ini is looked for in the
        // working directory.
        const QString known = m_dir.filePath(QStringLiteral("logon-addresses.txt"));
        const QString custom = QDir::current().filePath(QStringLiteral("custom.ini"));
        for (const QString& path : {known, custom}) {
            // Leftovers of an earlier run are removed so mkfifo does not fail on an existing name
            // and the check for the set-aside copy concerns this run only.
            QFile::remove(path);
            QFile::remove(path + QStringLiteral(".aside"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Qt Test fails the test when an announced warning never comes, so both files must be
            // set aside with exactly this text. The path is regex-escaped because it may hold
            // characters special to patterns.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^LxSys::OpenOwnFile: %1 was a FIFO: set aside as %1.aside$")
                                       .arg(QRegularExpression::escape(path))));
        }
        // The elapsed time is only printed; nothing compares it.
        QElapsedTimer clock;
        clock.start();
        OpenWindow(FreePort());
        QVERIFY(m_window->State().running);
        QCOMPARE(ui()->BtnStopStartServer->text(), Tr("K4522_BtnStopServer"));
        LxSClient client;
        // A successful log-on proves the start got past both FIFOs and the server listens.
        QCOMPARE(LogOn(client), 0);
        qInfo("the operator logged on %lld ms after the window was made", clock.elapsed());
        QTRY_COMPARE(Rows(), 1);
        for (const QString& path : {known, custom})
            QVERIFY(QFileInfo(path + QStringLiteral(".aside")).exists());
        // custom.ini and its set-aside copy are removed from the working directory, where
        // utilities later expects no custom.ini; the known-address copy stays in the temporary
        // directory.
        QFile::remove(custom);
        QFile::remove(custom + QStringLiteral(".aside"));
    }

    void portZeroBecomesDefault()
    {
        // No window here: only the settings layer is checked, reading a freshly released
        // ServerDataSet.
        Configure(0);
        ServerDataSet* set = ServerDataSet::Instance();
        QCOMPARE(int(set->GetConfigData()->port), 8088);
    }

    // A start that fails frees its handle and leaves the stopped look; a later start shows the clients.
    void portInUseThenLaterStart()
    {
        // Listening on port 0 lets the system pick a free port, which then stays busy so the
        // window's start on it fails.
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        OpenWindow(blocker.serverPort());
        QVERIFY(!m_window->State().running);
        QVERIFY(!m_window->State().handle.load());
        // The last notice must be of the Failure type, not merely carry the failure text.
        QCOMPARE(INFRA::NotifierManager::instance()->History().last().type, int(INFRA::NotifierManager::Failure));
        QCOMPARE(LastNotice(), Tr("K4506_NeltaServerFail"));
        QCOMPARE(ui()->LbPortInfo->text(), QStringLiteral("----"));
        QCOMPARE(ui()->LbIPInfo->text(), QStringLiteral("0.0.0.0"));
        QVERIFY(ui()->BtnEditPort->isEnabled());
        // The stopped look includes this colour in the button's style sheet.
        QVERIFY(ui()->BtnStopStartServer->styleSheet().contains(QLatin1String("#1C5DA6")));
        QCOMPARE(ui()->BtnStopStartServer->text(), Tr("K4523_BtnStartServer"));
        QCOMPARE(Rows(), -1);

        // Closing the blocker frees the same port; the click then starts the server on m_port,
        // which the window still holds.
        blocker.close();
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(m_window->State().running);
        LxSClient client;
        QCOMPARE(LogOn(client), 0);
        QTRY_COMPARE(Rows(), 1);
        QCOMPARE(Cell(0, 1), QStringLiteral("admin"));
    }

    void clientsInOrderAndOneDrops()
    {
        OpenWindow(FreePort());
        // A running server with no clients shows an empty table (0 rows), not the -1 of an absent
        // model.
        QCOMPARE(Rows(), 0);
        LxSClient a, b, c;
        // Waiting for each row before the next log-on fixes the log-on order, which the table must
        // keep.
        QCOMPARE(LogOn(a), 0);
        QTRY_COMPARE(Rows(), 1);
        QCOMPARE(LogOn(b), 0);
        QTRY_COMPARE(Rows(), 2);
        QCOMPARE(LogOn(c), 0);
        QTRY_COMPARE(Rows(), 3);
        std::list<LxSDTOClient> online;
        LxSOnlineClients(m_window->State().handle.load(), online);
        int row = 0;
        for (const LxSDTOClient& client : online) {
            QCOMPARE(Cell(row, 0), QString::fromStdString(client.address));
            QCOMPARE(Cell(row, 1), QStringLiteral("admin"));
            QVERIFY(QDateTime::fromString(Cell(row, 2), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
            ++row;
        }
        // Remembers what row 2 shows; after the client in row 1 drops, that row must move up to
        // row 1.
        const QString third = Cell(2, 0);
        b.Abort();
        QTRY_COMPARE(Rows(), 2);
        QCOMPARE(Cell(1, 0), third);

        LxSClient wrong;
        // A wrong password is refused, and the refused attempt adds no row; the count is checked
        // at once, without waiting.
        QCOMPARE(LogOn(wrong, QStringLiteral("guess")), int(LxSClient::Refused));
        QCOMPARE(Rows(), 2);
    }

    // first is the number of log-ons in the opening burst, dropEvery drops every client whose
    // index is a multiple of it (0 drops none), and again is the size of a second burst after the
    // drops.
    void clientRowsFollowBursts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("dropEvery");
        QTest::addColumn<int>("again");
        QTest::newRow("one burst of log-ons") << 30 << 0 << 0;
        QTest::newRow("scattered drops") << 30 << 3 << 0;
        // With dropEvery 1 every index is a multiple, so all 30 sessions drop before 20 new ones
        // log on.
        QTest::newRow("all drop, then a new burst") << 30 << 1 << 20;
        // 350 log-ons, then indices 0, 2, ..., 348 drop (175), leaving 175; with 60 more the
        // server must list 235.
        QTest::newRow("more rows than one turn adds, then drops and log-ons") << 350 << 2 << 60;
    }

    void clientRowsFollowBursts()
    {
        QFETCH(int, first);
        QFETCH(int, dropEvery);
        QFETCH(int, again);
        // Hundreds of sessions of one account from one address: above the shipped bounds, so raised here
        // through the settings the console reads at each start.
        const quint16 port = FreePort();
        // OpenWindow is not used because its Configure would clear the two bounds written next;
        // the same steps follow by hand.
        Configure(port);
        {
            QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
            settings.setValue(QLatin1String(kSessionsPerAccountKey), 1000);
            settings.setValue(QLatin1String(kSessionsPerAddressKey), 1000);
        }
        m_port = port;
        m_window = std::make_unique<NeltaServer>();
        QTRY_VERIFY(m_window->ServerStartRan());
        // Each client stays connected while it is held here; clients released from the vector end
        // their sessions.
        std::vector<std::unique_ptr<LxSClient>> clients;
        // Exported once: hundreds of log-ons need not write and read it each.
        const QSslCertificate certificate = ServerCertificate();
        // Stops at the first log-on that fails and returns false; the failing client stays in the
        // vector.
        const auto burst = [&](int count) {
            for (int i = 0; i < count; ++i) {
                clients.push_back(std::make_unique<LxSClient>());
                if (LogOn(*clients.back(), certificate) != 0)
                    return false;
            }
            return true;
        };
        QVERIFY(burst(first));
        QTRY_COMPARE(OnlineCount(), first);
        QTRY_VERIFY_WITH_TIMEOUT(TableMatchesServer(), 10000);

        if (dropEvery > 0) {
            std::vector<std::unique_ptr<LxSClient>> kept;
            // Kept clients move into a new vector in their order, and aborted ones are destroyed
            // with the old vector. With 30 clients and dropEvery 3, indices 0, 3, ..., 27 drop,
            // ten in all, leaving 20.
            for (size_t i = 0; i < clients.size(); ++i) {
                if (i % size_t(dropEvery) == 0)
                    clients[i]->Abort();
                else
                    kept.push_back(std::move(clients[i]));
            }
            clients = std::move(kept);
        }
        // New log-ons while the drops are still on their way to the table.
        QVERIFY(burst(again));
        // clients now holds the kept ones plus the second burst, so the server's count must equal
        // its size.
        QTRY_COMPARE(OnlineCount(), int(clients.size()));
        QTRY_VERIFY_WITH_TIMEOUT(TableMatchesServer(), 10000);
    }

    void stopAndStartAgain()
    {
        OpenWindow(FreePort());
        LxSClient early;
        QCOMPARE(LogOn(early), 0);
        QTRY_COMPARE(Rows(), 1);
        // Uptime reaches one second before the stop, so the later check can see the label keep its
        // last value once stopped.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->LbUptime->text(), QStringLiteral("00:00:01"), 5000);
        // No in the confirmation keeps the server running.
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(m_window->State().running);

        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(!m_window->State().running);
        QVERIFY(!m_window->State().handle.load());
        // The confirmation asked is the stop question, read from the message-box history.
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, Tr("K4524_LbWhetherStopServer"));
        QCOMPARE(LastNotice(), Tr("K4508_NeltaServerStop"));
        QCOMPARE(ui()->LbUptime->text(), QStringLiteral("00:00:01"));
        QCOMPARE(ui()->LbPortInfo->text(), QStringLiteral("----"));
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        // Nothing accepts on the port within two seconds once stopped.
        QVERIFY(!probe.waitForConnected(2000));
        // the dropped client is no longer listed
        QCOMPARE(Rows(), 0);

        // The export needs a running server.
        INFRA::FileDialog::PushTestAnswer(m_dir.filePath(QStringLiteral("stopped.xml")));
        // With no server the export writes nothing, even though the dialog was answered with a
        // path.
        QTest::mouseClick(ui()->BtnExportCetification, Qt::LeftButton);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("stopped.xml"))));

        // Starting asks nothing, so no answer is pushed for this click.
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(m_window->State().running);
        LxSClient client;
        QCOMPARE(LogOn(client), 0);
        QTRY_COMPARE(Rows(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->LbUptime->text(), QStringLiteral("00:00:01"), 5000);
    }

    // Session bounds edited in NeltaServer.ini by hand while the console runs are used from the next start; a
    // log-on over them is refused, the session there stays.
    void sessionBoundsReadAtEachStart()
    {
        OpenWindow(FreePort());
        LxSClient first, second;
        // Two sessions of one account are let in under the default bounds.
        QCOMPARE(LogOn(first), 0);
        QCOMPARE(LogOn(second), 0);
        second.Abort();
        QFile file(QString::fromLatin1(kServerSettingsFile));
        QVERIFY(file.open(QIODevice::Append));
        // Written straight into the file, past QSettings, the way an operator edits it by hand
        // while the console runs.
        file.write("\n[limits]\nsessionsPerAccount=1\n");
        file.close();
        // Yes confirms the stop; the start that follows reads the new bound.
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(!m_window->State().running);
        QTest::mouseClick(ui()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(m_window->State().running);
        LxSClient kept, over;
        QCOMPARE(LogOn(kept), 0);
        // With a bound of 1, the second session gets TooManySessions, while the first still
        // answers a ping and stays the only one online.
        QCOMPARE(LogOn(over), int(LxSClient::TooManySessions));
        QCOMPARE(kept.Ping(), 0);
        // One online also shows that the sessions from before the restart are gone.
        QCOMPARE(OnlineCount(), 1);
    }

    // typed is what goes in the port field; taken says whether it is accepted. 8 and 65535 pass,
    // while empty text, 70000 and 0 are refused.
    void portEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("short port") << QStringLiteral("8") << true;
        QTest::newRow("highest") << QStringLiteral("65535") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("too high") << QStringLiteral("70000") << false;
        QTest::newRow("zero") << QStringLiteral("0") << false;
    }
    void portEdit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        // Opened on a busy port so the server is stopped, the state in which the port can be
        // edited.
        OpenWindow(blocker.serverPort());
        QVERIFY(!m_window->State().running);

        // Editing opens the field, shows the cancel button, disables the start button and turns
        // the edit button into a save button.
        QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        QVERIFY(ui()->EdtPort->isEnabled());
        QVERIFY(ui()->BtnCanclePort->isVisible());
        QVERIFY(!ui()->BtnStopStartServer->isEnabled());
        QCOMPARE(ui()->BtnEditPort->text(), Tr("K4529_BtnSavePort"));
        ui()->EdtPort->setText(QStringLiteral("1234"));
        // Cancel throws the typed 1234 away and shows the port in force again.
        QTest::mouseClick(ui()->BtnCanclePort, Qt::LeftButton);
        QCOMPARE(ui()->EdtPort->text(), QString::number(m_port));
        QVERIFY(!ui()->EdtPort->isEnabled());

        QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        ui()->EdtPort->setText(typed);
        QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        // The expected port in force is the typed one when taken, otherwise the old m_port,
        // checked both in the field and in the file.
        const int inForce = taken ? typed.toInt() : m_port;
        QCOMPARE(ui()->EdtPort->text(), QString::number(inForce));
        QCOMPARE(File().value(QStringLiteral("PgConfigData/port")).toInt(), inForce);
        QCOMPARE(ui()->LbPortRefused->isVisible(), !taken);
        if (!taken) {
            // Regression: a refused port became 8088 without a word. Now the reason stays beside the field, which
            // shows the port in force, and the entry stays open until a port is taken.
            QCOMPARE(ui()->LbPortRefused->text(), Tr("K7105_PortOutOfRange"));
            QVERIFY(ui()->EdtPort->isEnabled());
            QCOMPARE(ui()->BtnEditPort->text(), Tr("K4529_BtnSavePort"));
            // Typing over the field hides the refusal reason even before the next save.
            ui()->EdtPort->selectAll();
            QTest::keyClicks(ui()->EdtPort, QStringLiteral("4321"));
            QVERIFY(!ui()->LbPortRefused->isVisible());
            QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
            QCOMPARE(File().value(QStringLiteral("PgConfigData/port")).toInt(), 4321);
        }
        // After a taken port the start button is usable again and the edit button reads edit once
        // more.
        QVERIFY(ui()->BtnStopStartServer->isEnabled());
        QCOMPARE(ui()->BtnEditPort->text(), Tr("K4528_BtnEditPort"));
    }

    // A port that could not be saved is said so, with the reason when the folder tells one; the entry stays open and
    // the file keeps the old port.
    void portSaveFails_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("nothing can be written") << false;
        QTest::newRow("read-only folder") << true;
    }
    void portSaveFails()
    {
        QFETCH(bool, readOnly);
        // The blocker keeps the server stopped so the port can be edited.
        QTcpServer blocker; // the port is edited while the server is stopped
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        OpenWindow(blocker.serverPort());
        const QString file = File().fileName();
        // No byte may be written (a size limit of 0), while the folder shows nothing an operator could mend.
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // The guard puts the old limit back on every way out of the test, QSKIP and failed checks
        // included.
        auto restore = qScopeGuard([old] { setrlimit(RLIMIT_FSIZE, &old); });
        // The row named nothing can be written uses the size limit; the read-only row leaves the
        // limit alone and uses a read-only folder.
        if (!readOnly) {
            rlimit full = old;
            // Only the soft limit is set to 0, so the old one can be set back later.
            full.rlim_cur = 0;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        }
        INFRA::MessageBox::ClearTestHistory();
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
        QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        ui()->EdtPort->setText(QStringLiteral("4321"));
        if (readOnly) {
            // The folder is read-only only while this object lives, so only the save click below
            // falls inside it; when that cannot be arranged, the row is skipped with the reason
            // given.
            RestrictedFolder folder(QFileInfo(file).absolutePath(), RestrictedFolder::ReadOnly);
            if (!folder.Problem().isEmpty())
                QSKIP(qPrintable(folder.Problem()));
            QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        } else {
            QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
            // The limit goes back right after the click, so the checks and the second save run
            // with writes allowed.
            restore.dismiss();
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
        }

        // One message per failed save; the Ok pushed earlier answers it.
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        // a reason the operator can act on follows the message
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text,
                 readOnly ? Tr("settings_not_saved") + QLatin1Char(' ') + Tr("K7101_WriteReadOnly")
                          : Tr("settings_not_saved"));
        QVERIFY(ui()->EdtPort->isEnabled());
        QCOMPARE(ui()->EdtPort->text(), QStringLiteral("4321"));
        QCOMPARE(ui()->BtnEditPort->text(), Tr("K4529_BtnSavePort"));
        // read from disk: the process's own QSettings objects share what is still waiting to be written
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file on disk still holds the old port.
        QVERIFY(kept.readAll().contains("port=" + QByteArray::number(m_port)));

        // the next try saves
        QTest::mouseClick(ui()->BtnEditPort, Qt::LeftButton);
        QVERIFY(!ui()->EdtPort->isEnabled());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("port=4321"));
        // The successful save adds no message, so the history still holds just the one from the
        // failure.
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
    }

    // An export that could not be written is said so, naming the file.
    void exportFails_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("certificate") << QStringLiteral("BtnExportCetification");
        // Each row names an export button by object name; findChild finds it at run time.
        QTest::newRow("clients") << QStringLiteral("BtnExportClient");
        QTest::newRow("resources") << QStringLiteral("BtnExportResource");
    }
    void exportFails()
    {
        QFETCH(QString, button);
        OpenWindow(FreePort());
        QVERIFY(m_window->State().running);
        // The path lies in a folder that does not exist, so no export can be written there.
        const QString path = m_dir.filePath(QStringLiteral("missing/export"));
        INFRA::MessageBox::ClearTestHistory();
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
        // The message-box answer is pushed before the dialog answer; both are used by the one
        // click.
        INFRA::FileDialog::PushTestAnswer(path);
        QPushButton* export_ = m_window->findChild<QPushButton*>(button);
        QVERIFY(export_);
        export_->click();
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text,
                 Tr("file_not_written").arg(QDir::toNativeSeparators(path)));
        // A failed export leaves nothing behind at the path.
        QVERIFY(!QFileInfo::exists(path));
    }

    void certificateExport()
    {
        OpenWindow(FreePort());
        // An empty dialog answer stands for a cancelled dialog: no certificate file may appear.
        INFRA::FileDialog::PushTestAnswer(QString());
        QTest::mouseClick(ui()->BtnExportCetification, Qt::LeftButton);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("cert*.xml")}).size(), 0);

        // The file name holds a space, so the export must cope with it.
        const QString path = m_dir.filePath(QStringLiteral("cert export.xml"));
        INFRA::FileDialog::PushTestAnswer(path);
        QTest::mouseClick(ui()->BtnExportCetification, Qt::LeftButton);
        const QSslCertificate exported = LxSClient::ReadExportedCertificate(path);
        QVERIFY(!exported.isNull());
        LxSClient client;
        // Trusting any certificate makes the handshake independent of the export, so the
        // comparison below shows the export matches what the server presents.
        client.TrustAnyCertificate(true);
        QCOMPARE(client.Connect(QStringLiteral("127.0.0.1"), m_port), 0);
        QCOMPARE(client.PeerCertificate(), exported);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A private key in PEM carries PRIVATE in its header line, so its absence shows the export
        // holds only the public part.
        QVERIFY(!file.readAll().contains("PRIVATE"));
    }

    // The console renews a certificate near its end while the server runs; the export shows the new one.
    void certificateRenewal()
    {
        OpenWindow(FreePort());
        // Page 0 of the window is taken to be the configuration page.
        auto* config = static_cast<PgConfig*>(m_window->Page(0));
        QVERIFY(config);
        const QSslCertificate before = ServerCertificate();
        // RenewCertificate with the margin constant returns 0 and leaves the server's certificate
        // as it was.
        QCOMPARE(config->RenewCertificate(kLxSRenewMarginDays), 0);
        QCOMPARE(ServerCertificate(), before);
        // A margin of 900 days returns 1, and the certificate is replaced while the server keeps
        // running.
        QCOMPARE(config->RenewCertificate(900), 1);
        const QString path = m_dir.filePath(QStringLiteral("renewed.xml"));
        INFRA::FileDialog::PushTestAnswer(path);
        QTest::mouseClick(ui()->BtnExportCetification, Qt::LeftButton);
        const QSslCertificate exported = LxSClient::ReadExportedCertificate(path);
        QVERIFY(!exported.isNull());
        QVERIFY(exported != before);
        // The renewed certificate lasts at most 825 days, that is 825 × 86400 = 71,280,000
        // seconds.
        QVERIFY(exported.effectiveDate().secsTo(exported.expiryDate()) <= 825 * 86400);
        LxSClient client;
        client.TrustAnyCertificate(true);
        // A new connection is given the renewed certificate without a restart.
        QCOMPARE(client.Connect(QStringLiteral("127.0.0.1"), m_port), 0);
        QCOMPARE(client.PeerCertificate(), exported);
        QCOMPARE(LastNotice(), Tr("K4590_CertificateRenewed"));
    }

    void defaultPassword_data()
    {
        // stored is the password to write, passphrase the cipher key written to the file,
        // cipherPassphrase the key used to encipher, and accepted whether loading succeeds.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("cipherPassphrase");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("enciphered") << QString::fromLatin1(kPassword) << QString() << QString() << true;
        QTest::newRow("own cipher key") << QString::fromLatin1(kPassword) << QStringLiteral("k2")
                                        << QStringLiteral("k2") << true;
        // Enciphered with k3 while the file names k2, so deciphering fails.
        QTest::newRow("wrong cipher key")
            << QString::fromLatin1(kPassword) << QStringLiteral("k2") << QStringLiteral("k3") << false;
        QTest::newRow("missing") << QString() << QString() << QString() << false;
        // Written as it is, not enciphered, so it cannot be deciphered.
        QTest::newRow("garbage") << QStringLiteral("!plain text!") << QString() << QString() << false;
    }
    // A missing or undecipherable password disables the default account instead of setting a bad one.
    void defaultPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, passphrase);
        QFETCH(QString, cipherPassphrase);
        QFETCH(bool, accepted);
        const QString ini = m_dir.filePath(QStringLiteral("pw.ini"));
        // Removing the file first keeps values of another row out of this one.
        QFile::remove(ini);
        {
            QSettings settings(ini, QSettings::IniFormat);
            QString value = stored;
            // Every stored password except the plain-text row is enciphered under
            // cipherPassphrase; the missing row writes nothing.
            if (!stored.isEmpty() && stored != QLatin1String("!plain text!")) {
                NeltaUtility::SetSecretPassphrase(cipherPassphrase);
                QVERIFY(NeltaUtility::EncryptStringEx(stored, value));
                // The passphrase is cleared right after enciphering, so loading must find the key
                // in the file, or use the default one.
                NeltaUtility::SetSecretPassphrase(QString());
            }
            if (!value.isEmpty())
                settings.setValue(QLatin1String(kPasswordKey), value);
            if (!passphrase.isEmpty())
                settings.setValue(QLatin1String(kPasswordCipherKey), passphrase);
        }
        // LoadDefaultPassword returns 0 on success and -1 when the password is missing or cannot
        // be deciphered.
        QCOMPARE(LoadDefaultPassword(ini), accepted ? 0 : -1);
        NeltaUtility::SetSecretPassphrase(QString());
        OpenWindow(FreePort());
        LxSClient client;
        // When loading fails, the test password set in init no longer lets admin in.
        QCOMPARE(LogOn(client), accepted ? 0 : int(LxSClient::Refused));
        LxSClient empty;
        // An empty password is refused in every row.
        QCOMPARE(LogOn(empty, QString()), int(LxSClient::Refused));
    }

    void runAtLogOn()
    {
        OpenWindow(FreePort());
        const QString entry = LxSys::AutostartEntryPath(QCoreApplication::applicationName());
        QVERIFY(!ui()->CbAutostart->isChecked());
        QTest::mouseClick(ui()->CbAutostart, Qt::LeftButton);
        // Checking the box writes the desktop's autostart entry at once.
        QVERIFY(QFile::exists(entry));
        QVERIFY(ServerUtility::Instance()->IsRunAtStartup());
        QCOMPARE(LxSys::RunAtLogOnProgram(QCoreApplication::applicationName()),
                 QCoreApplication::applicationFilePath());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The program path is quoted in the Exec line, so a path with spaces still starts.
        QVERIFY(file.readAll().contains("Exec=\"" + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\""));
        // The choice is not kept in the server settings; the desktop entry is its only record.
        QVERIFY(!File().contains(QStringLiteral("PgConfigData/runstartup")));

        // A new window shows the value the desktop holds.
        CloseWindow();
        OpenWindow(FreePort());
        QVERIFY(ui()->CbAutostart->isChecked());
        QTest::mouseClick(ui()->CbAutostart, Qt::LeftButton);
        // Unchecking removes the entry.
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!ServerUtility::Instance()->IsRunAtStartup());
    }

    void languageSwitch()
    {
        OpenWindow(FreePort());
        QComboBox* box = ui()->CbLanguage;
        // These labels are read before and after a round trip through German, which must give back
        // the same texts.
        const QList<QLabel*> labels = {ui()->LbServer, ui()->m_LblPort_3, ui()->m_LblPort_7,
                                       ui()->label_2,  ui()->label_4,     ui()->label};
        QStringList before;
        for (QLabel* label : labels)
            before << label->text();
        const QString showBefore = m_window->TrayIcon()->contextMenu()->actions().at(0)->text();
        QVERIFY(box->findText(QStringLiteral("English")) >= 0);
        const int german = box->findText(QStringLiteral("Deutsch"));
        QVERIFY(german >= 0);
        box->setCurrentIndex(german);
        // QTRY waits because the new texts may be set after the index change returns.
        QTRY_COMPARE(ui()->label->text(), QStringLiteral("Laufzeit : "));
        QCOMPARE(ui()->LbServer->text(), Tr("K4521_LbServer") + QStringLiteral(" : "));
        // The German text for this key is the same word, Server.
        QCOMPARE(Tr("K4521_LbServer"), QStringLiteral("Server"));
        QCOMPARE(ui()->label_2->text(), Tr("K0403_IPAddress") + QStringLiteral(" : "));
        const QList<QAction*> actions = m_window->TrayIcon()->contextMenu()->actions();
        QCOMPARE(actions.at(0)->text(), Tr("K3740_Config"));
        QCOMPARE(actions.at(1)->text(), Tr("K3740_Exit"));
        // Column 1's header is translated too.
        QCOMPARE(ui()->TbvClient->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Konto"));
        QSettings saved(QStringLiteral("NeltaServer.ini"), QSettings::IniFormat);
        // The chosen language is saved under skin in NeltaServer.ini in the working directory.
        QCOMPARE(saved.value(QStringLiteral("skin/Language")).toString(), QStringLiteral("Deutsch"));

        box->setCurrentIndex(box->findText(QStringLiteral("English")));
        QTRY_COMPARE(ui()->label->text(), QStringLiteral("Uptime : "));
        // the round trip gives back the labels the window opened with
        QStringList after;
        for (QLabel* label : labels)
            after << label->text();
        QCOMPARE(after, before);
        QCOMPARE(m_window->TrayIcon()->contextMenu()->actions().at(0)->text(), showBefore);
        QCOMPARE(ui()->TbvClient->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Account"));
        // sync reloads the file, so the value the window saved under English is read.
        saved.sync();
        QCOMPARE(saved.value(QStringLiteral("skin/Language")).toString(), QStringLiteral("English"));
    }

    // The rows come from AddConsoleLanguageRows, each carrying a language name.
    void pagesFitTheirTexts_data() { AddConsoleLanguageRows(); }

    // Every page and tab in every language of the console, with a client logged on: captions, buttons and columns
    // are shown whole.
    void pagesFitTheirTexts()
    {
        QFETCH(QString, language);
        OpenWindow(FreePort());
        LxSClient client;
        QCOMPARE(LogOn(client), 0);
        QTRY_COMPARE(Rows(), 1);
        QComboBox* box = ui()->CbLanguage;
        box->setCurrentIndex(box->findText(language));
        // Lets the widgets lay themselves out in the new language before their texts are measured.
        QCoreApplication::processEvents();
        const QStringList cut = CutOnPages(ui()->m_list_menu, ui()->stackedWidget);
        // Back to English before the check, because a failed QVERIFY2 returns and would leave the
        // language switched for later tests.
        box->setCurrentIndex(box->findText(QStringLiteral("English")));
        QVERIFY2(cut.isEmpty(), qPrintable(language + " cut texts:\n" + cut.join('\n')));
    }

    // Ctrl+End in the clients table showed the log page, which the menu never offers, while the menu still marked
    // the configuration.
    void tableKeysKeepANamedPage()
    {
        OpenWindow(FreePort());
        LxSClient client;
        QCOMPARE(LogOn(client), 0);
        QTRY_COMPARE(Rows(), 1);
        // TableKeyFaults gives one text per fault found; an empty list means none.
        const QStringList faults = TableKeyFaults(m_window.get(), ui()->m_list_menu, ui()->stackedWidget);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void clientTableKeepsItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row"); // where the selection goes from the middle one of three rows
        // From row 1 of three, End goes to row 2 (the last), Home to row 0, Down to row 2, and
        // PageUp to row 0.
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << 2;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 2;
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 2;
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 0;
    }

    // A click selects a client's row, and the table's keys move within the table: Home and Ctrl+Home switched the
    // window to the configuration page, End and Ctrl+End did nothing.
    void clientTableKeepsItsKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        OpenWindow(FreePort());
        LxSClient a, b, c;
        for (LxSClient* client : {&a, &b, &c})
            QCOMPARE(LogOn(*client), 0);
        QTRY_COMPARE(Rows(), 3);
        // Activating the window lets the clicks and keys below reach it and gives it focus
        // offscreen.
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get());
        QListWidget* menu = ui()->m_list_menu;
        // Clicking menu row 1 shows the clients page, page 1.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, Qt::NoModifier,
                          menu->visualItemRect(menu->item(1)).center());
        QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
        QTableView* table = ui()->TbvClient;
        // A click on row 1 must select that one row and give the table focus.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(1, 1)).center());
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 1);
        // The key is sent to whichever widget has focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key must move the selection only: page, menu row and focus stay as they were.
        QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
        QCOMPARE(menu->currentRow(), 1);
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), row);
    }

    void statusBarValuesStandApart_data() { AddConsoleLanguageRows(); }

    // The status bar's values keep room from the caption after them, and read as text on the bar: their boxes were
    // the window's background, 1.1:1 against the bar, 6 px from the next caption.
    void statusBarValuesStandApart()
    {
        QFETCH(QString, language);
        // The staged style sheet is loaded so the colours checked are the ones shipped; the guard
        // clears it again at the end.
        LoadStyleSheetFrom(QStringLiteral(NELTA_RESOURCE_STAGE));
        auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        OpenWindow(FreePort());
        QComboBox* box = ui()->CbLanguage;
        box->setCurrentIndex(box->findText(language));
        // The guard returns to English however the test ends.
        auto english = qScopeGuard([box] { box->setCurrentIndex(box->findText(QStringLiteral("English"))); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCoreApplication::processEvents();
        QWidget* bar = ui()->bottomWidget;
        const QImage shot = bar->grab().toImage();
        // When NELTA_DIALOG_SHOTS names a folder, the grabbed bar is saved there per language.
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            shot.save(QStringLiteral("%1/statusbar_%2.png").arg(QFile::decodeName(shots), language));
        const QColor barColour = INFRA::Customization().GetColor(QStringLiteral("TitleBackground"));
        const QColor text = INFRA::Customization().GetColor(QStringLiteral("TextColor"));
        // Each value label is paired with the caption after it; the port value has none, so only
        // its fit and colours are checked.
        const QList<QPair<QLabel*, QLabel*>> values = {
            {ui()->LbUptime, ui()->label_2}, {ui()->LbIPInfo, ui()->label_4}, {ui()->LbPortInfo, nullptr}};
        for (const auto& value : values) {
            QLabel* shown = value.first;
            QString whole;
            QVERIFY2(Fits(shown, &whole), qPrintable(shown->objectName() + " cut: " + whole));
            if (value.second) {
                // QRect::right is left + width − 1, so a value spanning 10 to 49 and a caption
                // starting at 66 are 66 − 49 − 1 = 16 px apart.
                const int gap = value.second->geometry().left() - shown->geometry().right() - 1;
                QVERIFY2(gap >= 16, qPrintable(QStringLiteral("%1 is %2 px from %3")
                                                   .arg(shown->objectName())
                                                   .arg(gap)
                                                   .arg(value.second->objectName())));
            }
            // what lies around the value's text is the bar itself, and the text reads on it
            const QRect r = shown->geometry().adjusted(0, 2, 0, -2); // below the bar's top line
            // All four corners of the value's box, shrunk two pixels top and bottom, must show
            // exactly the bar's colour.
            for (const QPoint& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                const QColor seen = shot.pixelColor(p);
                QVERIFY2(seen == barColour, qPrintable(QStringLiteral("%1 at (%2,%3): %4 on a %5 bar")
                                                           .arg(shown->objectName())
                                                           .arg(p.x())
                                                           .arg(p.y())
                                                           .arg(seen.name(), barColour.name())));
            }
            // Text against the bar must reach a contrast of 4.5:1.
            QVERIFY(ContrastRatio(text.rgb(), barColour.rgb()) >= 4.5);
        }
    }

    void serverButtonReadable_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("running") << true;
        QTest::newRow("stopped") << false;
    }

    // The server button's colour tells whether the server runs; its text reads at 4.5:1 on it, hovered or not.
    void serverButtonReadable()
    {
        QFETCH(bool, running);
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        // A busy port gives the stopped state, a free one the running state.
        OpenWindow(running ? FreePort() : blocker.serverPort());
        QCOMPARE(m_window->State().running, running);
        const QColor text = INFRA::Customization().GetColor(QStringLiteral("TextColor"));
        // Matches background: followed directly by a six-digit hex colour.
        static const QRegularExpression background(QStringLiteral("background:(#[0-9A-Fa-f]{6})"));
        const QString style = ui()->BtnStopStartServer->styleSheet();
        auto colours = background.globalMatch(style);
        int checked = 0;
        while (colours.hasNext()) {
            const QColor colour(colours.next().captured(1));
            const double ratio = ContrastRatio(text.rgb(), colour.rgb());
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), colour.name()).arg(ratio)));
            ++checked;
        }
        // Exactly two background colours must be found in the button's style sheet, and each is
        // checked against the text colour.
        QCOMPARE(checked, 2);
    }

    void utilities()
    {
        ServerUtility* utility = ServerUtility::Instance();
        // With no custom.ini, GetCustomString gives back the key itself.
        QFile::remove(QStringLiteral("custom.ini"));
        QCOMPARE(utility->GetCustomString(QStringLiteral("NeltaServer")), QStringLiteral("NeltaServer"));
        {
            QSettings custom(QStringLiteral("custom.ini"), QSettings::IniFormat);
            // The custom text for key NeltaServer is read from the Basic group.
            custom.setValue(QStringLiteral("Basic/NeltaServer"), QStringLiteral("Site 7 server"));
        }
        QCOMPARE(utility->GetCustomString(QStringLiteral("NeltaServer")), QStringLiteral("Site 7 server"));
        OpenWindow(FreePort());
        // The tray tooltip takes the custom text.
        QCOMPARE(m_window->TrayIcon()->toolTip(), QStringLiteral("Site 7 server"));
        QFile::remove(QStringLiteral("custom.ini"));
        // An unknown language and an empty name both fail to load.
        QVERIFY(!utility->LoadLanguage(QStringLiteral("Klingon")));
        QVERIFY(!utility->LoadLanguage(QString()));
        // 59999 ms is 59.999 s, shown as 00:00:59: the part below a second is dropped.
        QCOMPARE(utility->FormatDuration(59999), QStringLiteral("00:00:59"));
        INFRA::FileDialog::PushTestAnswer(QString());
        // A cancelled dialog, given as an empty answer, yields an empty file name.
        QVERIFY(utility->GetSaveFileName(QStringLiteral("*.xml"), QStringLiteral("x")).isEmpty());
    }

    void drag_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << int(Qt::LeftButton) << true;
        QTest::newRow("right") << int(Qt::RightButton) << false;
    }
    void drag()
    {
        QFETCH(int, button);
        QFETCH(bool, moves);
        OpenWindow(FreePort());
        m_window->move(100, 100);
        const QPoint start = m_window->pos();
        // Builds each mouse event with both local and global positions and sends it straight to
        // the window, without the platform.
        const auto send = [this](QEvent::Type type, QPoint local, Qt::MouseButton which, Qt::MouseButtons held) {
            QMouseEvent event(type, local, m_window->mapToGlobal(local), which, held, Qt::NoModifier);
            QApplication::sendEvent(m_window.get(), &event);
        };
        const auto held = Qt::MouseButtons(Qt::MouseButton(button));
        send(QEvent::MouseButtonPress, QPoint(40, 40), Qt::MouseButton(button), held);
        send(QEvent::MouseMove, QPoint(90, 70), Qt::NoButton, held);
        send(QEvent::MouseButtonRelease, QPoint(90, 70), Qt::MouseButton(button), Qt::NoButton);
        // A left drag moves the window by the pointer's travel, (90 − 40, 70 − 40) = (50, 30); a
        // right drag leaves it in place.
        QCOMPARE(m_window->pos(), moves ? start + QPoint(50, 30) : start);
    }

    // Offscreen there is no tray: the title bar carries the tray's menu, exit included.
    void titleBarMenuWithoutTray()
    {
        OpenWindow(FreePort());
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QWidget* title = ui()->titleWidget;
        QCOMPARE(title->contextMenuPolicy(), Qt::ActionsContextMenu);
        // The title bar holds the same action objects as the tray menu, in the same order.
        QCOMPARE(title->actions(), m_window->TrayIcon()->contextMenu()->actions());
        m_window->hide();
        // The first action shows the hidden window.
        title->actions().at(0)->trigger();
        QVERIFY(m_window->isVisible());
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        // The second action asks the exit question; No keeps the window.
        title->actions().at(1)->trigger();
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, Tr("K4515_LogoutInfo"));
        QVERIFY(m_window->isVisible());
    }

    void closeAsksAsExit_data() { AddCloseRoadRows(); }

    // The console showed only a minimise button and ignored the desktop's close; without a tray the close is Exit,
    // and No leaves the server running and the window shown.
    void closeAsksAsExit()
    {
        QFETCH(QString, road);
        OpenWindow(FreePort());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The number of questions asked so far, so exactly one more is expected from the close.
        const int asked = INFRA::MessageBox::TestHistory().size();
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        QVERIFY(CloseBy(m_window.get(), road));
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), asked + 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, Tr("K4515_LogoutInfo"));
        QVERIFY(m_window->isVisible());
        // After No the server handle is still held.
        QVERIFY(m_window->State().handle.load());
    }

    // The tray icon is a window of its own: while the console shows, nothing may block it, or its menu
    // does not open.
    void blocksNoOtherWindowWhileShown()
    {
        OpenWindow(FreePort());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // No modal widget is active while the window shows.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void trayActivation()
    {
        OpenWindow(FreePort());
        m_window->hide();
        // A context activation leaves the window hidden; only a double click shows it.
        m_window->IconActivated(QSystemTrayIcon::Context);
        QVERIFY(!m_window->isVisible());
        m_window->IconActivated(QSystemTrayIcon::DoubleClick);
        QVERIFY(m_window->isVisible());
    }

    // No leaves everything; Yes hides, shows the notice, hides the tray, leaves the watchdog, then stops.
    void exitOrder()
    {
        OpenWindow(FreePort());
        const long pid = long(QCoreApplication::applicationPid());
        // Registering with the watchdog creates a registration file for this process.
        QVERIFY(m_window->Watcher().Init(QCoreApplication::applicationFilePath(), pid));
        QVERIFY(QFile::exists(Tovani::RegistrationFile(pid)));
        LxSClient client;
        QCOMPARE(LogOn(client), 0);

        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        // No leaves the window, the server and the registration as they were.
        m_window->ExitApp();
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->State().running);
        QVERIFY(QFile::exists(Tovani::RegistrationFile(pid)));
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, Tr("K4515_LogoutInfo"));

        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        QSignalSpy quit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
        m_window->ExitApp();
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->TrayIcon()->isVisible());
        // Yes removes the registration file before the stop finishes.
        QVERIFY(!QFile::exists(Tovani::RegistrationFile(pid)));
        INFRA::ServerExiting* notice = nullptr;
        // Searches the top-level widgets for the exit notice that is showing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<INFRA::ServerExiting*>(w))
                notice = n->isVisible() ? n : notice;
        QVERIFY(notice);
        QCOMPARE(notice->Text(), Tr("K4536_ServerExiting"));
        // The handle and running flag clear later, so both are waited for.
        QTRY_VERIFY(!m_window->State().handle.load());
        QTRY_VERIFY(!m_window->State().running);
        // The connected client gets NetworkError within two seconds once the server is gone.
        QCOMPARE(client.Ping(2000), int(LxSClient::NetworkError));
        // The notice found is deleted so it does not remain on screen into later tests.
        delete notice;
    }
};

// QTEST_MAIN creates the application and runs the private slots in order; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestNeltaServer)
#include "tst_neltaserver.moc"
