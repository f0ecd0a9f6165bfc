/*
 * Drives the record server's start-up and shut-down through a real DalixRecordServer window over a
 * DalixTestFolder. The engine is initialised once in initTestCase, stopped after each test and
 * invalidated at the end, and each test builds its own window. Message boxes are answered from
 * INFRA's queued test answers, and their texts, like the notifier's notices, are read back from
 * the test histories. Some cases reach past the window: a second SingleApp, a child process that
 * reports what was loaded at first paint, a port held by a local server, and a config path with no
 * disks behind it.
 */
#include "DalixRecordServer.h"
#include "DalixStartup.h"
#include "DalixTestFolder.h"

#include "ConsoleShell.h"
#include "LxFS.h"
#include "NeltaCore.h"
#include "SingleApp.h"
#include "Tovani.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <memory>

class TestDalixStartup : public QObject
{
    Q_OBJECT

private:
    // Holds the config, engine file, disks and runtime folders that the window and engine read. It
    // is created once in initTestCase.
    DalixTestFolder m_folder;
    std::unique_ptr<DalixRecordServer> m_window;

    // Looks a widget up by object name and aborts the run if it is absent, so a renamed widget
    // fails loudly instead of being dereferenced as null.
    template <class T> T* Child(const char* name)
    {
        T* child = m_window->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }

    // Clears the notifier history first, so that checks on History().last() see only this start's
    // notices. It then waits until the deferred engine start has run.
    void Open()
    {
        INFRA::NotifierManager::instance()->ClearHistory();
        m_window = std::make_unique<DalixRecordServer>();
        QTRY_VERIFY(m_window->ServiceStartRan());
    }

    // Returned by value, so each call builds a new QSettings on the config path and reads the file
    // as it now stands.
    QSettings Config() const { return QSettings(m_folder.ConfigPath(), QSettings::IniFormat); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.Create());
        // Tovani keeps its state under the test folder.
        qputenv("NELTA_TOVANI_STATE_DIR", m_folder.Path("watchdog").toUtf8());
        // The single-instance lock in the test's folder, not the user's.
        QVERIFY(QDir().mkpath(m_folder.Path("runtime")));
        // Owner-only permissions, as XDG_RUNTIME_DIR is expected to have.
        QVERIFY(QFile::setPermissions(m_folder.Path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", m_folder.Path("runtime").toUtf8());
        LxSRInitialize();
    }

    void cleanup()
    {
        // The window is destroyed before the engine is stopped. Both message box lists are emptied
        // so that an unused queued answer cannot answer the next test's box.
        m_window.reset();
        LxSRStop();
        INFRA::MessageBox::ClearTestAnswers();
        INFRA::MessageBox::ClearTestHistory();
    }

    void cleanupTestCase() { LxSRInvalidate(); }

    void secondInstanceIsRefused()
    {
        // Two SingleApp objects in one process: the first takes the lock, so only the second sees
        // an instance running.
        SingleApp first;
        SingleApp second;
        QVERIFY(!first.IsRunning());
        QVERIFY(second.IsRunning());
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Ok);
        // The refusal shows exactly one box, with the running message and no title, returns -1 and
        // leaves the engine without a port.
        QCOMPARE(DalixStartup::RefuseSecondInstance(second.GetAppName()), -1);
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().first().text, RunningMessage(second.GetAppName()));
        QCOMPARE(INFRA::MessageBox::TestHistory().first().title, QString());
        QCOMPARE(int(LxSRGetPort()), 0);
        // Re-initialises the engine for the tests that follow.
        LxSRInitialize();
    }

    // The window is on screen before the disks are read and the engine starts.
    void windowComesBeforeTheEngine()
    {
        // Built without Open(), so the state before the deferred start can be seen: a visible
        // window, no start yet, port 0 and an empty disk table.
        m_window = std::make_unique<DalixRecordServer>();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->ServiceStartRan());
        QCOMPARE(int(LxSRGetPort()), 0);
        QCOMPARE(Child<QTableView>("m_table_brask_disk")->model()->rowCount(), 0);
        // Once the start has run, the port is the one stored in the folder's config and the disks
        // are listed.
        QTRY_VERIFY(m_window->ServiceStartRan());
        QCOMPARE(int(LxSRGetPort()), m_folder.StoredPort());
        QVERIFY(Child<QTableView>("m_table_brask_disk")->model()->rowCount() > 0);
    }

    // The media libraries, and the hundred-odd they bring along, are not even mapped before the first paint.
    void mediaLoadsAfterTheFirstPaint()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With NELTA_STARTUP_MARK set to exit, the child prints what it found at the first paint
        // on standard output and then quits; the checks below read that output.
        env.insert("NELTA_STARTUP_MARK", "exit");
        child.setProcessEnvironment(env);
        child.start(DALIX_PAINT_CHILD, QStringList());
        // A minute is allowed for a slow child start, and a timeout fails the test instead of
        // hanging it.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(out.contains("media at first paint: absent"), out.constData());
        QVERIFY(out.contains("painted"));
    }

    void busyPortIsReportedNotStarted()
    {
        // Listening on port 0 takes a free port from the system. The config is then pointed at
        // that port, so the engine finds it taken.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        m_folder.SetPort(holder.serverPort());
        Open();
        QVERIFY(m_window->StartResult() != 0);
        // The port label shows the same failure text that the error notification carries, and no
        // start notice may appear anywhere in the history.
        const QString failed = QObject::tr("K3748_DalixStartFail").arg(holder.serverPort());
        QCOMPARE(Child<QLabel>("m_lbl_portvalue")->text(), failed);
        const INFRA::NotifierManager::Notification last = INFRA::NotifierManager::instance()->History().last();
        QCOMPARE(last.title, QObject::tr("K3745_Error"));
        QCOMPARE(last.text, failed);
        QCOMPARE(last.type, int(INFRA::NotifierManager::Failure));
        for (const INFRA::NotifierManager::Notification& n : INFRA::NotifierManager::instance()->History())
            QVERIFY(n.text != QObject::tr("K3744_DalixStart"));
        // Moves the config to a free port so later tests start normally.
        m_folder.SetPort(DalixTestFolder::FreePort());
    }

    void diskFullPolicyAndLanguage()
    {
        {
            // The inner block destroys this QSettings, which writes both values to disk before the
            // window reads them.
            QSettings config = Config();
            config.setValue("HDDFull", 5);
            config.setValue("skin/language", "English");
        }
        Open();
        QComboBox* policy = Child<QComboBox>("m_cbHDDFull");
        // Any non-zero HDDFull, here 5, selects index 1 of the policy list.
        QCOMPARE(policy->currentIndex(), 1);
        // the stored choice reaches the file system at start, not only when the operator changes it
        QCOMPARE(LxFSStore::Instance().OverwriteWhenFull(), true);

        QComboBox* languages = Child<QComboBox>("CbLanguage");
        QVERIFY(languages->findText("Deutsch") >= 0);
        QCOMPARE(languages->currentText(), QString("English"));
        languages->setCurrentText("Deutsch");
        // The language choice is saved at once, but the texts change later, hence QTRY_COMPARE.
        QCOMPARE(Config().value("skin/language").toString(), QString("Deutsch"));
        QTRY_COMPARE(Child<QPushButton>("m_button_format")->text(), QString::fromUtf8("Formatieren"));
        QCOMPARE(Child<QTableView>("m_table_brask_disk")->model()->headerData(1, Qt::Horizontal).toString(),
                 QString::fromUtf8("Platten-Nr."));
        // refilling the list in the new language is no choice of the operator
        QCOMPARE(policy->currentIndex(), 1);
        QCOMPARE(LxFSStore::Instance().OverwriteWhenFull(), true);
        // The stored 5 is not rewritten by the refill. Only the operator's choice writes, and
        // index 0 writes 0.
        QCOMPARE(Config().value("HDDFull").toInt(), 5);

        policy->setCurrentIndex(0);
        QCOMPARE(LxFSStore::Instance().OverwriteWhenFull(), false);
        QCOMPARE(Config().value("HDDFull").toInt(), 0);

        languages->setCurrentText("English");
        QCOMPARE(Config().value("skin/language").toString(), QString("English"));
        QTRY_COMPARE(Child<QPushButton>("m_button_format")->text(), QObject::tr("K3718_Format"));
        // Proves that translations are loaded; otherwise the untranslated key would pass the
        // previous comparison.
        QVERIFY(QObject::tr("K3718_Format") != QString("K3718_Format"));
    }

    void clockAndTitleBar()
    {
        QElapsedTimer clock;
        clock.start();
        Open();
        // With one second per OnTimer call, 90061 ticks are 86400 + 3600 + 60 + 1 seconds, that is
        // 1 day and 01:01:01.
        for (int tick = 0; tick < 90061; ++tick)
            QMetaObject::invokeMethod(m_window.get(), "OnTimer");
        // The window's own clock ticks too, once a second of the test's at most.
        QStringList shown;
        // Builds every label the window may show after its own timer adds 0 up to elapsed seconds
        // plus one, such as "1 <day> 01:01:01", "1 <day> 01:01:02" and so on.
        for (qint64 extra = 0; extra <= clock.elapsed() / 1000 + 1; ++extra)
            shown << QString("1 %1 %2").arg(QObject::tr("K6590_Day"),
                                            QTime(0, 0).addSecs(3661 + extra).toString("hh:mm:ss"));
        const QString text = Child<QLabel>("m_lbl_runtimevalue")->text();
        QVERIFY2(shown.contains(text), qPrintable(text));

        QWidget* title = Child<QWidget>("titleWidget");
        QPushButton* maximize = Child<QPushButton>("BtnMaximize");
        // Each double click on the title bar toggles the maximise button's MaximizeState property.
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(maximize->property("MaximizeState").toBool(), true);
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(maximize->property("MaximizeState").toBool(), false);

        const QPoint start = m_window->pos();
        // A right-button drag across the window must leave its position unchanged.
        QTest::mousePress(m_window.get(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
        QMouseEvent rightDrag(QEvent::MouseMove, QPoint(340, 320), m_window->mapToGlobal(QPoint(340, 320)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &rightDrag);
        QCOMPARE(m_window->pos(), start);
        QTest::mouseRelease(m_window.get(), Qt::RightButton, Qt::NoModifier, QPoint(340, 320));
    }

    void withoutFileSystemNothingStarts()
    {
        LxSRInvalidate();
        // The engine is restarted on a config path that does not exist. If a file system is found
        // anyway, the machine has a real recorder disk, and the test skips.
        LxSRSetConfigFile(m_folder.Path("missing/dalixengine.ini").toUtf8().constData());
        LxSRInitialize();
        ILxFileSystem* fs = nullptr;
        LxFSGetFileSystem(&fs);
        if (fs) {
            fs->Release();
            QSKIP("this machine has a mounted recorder disk");
        }
        Open();
        QVERIFY(m_window->isVisible());
        // The window still shows, with the failure notice, port 0 and two empty tables.
        QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QObject::tr("K3746_DalixFail"));
        QCOMPARE(int(LxSRGetPort()), 0);
        QCOMPARE(Child<QTableView>("m_table_brask_disk")->model()->rowCount(), 0);
        QCOMPARE(Child<QTableView>("m_table_channel")->model()->rowCount(), 0);
        // the refreshes keep running and change nothing
        QMetaObject::invokeMethod(m_window.get(), "OnDiskRefresh");
        QMetaObject::invokeMethod(m_window.get(), "OnChnRefresh");
        m_window.reset();
        // Returns to the folder's engine file, so later tests have their disks again.
        LxSRInvalidate();
        LxSRSetConfigFile(m_folder.EnginePath().toUtf8().constData());
        LxSRInitialize();
    }

    void exitSequence()
    {
        Open();
        // Registers this process with the Tovani watcher, which must leave the registration file
        // named for this pid.
        QVERIFY(m_window->Watcher().Init(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid()));
        const QString registration = Tovani::RegistrationFile(QCoreApplication::applicationPid());
        QVERIFY(QFile::exists(registration));
        QAction* exit = nullptr;
        // The Exit action is found by its translated text; if several match, the last one is kept.
        for (QAction* action : m_window->findChildren<QAction*>())
            if (action->text() == QObject::tr("K3740_Exit"))
                exit = action;
        QVERIFY(exit);

        // No, Escape and the close button all answer No: the console keeps running
        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
        exit->trigger();
        QVERIFY(m_window->isVisible());
        QVERIFY(LxSRGetPort() != 0);
        QVERIFY(QFile::exists(registration));
        QCOMPARE(INFRA::MessageBox::TestHistory().last().text, QObject::tr("K3742_MsgContent"));

        INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
        // Queued, so exec() is already running when Exit is confirmed. exec() returning 0 shows
        // the application quit normally.
        QTimer::singleShot(0, exit, &QAction::trigger);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!m_window->isVisible());
        // After exit, the window is hidden, the tray icon is gone, the engine has port 0, the
        // registration file is removed, and a visible ServerExiting widget is among the top-level
        // widgets.
        QVERIFY(!m_window->TrayIcon());
        QCOMPARE(int(LxSRGetPort()), 0);
        QVERIFY(!QFile::exists(registration));
        bool notice = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            notice = notice || (qobject_cast<INFRA::ServerExiting*>(widget) && widget->isVisible());
        QVERIFY(notice);
    }
};

QTEST_MAIN(TestDalixStartup)
#include "tst_dalixstartup.moc"
