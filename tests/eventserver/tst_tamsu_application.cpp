/*
 * Drives the event server console TamsuApplication inside the test process, checking its form,
 * device model, notices and message boxes. Each test gets a freshly written TamsuServer.ini with a
 * newly picked free port, opens the window and waits for its server start; devices connect over
 * local TCP through DeviceClient and register with the password of a demo security file imported
 * once in initTestCase. Message boxes and file dialogs take answers queued beforehand, and init
 * empties those queues and the notice history so each test sees only what it caused. A save that
 * restarts or an exit that is confirmed ends the Qt event loop, so those tests run it through
 * RunLoop and compare its exit code. Qt runs the private slots in declaration order, which is why
 * exitSequence comes last.
 */
#include "CloseRoads.h"
#include "DeviceClient.h"
#include "FileDialog.h"
#include "LxSEvent.h"
#include "MessageBox.h"
#include "NeltaUtility.h"
#include "NotifierManager.h"
#include "OneTextTranslator.h"
#include "RestrictedFolder.h"
#include "ServerPort.h"
#include "TableKeys.h"
#include "TamsuApplication.h"
#include "TextFits.h"

#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{
// Runs the event loop until the window ends it, as main does.
int RunLoop(const std::function<void()>& action)
{
    // The action is queued with a zero timer so it runs only after exec has started, letting a
    // slot that calls QCoreApplication::exit end this very loop.
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
    // If the window never ends the loop, the guard ends it after 20 s with -99, which fails the
    // exit code comparison instead of hanging the test.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
    guard.start(20000);
    return QCoreApplication::exec();
}
} // namespace

class TestTamsuApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsAndListsDevices();
    void windowComesBeforeTheServer();
    void deviceOverLimitAndUnknownAccountAreRefused();
    void portInUseStillAllowsSaving();
    void maxDevNumCheckedAgainstDevices_data();
    void maxDevNumCheckedAgainstDevices();
    void refusedValueStaysBesideItsField_data();
    void refusedValueStaysBesideItsField();
    void refusedPortStaysBesideItsField();
    void maxEventRowsClamped_data();
    void maxEventRowsClamped();
    void saveRestarts();
    void saveFailureSaysWhy_data();
    void saveFailureSaysWhy();
    void declineRestoresStoredTexts();
    void securityImport();
    void folderPicker();
    void callbackCodes();
    void runTimeCountsTicks();
    void titleBarMaximiseToggle();
    void titleBarMenuWithoutTray();
    void leftMenuLaidOutAtFirstShow();
    void languageChangeRelabels();
    void zeroLimitNamesRefusedDevices();
    void pagesFitTheirTexts_data();
    void pagesFitTheirTexts();
    void tableKeysKeepANamedPage();
    void closeAsksAsExit_data();
    void closeAsksAsExit();
    // Last: the exit worker runs once in a process, and no question is asked after it.
    void exitSequence();

private:
    // The default limit of 3 is the value several tests expect back in the field after a refusal
    // or decline, and the limit deviceOverLimitAndUnknownAccountAreRefused fills.
    void WriteSettings(const QString& maxDev = QStringLiteral("3"));
    // The compiled language files where the console looks for them.
    void StageLanguages();
    // Gives -1 when the TCP connection fails, otherwise the client's registration result, which
    // the tests expect to be 0 on success.
    int Register(DeviceClient& client, const QByteArray& name, int type, const QByteArray& user = "device");
    // Each call replaces the held QSettings with a new one, so values are read from the file as it
    // is now; the returned pointer stays valid until the next call or cleanup.
    QSettings* Settings();
    // The window, once its event server has started (after the first paint).
    void Open();

    // Holds the settings file, the security file and every folder the console is pointed at.
    QTemporaryDir m_dir;
    // Picked again in init for each test and written into the settings.
    quint16 m_port = 0;
    // Password of the account "device" in the imported security file; securityImport replaces it
    // after importing a second file.
    QByteArray m_secret;
    std::unique_ptr<TamsuApplication> m_window;
    std::unique_ptr<QSettings> m_settings;
};

// The environment is set before any window is created; the security, watchdog state and config
// folders all lie in the temporary directory, which is also the module folder and the current
// directory.
void TestTamsuApplication::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    qputenv("LXSEVENT_SECURITY_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("security"))));
    qputenv("NELTA_TOVANI_STATE_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("watchdog"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    NeltaUtility::SetModuleFolder(m_dir.path());
    QDir::setCurrent(m_dir.path());
    const QString file = m_dir.filePath(QStringLiteral("site.xml"));
    // The demo file defines the account "device" and hands back its password; importing it must
    // return 0.
    QVERIFY(WriteDemoSecurityFile(file, QStringLiteral("device"), &m_secret));
    QCOMPARE(LxSEImportSecurityFile(file.toUtf8().constData()), 0);
}

void TestTamsuApplication::init()
{
    // Each test starts with a new free port, fresh settings, no queued answers and empty
    // histories, so its checks see only what it caused.
    m_port = FreeServerPort();
    WriteSettings();
    INFRA::MessageBox::ClearTestAnswers();
    INFRA::MessageBox::ClearTestHistory();
    INFRA::NotifierManager::instance()->ClearHistory();
    INFRA::FileDialog::ClearTestAnswers();
}

void TestTamsuApplication::cleanup()
{
    // Each test builds its own window, so the next one starts without this one's window or
    // settings object; LxSEInvalidate runs after both are gone.
    m_window.reset();
    m_settings.reset();
    LxSEInvalidate();
}

void TestTamsuApplication::WriteSettings(const QString& maxDev)
{
    // Removing the file first drops keys an earlier test saved, e.g. a MaxDevNum of 40 from
    // saveRestarts; the QSettings writes the values when it is destroyed at the end of this
    // function.
    QFile::remove(m_dir.filePath(QStringLiteral("TamsuServer.ini")));
    QSettings s(m_dir.filePath(QStringLiteral("TamsuServer.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("port"), m_port);
    s.setValue(QStringLiteral("EventHost/MaxDevNum"), maxDev);
    s.setValue(QStringLiteral("EventHost/MaxEventRows"), QStringLiteral("100000"));
    s.setValue(QStringLiteral("EventHost/MaxPicDays"), QStringLiteral("7"));
    s.setValue(QStringLiteral("EventHost/PathDbs"), QStringLiteral("data/dbs"));
    s.setValue(QStringLiteral("EventHost/PathPic"), QStringLiteral("data/pic"));
}

void TestTamsuApplication::Open()
{
    m_window = std::make_unique<TamsuApplication>();
    // ServerStartRan turns true only after the constructor has returned and events have run, as
    // windowComesBeforeTheServer shows; it says that the start ran, not that it succeeded.
    QTRY_VERIFY(m_window->ServerStartRan());
}

QSettings* TestTamsuApplication::Settings()
{
    m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("TamsuServer.ini")), QSettings::IniFormat);
    return m_settings.get();
}

int TestTamsuApplication::Register(DeviceClient& client, const QByteArray& name, int type, const QByteArray& user)
{
    if (!client.Connect(QStringLiteral("127.0.0.1"), m_port))
        return -1;
    LxSE::RegisterMsg msg;
    msg.type = type;
    msg.name = name;
    msg.user = user;
    msg.password = m_secret;
    return client.Register(msg);
}

void TestTamsuApplication::startsAndListsDevices()
{
    Open();
    QVERIFY(m_window->Server() != 0);
    QCOMPARE(m_window->Port(), m_port);
    // Without a system tray the console stays on screen, on the settings page, and says it started.
    QVERIFY(m_window->isVisible());
    // No translator is installed here, so tr returns its key and texts are compared with the keys
    // themselves.
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QStringLiteral("K5028_TamsuStart"));
    QCOMPARE(m_window->Form().stackedWidget->currentIndex(), 0);
    QCOMPARE(m_window->Form().m_edit_port->text(), QString::number(m_port));
    QVERIFY(!m_window->Form().m_edit_port->isEnabled());
    QStandardItemModel* model = m_window->DeviceModel();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat"));

    DeviceClient nvr, other;
    // Rows follow registration order; types 1 and 3 show as the NVR and unknown type keys.
    QCOMPARE(Register(nvr, "hall", 1), 0);
    QCOMPARE(Register(other, "yard", 3), 0);
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("hall"));
    QCOMPARE(model->item(0, 1)->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(model->item(0, 2)->text(), QStringLiteral("K0504_DevTypeNVR"));
    QCOMPARE(model->item(1, 2)->text(), QStringLiteral("K0508_DevTypeUNK"));
    QCOMPARE(model->item(1, 3)->text(), QStringLiteral("K0475_Online"));
    other.Close();
    // Closing the connection keeps the row and marks it offline; both conditions are waited for
    // together because the change arrives through the server.
    QTRY_VERIFY(model->rowCount() == 2 && model->item(1, 3)->text() == QStringLiteral("K0429_Offline"));
    QCOMPARE(model->item(0, 3)->text(), QStringLiteral("K0475_Online"));
}

void TestTamsuApplication::windowComesBeforeTheServer()
{
    // Right after construction the window is already shown while the server has not started and
    // its handle is 0.
    m_window = std::make_unique<TamsuApplication>();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->ServerStartRan());
    QCOMPARE(m_window->Server(), LxSEHandle(0));
    QTRY_VERIFY(m_window->ServerStartRan());
    QVERIFY(m_window->Server() != 0);
}

void TestTamsuApplication::deviceOverLimitAndUnknownAccountAreRefused()
{
    Open();
    DeviceClient a, b, c, d, stranger;
    // With the limit of 3 from WriteSettings the first three devices are accepted, the fourth is
    // refused for the limit, and an unknown user is refused as not authorised.
    QCOMPARE(Register(a, "d1", 0), 0);
    QCOMPARE(Register(b, "d2", 0), 0);
    QCOMPARE(Register(c, "d3", 0), 0);
    QCOMPARE(Register(d, "d4", 1), int(LxSE::ResultDeviceLimit));
    QCOMPARE(Register(stranger, "d5", 0, "nobody"), int(LxSE::ResultNotAuthorised));
    // The device refused for the limit is listed after the known ones with the reason; the stranger is not.
    QStandardItemModel* model = m_window->DeviceModel();
    QTRY_COMPARE(model->rowCount(), 4);
    // The pause lets a late fifth row appear if the stranger were listed, so the second count
    // proves it is not.
    QTest::qWait(100);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(3, 0)->text(), QStringLiteral("d4"));
    QCOMPARE(model->item(3, 1)->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(model->item(3, 2)->text(), QObject::tr("K0504_DevTypeNVR"));
    // The reason carries the limit in force, 3.
    QCOMPARE(model->item(3, 3)->text(), QObject::tr("K5347_DevRefusedLimit").arg(3));
}

// With 0 as the most devices every device is refused: each one is named on screen with the reason, in the
// language shown, and told once however often it tries again.
void TestTamsuApplication::zeroLimitNamesRefusedDevices()
{
    WriteSettings(QStringLiteral("0"));
    StageLanguages();
    Open();
    INFRA::NotifierManager::instance()->ClearHistory(); // the start notice
    DeviceClient a, b;
    // Each refused connection is closed by the server; once a's is closed it registers again and
    // is refused again.
    QCOMPARE(Register(a, "gate camera", 0), int(LxSE::ResultDeviceLimit));
    QCOMPARE(Register(b, "yard camera", 0), int(LxSE::ResultDeviceLimit));
    QVERIFY(a.WaitClosed(5000));
    QCOMPARE(Register(a, "gate camera", 0), int(LxSE::ResultDeviceLimit));
    QStandardItemModel* model = m_window->DeviceModel();
    QTRY_COMPARE(model->rowCount(), 2);
    QTest::qWait(100);
    QStringList told;
    // A notice can hold several lines; splitting them and sorting compares the refused devices
    // regardless of grouping and order, and the exact list of two lines shows the retry added
    // none.
    for (const auto& note : INFRA::NotifierManager::instance()->History())
        told << note.text.split('\n');
    told.sort();
    const QString reason = QObject::tr("K5347_DevRefusedLimit").arg(0);
    QCOMPARE(told, QStringList({"gate camera 127.0.0.1 : " + reason, "yard camera 127.0.0.1 : " + reason}));
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("Deutsch")));
    // Row 1 is the gate camera, refused first.
    QTRY_COMPARE(model->item(1, 3)->text(), QStringLiteral("Abgewiesen: die Grenze von 0 Geräten ist erreicht"));
    // the last refused last
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("yard camera"));
    QCOMPARE(model->item(1, 0)->text(), QStringLiteral("gate camera"));
    // English is restored so the texts of later tests do not depend on this one.
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("English")));
    QTRY_COMPARE(model->item(0, 3)->text(), QStringLiteral("Refused: the limit of 0 devices is reached"));
}

void TestTamsuApplication::portInUseStillAllowsSaving()
{
    QTcpServer blocker;
    // The blocker holds the port on every address, so the console's server start fails and its
    // handle stays 0.
    QVERIFY(blocker.listen(QHostAddress::Any, m_port));
    Open();
    QCOMPARE(m_window->Server(), LxSEHandle(0));
    QCOMPARE(m_window->DeviceModel()->rowCount(), 0);
    // The failed start must not keep the operator from fixing the settings.
    m_window->Form().m_editmaxdevnum->setText(QStringLiteral("9"));
    m_window->Form().m_editpathdbs->setText(QStringLiteral("elsewhere/dbs"));
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
    // A confirmed save ends the event loop with RestartCode, so the click runs inside RunLoop.
    const int code = RunLoop([this] { QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton); });
    QCOMPARE(code, TamsuApplication::RestartCode);
    // The settings are written even though the server never started.
    QCOMPARE(Settings()->value(QStringLiteral("EventHost/MaxDevNum")).toString(), QStringLiteral("9"));
    QCOMPARE(Settings()->value(QStringLiteral("EventHost/PathDbs")).toString(), QStringLiteral("elsewhere/dbs"));
}

void TestTamsuApplication::maxDevNumCheckedAgainstDevices_data()
{
    QTest::addColumn<QString>("maxDev");
    QTest::addColumn<QString>("failure");
    // Two devices are registered, one of them offline, so 2 is the smallest limit accepted.
    QTest::newRow("equal to the records passes") << "2" << QString();
    QTest::newRow("one less fails") << "1"
                                    << "K5344_MaxDevsLessthanConnect";
    // 65538 lies above 65535, the largest 16-bit value.
    QTest::newRow("beyond 16 bits is refused") << "65538"
                                               << "K5345_NumberOutOfRange";
    QTest::newRow("negative is refused") << "-1"
                                         << "K5345_NumberOutOfRange";
    // 0 would refuse every device
    QTest::newRow("zero is refused") << "0"
                                     << "K5346_MaxDevNumZero";
    QTest::newRow("empty reads as zero") << ""
                                         << "K5346_MaxDevNumZero";
}

void TestTamsuApplication::maxDevNumCheckedAgainstDevices()
{
    QFETCH(QString, maxDev);
    QFETCH(QString, failure);
    Open();
    INFRA::NotifierManager::instance()->ClearHistory(); // the start notice
    DeviceClient a, b;
    QCOMPARE(Register(a, "d1", 0), 0);
    QCOMPARE(Register(b, "d2", 0), 0);
    b.Close(); // an offline device still counts
    QStandardItemModel* model = m_window->DeviceModel();
    QTRY_VERIFY(model->rowCount() == 2 && model->item(1, 3)->text() == QStringLiteral("K0429_Offline"));
    m_window->Form().m_editmaxdevnum->setText(maxDev);
    // A passing row asks whether to reset the event server and the No answer declines it; a
    // failing row asks nothing, so the queued answer is never used.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
    QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton);
    const auto notes = INFRA::NotifierManager::instance()->History();
    if (failure.isEmpty()) {
        QVERIFY(notes.isEmpty());
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory()[0].text, QStringLiteral("K5341_EventServerReset"));
        // Declining puts the stored limit of 3 back into the field.
        QCOMPARE(m_window->Form().m_editmaxdevnum->text(), QStringLiteral("3")); // declined: stored text back
    } else {
        // Told beside the field, which shows the value in force again; no notice that closes by itself.
        QVERIFY(notes.isEmpty());
        QLabel* note = m_window->Form().m_lbl_maxdevnum_refused;
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(failure), qPrintable(note->text()));
        QVERIFY(INFRA::MessageBox::TestHistory().isEmpty());
        QCOMPARE(m_window->Form().m_editmaxdevnum->text(), QStringLiteral("3"));
        QCOMPARE(Settings()->value(QStringLiteral("EventHost/MaxDevNum")).toString(), QStringLiteral("3"));
    }
}

void TestTamsuApplication::refusedValueStaysBesideItsField_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

// Refusing 0 as the most devices showed its reason for some 4 s in a corner of the screen and left the 0 in the field.
void TestTamsuApplication::refusedValueStaysBesideItsField()
{
    QFETCH(bool, rightToLeft);
    // A right-to-left language says so in its language file, which Qt reads at each language change.
    OneTextTranslator direction("QGuiApplication", "QT_LAYOUT_DIRECTION", "RTL");
    if (rightToLeft)
        QCoreApplication::installTranslator(&direction);
    // The guard removes the translator on every exit from the test, including when it was never
    // installed.
    auto restore = qScopeGuard([&direction] { QCoreApplication::removeTranslator(&direction); });
    Open();
    QCOMPARE(m_window->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The window must be exposed so the geometry compared below is the laid-out one.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    INFRA::NotifierManager::instance()->ClearHistory(); // the start notice
    QLineEdit* devices = m_window->Form().m_editmaxdevnum;
    QLineEdit* days = m_window->Form().m_editmaxpicday;
    QLabel* devicesNote = m_window->Form().m_lbl_maxdevnum_refused;
    QLabel* daysNote = m_window->Form().m_lbl_maxpicday_refused;
    QVERIFY(!devicesNote->isVisible() && !daysNote->isVisible());
    // Selecting all and typing through key events replaces the text as a user would, so the edit's
    // own handlers run.
    devices->selectAll();
    QTest::keyClicks(devices, QStringLiteral("0"));
    days->selectAll();
    // 70000 days is out of range, so both fields are refused at the same save.
    QTest::keyClicks(days, QStringLiteral("70000"));
    QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton);

    // Both refusals at once, each beside its field, which shows the value in force.
    QVERIFY(INFRA::MessageBox::TestHistory().isEmpty());
    QVERIFY(INFRA::NotifierManager::instance()->History().isEmpty());
    QCOMPARE(devices->text(), QStringLiteral("3"));
    QCOMPARE(days->text(), QStringLiteral("7"));
    QCOMPARE(devicesNote->text(), QObject::tr("K5346_MaxDevNumZero"));
    QCOMPARE(daysNote->text(), QObject::tr("K5345_NumberOutOfRange").arg(QObject::tr("K5032_MaxPicDay")));
    QVERIFY(devicesNote->isVisible() && daysNote->isVisible());
    // Beside the field on its row, after it in reading order.
    for (auto pair : {std::make_pair(devices, devicesNote), std::make_pair(days, daysNote)}) {
        // Both rectangles are mapped into window coordinates; the note must overlap the field
        // vertically and lie after it in reading order, e.g. in right to left its right edge lies
        // left of the field's left edge.
        const QRect field(pair.first->mapTo(m_window.get(), QPoint()), pair.first->size());
        const QRect note(pair.second->mapTo(m_window.get(), QPoint()), pair.second->size());
        QVERIFY2(note.top() < field.bottom() && note.bottom() > field.top(), "not on the field's row");
        QVERIFY(rightToLeft ? note.right() < field.left() : note.left() > field.right());
    }

    // It stays past a notice's time and follows the language.
    QTest::qWait(INFRA::NotifierManager::instance()->GetDisplayTime() + 500);
    QVERIFY(devicesNote->isVisible());
    {
        // The inner block removes its translator at its end, after which the note must return to
        // the untranslated key.
        OneTextTranslator language("QObject", "K5346_MaxDevNumZero", "Mindestens 1");
        QCoreApplication::installTranslator(&language);
        QTRY_COMPARE(devicesNote->text(), QStringLiteral("Mindestens 1"));
        QCoreApplication::removeTranslator(&language);
    }
    QTRY_COMPARE(devicesNote->text(), QObject::tr("K5346_MaxDevNumZero"));

    // Typing another refused value keeps the reason; a value taken clears it, the other field's stays.
    devices->selectAll();
    QTest::keyClicks(devices, QStringLiteral("0"));
    QVERIFY(devicesNote->isVisible());
    // Backspace then 5 leaves "5", a value the field takes, which clears that field's reason while
    // the days reason stays.
    QTest::keyClick(devices, Qt::Key_Backspace);
    QTest::keyClicks(devices, QStringLiteral("5"));
    QVERIFY(!devicesNote->isVisible());
    QVERIFY(daysNote->isVisible());
    // Refresh puts the stored values back and the reason goes.
    QTest::mouseClick(m_window->Form().m_btnrefresh, Qt::LeftButton);
    QVERIFY(!daysNote->isVisible());
    QCOMPARE(days->text(), QStringLiteral("7"));
}

// The port the console refuses is told beside it, and the port in force stays.
void TestTamsuApplication::refusedPortStaysBesideItsField()
{
    Open();
    INFRA::NotifierManager::instance()->ClearHistory();
    // 70000 is above 65535, the largest port.
    m_window->Form().m_edit_port->setText(QStringLiteral("70000"));
    m_window->OnEditPort();
    QVERIFY(INFRA::NotifierManager::instance()->History().isEmpty());
    QCOMPARE(m_window->Form().m_edit_port->text(), QString::number(m_port));
    // Regression: the reason said a port could be 0, which the console refuses.
    QCOMPARE(m_window->Form().m_lbl_port_refused->text(), QObject::tr("K7105_PortOutOfRange"));
    QVERIFY(m_window->Form().m_lbl_port_refused->isVisible());
    // The server keeps the port it was started on.
    QCOMPARE(m_window->Port(), m_port);
}

void TestTamsuApplication::maxEventRowsClamped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // In these rows 50 and -5 both come back as 100000, while 2000000000 stays as typed.
    QTest::newRow("50") << "50"
                        << "100000";
    QTest::newRow("-5") << "-5"
                        << "100000";
    QTest::newRow("2000000000") << "2000000000"
                                << "2000000000";
    // The edit accepts no letters, so after clearing it stays empty.
    QTest::newRow("letters cannot be typed") << "abc" << QString();
}

void TestTamsuApplication::maxEventRowsClamped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Open();
    QLineEdit* edit = m_window->Form().m_editmaxevtrows;
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    // Return ends the editing, which is when the value is clamped.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
}

void TestTamsuApplication::saveRestarts()
{
    Open();
    m_window->Form().m_editmaxdevnum->setText(QStringLiteral("40"));
    m_window->Form().m_editmaxpicday->setText(QStringLiteral("30"));
    // 12 is saved as 100000, the same raise maxEventRowsClamped shows.
    m_window->Form().m_editmaxevtrows->setText(QStringLiteral("12"));
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
    const int code = RunLoop([this] { QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton); });
    QCOMPARE(code, TamsuApplication::RestartCode);
    QSettings* s = Settings();
    QCOMPARE(s->value(QStringLiteral("EventHost/MaxDevNum")).toString(), QStringLiteral("40"));
    QCOMPARE(s->value(QStringLiteral("EventHost/MaxPicDays")).toString(), QStringLiteral("30"));
    QCOMPARE(s->value(QStringLiteral("EventHost/MaxEventRows")).toString(), QStringLiteral("100000"));
    // Saving keeps the port unchanged.
    QCOMPARE(s->value(QStringLiteral("port")).toInt(), int(m_port));
}

void TestTamsuApplication::saveFailureSaysWhy_data()
{
    QTest::addColumn<bool>("port");
    QTest::newRow("settings") << false;
    QTest::newRow("port") << true;
}

// Regression: a settings file that could not be written said only that it failed (and a port not written said
// nothing, and the server moved to it all the same).
void TestTamsuApplication::saveFailureSaysWhy()
{
    QFETCH(bool, port);
    Open();
    INFRA::NotifierManager::instance()->ClearHistory();
    // The file's bytes before the attempt, to show a failed write leaves it untouched.
    const QByteArray before = [this] {
        QFile file(m_dir.filePath(QStringLiteral("TamsuServer.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        // The temporary directory is read-only only within this block; where it cannot be
        // restricted the test is skipped with the reason given.
        RestrictedFolder readOnly(m_dir.path(), RestrictedFolder::ReadOnly);
        if (!readOnly.Problem().isEmpty())
            QSKIP(qPrintable(readOnly.Problem()));
        if (port) {
            // A new port is written through OnEditPort rather than the save button, and must fail
            // in the same way.
            m_window->Form().m_edit_port->setText(QString::number(FreeServerPort()));
            m_window->OnEditPort();
        } else {
            m_window->Form().m_editmaxdevnum->setText(QStringLiteral("40"));
            INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
            QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton);
        }
    }
    const auto notes = INFRA::NotifierManager::instance()->History();
    // Either way exactly one error notice names the read-only write, and the server stays on its
    // old port.
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes[0].title, QObject::tr("K3745_Error"));
    QCOMPARE(notes[0].text, QObject::tr("K2356_Fail") + QLatin1Char(' ') + QObject::tr("K7101_WriteReadOnly"));
    QFile file(m_dir.filePath(QStringLiteral("TamsuServer.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(m_window->Port(), m_port);
}

void TestTamsuApplication::declineRestoresStoredTexts()
{
    Open();
    m_window->Form().m_editpathpic->setText(QStringLiteral("changed"));
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
    QTest::mouseClick(m_window->Form().m_btnsave, Qt::LeftButton);
    // Declining the save puts the stored path back, and Refresh does the same for an unsaved edit.
    QCOMPARE(m_window->Form().m_editpathpic->text(), QStringLiteral("data/pic"));
    m_window->Form().m_editpathpic->setText(QStringLiteral("again"));
    QTest::mouseClick(m_window->Form().m_btnrefresh, Qt::LeftButton);
    QCOMPARE(m_window->Form().m_editpathpic->text(), QStringLiteral("data/pic"));
}

void TestTamsuApplication::securityImport()
{
    Open();
    const QString bad = m_dir.filePath(QStringLiteral("broken.xml"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A cut-off document, which the import must refuse.
    f.write("<NeltaSecurity version=\"1\"><Account");
    f.close();
    INFRA::FileDialog::PushTestAnswer(bad);
    QTest::mouseClick(m_window->Form().m_button_import, Qt::LeftButton);
    // no tray: the result is a notice on screen
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QStringLiteral("K3765_ImportSecurityFail"));
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().type, int(INFRA::NotifierManager::Failure));
    DeviceClient device;
    // After the failed import the first file's password still authorises.
    QCOMPARE(Register(device, "cam", 0), 0); // the earlier file still holds

    const QString next = m_dir.filePath(QStringLiteral("next.xml"));
    QByteArray secret;
    QFile::remove(next);
    QVERIFY(WriteDemoSecurityFile(next, QStringLiteral("device"), &secret));
    INFRA::FileDialog::PushTestAnswer(next);
    QTest::mouseClick(m_window->Form().m_button_import, Qt::LeftButton);
    QCOMPARE(INFRA::NotifierManager::instance()->History().last().text, QStringLiteral("K3766_ImportSecurityOK"));
    // After a good import the old password is refused until m_secret holds the new file's
    // password.
    QCOMPARE(Register(device, "cam", 0), int(LxSE::ResultNotAuthorised));
    m_secret = secret;
    QCOMPARE(Register(device, "cam", 0), 0);
    // An empty dialog answer counts as cancelled and must leave the imported accounts as they
    // were.
    INFRA::FileDialog::PushTestAnswer(QString()); // cancelled: nothing happens
    QTest::mouseClick(m_window->Form().m_button_import, Qt::LeftButton);
    QCOMPARE(Register(device, "cam", 0), 0);
}

void TestTamsuApplication::folderPicker()
{
    Open();
    INFRA::FileDialog::PushTestAnswer(QStringLiteral("C:\\data\\pic"));
    QTest::mouseClick(m_window->Form().m_btnpathpic, Qt::LeftButton);
    // Backslashes in the chosen folder come back as forward slashes; a cancelled picker leaves the
    // field as it was.
    QCOMPARE(m_window->Form().m_editpathpic->text(), QStringLiteral("C:/data/pic"));
    INFRA::FileDialog::PushTestAnswer(QString());
    QTest::mouseClick(m_window->Form().m_btnpathdbs, Qt::LeftButton);
    QCOMPARE(m_window->Form().m_editpathdbs->text(), QStringLiteral("data/dbs"));
}

void TestTamsuApplication::callbackCodes()
{
    Open();
    TamsuApplication* w = m_window.get();
    // Called directly with the window and null arguments, event codes 2, 3 and 5 give 0 and code 4
    // gives -1.
    QCOMPARE(TamsuApplication::OnServerEvent(w, 2, nullptr, nullptr, nullptr), 0);
    QCOMPARE(TamsuApplication::OnServerEvent(w, 3, nullptr, nullptr, nullptr), 0);
    QCOMPARE(TamsuApplication::OnServerEvent(w, 4, nullptr, nullptr, nullptr), -1);
    QCOMPARE(TamsuApplication::OnServerEvent(w, 5, nullptr, nullptr, nullptr), 0);
    DeviceClient server;
    QVERIFY(server.Connect(QStringLiteral("127.0.0.1"), m_port));
    LxSE::RegisterMsg msg;
    // Registering with the server role fills the bound server label with its name and address.
    msg.role = LxSE::RoleServer;
    msg.name = "record-7";
    msg.user = "device";
    msg.password = m_secret;
    QCOMPARE(server.Register(msg), 0);
    QTRY_COMPARE(w->Form().m_labbindservalvalue->text(), QStringLiteral("record-7 127.0.0.1"));
}

void TestTamsuApplication::runTimeCountsTicks()
{
    Open();
    // 61 ticks show as 00:01:01, so each OnTimer call counts one second.
    for (int i = 0; i < 61; ++i)
        m_window->OnTimer();
    QCOMPARE(m_window->Form().m_lbl_runtimevalue->text(), QStringLiteral("00:01:01"));
    QCOMPARE(m_window->Form().m_lbl_portvalue->text(), QString::number(m_port));
}

void TestTamsuApplication::titleBarMaximiseToggle()
{
    Open();
    QWidget* title = m_window->Form().titleWidget;
    // Each double-click on the title bar flips the maximise button's state.
    QTest::mouseDClick(title, Qt::LeftButton);
    QCOMPARE(m_window->Form().BtnMaximize->property("MaximizeState").toBool(), true);
    QTest::mouseDClick(title, Qt::LeftButton);
    QCOMPARE(m_window->Form().BtnMaximize->property("MaximizeState").toBool(), false);
}

void TestTamsuApplication::titleBarMenuWithoutTray()
{
    Open();
    // The offscreen platform has no system tray, which this test relies on.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QWidget* title = m_window->Form().titleWidget;
    QCOMPARE(title->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The title bar's context menu uses the tray icon menu's own actions, where index 1 is Exit;
    // answering No to its question keeps the window shown.
    QCOMPARE(title->actions(), m_window->TrayIcon()->contextMenu()->actions());
    QCOMPARE(title->actions().at(1)->text(), QStringLiteral("K3740_Exit"));
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
    title->actions().at(1)->trigger();
    QCOMPARE(INFRA::MessageBox::TestHistory().last().text, QStringLiteral("K6945_ExitEventServer"));
    QVERIFY(m_window->isVisible());
}

void TestTamsuApplication::leftMenuLaidOutAtFirstShow()
{
    // The skin's rule for menu items, as the program's style sheet sets it.
    qApp->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; padding-left: 8px; }"));
    // The destructor clears the style sheet on every exit from the test, so later tests are not
    // styled.
    struct Unstyle {
        ~Unstyle() { qApp->setStyleSheet(QString()); }
    } unstyle;
    Open();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QListWidget* menu = m_window->Form().m_listWidget;
    const QRect settings = menu->visualItemRect(menu->item(0));
    const QRect devices = menu->visualItemRect(menu->item(1));
    // Item 1 starting at or below item 0's bottom, with item 0 at least 40 px tall, shows the
    // items were laid out with the style.
    QVERIFY2(devices.top() >= settings.bottom() && settings.height() >= 40,
             qPrintable(QStringLiteral("%1 %2").arg(settings.height()).arg(devices.top())));
    // Clicking the second item switches to page 1.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, Qt::NoModifier, devices.center());
    QCOMPARE(m_window->Form().stackedWidget->currentIndex(), 1);
}

void TestTamsuApplication::StageLanguages()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Languages"));
    // QFile::copy does not overwrite, so a file left by an earlier test counts as staged.
    for (const QString& name :
         {QStringLiteral("Deutsch.qm"), QStringLiteral("English.qm"), QStringLiteral("languages.ini")})
        QVERIFY(QFile::copy(QStringLiteral(NELTA_LANGUAGES_DIR "/") + name, m_dir.filePath("Languages/" + name)) ||
                QFile::exists(m_dir.filePath("Languages/" + name)));
}

void TestTamsuApplication::languageChangeRelabels()
{
    StageLanguages();
    Open();
    DeviceClient device;
    QCOMPARE(Register(device, "hall", 0), 0);
    QStandardItemModel* model = m_window->DeviceModel();
    QTRY_COMPARE(model->rowCount(), 1);
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("Deutsch")));
    // Relabelling follows the language change rather than happening inside initLanguage, so the
    // first check waits for it.
    QTRY_COMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Gerätename"));
    QCOMPARE(model->item(0, 2)->text(), QStringLiteral("IP-Kamera"));
    QCOMPARE(model->item(0, 3)->text(), QStringLiteral("Online"));
    QCOMPARE(m_window->Form().LTitle->text(), QStringLiteral("Ereignisserver"));
    QCOMPARE(m_window->Form().m_labmaxdevnum->text(), QStringLiteral("Höchstzahl Geräte : "));
    QCOMPARE(m_window->Form().m_btnsave->text(), QStringLiteral("Speichern"));
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("English")));
    QTRY_COMPARE(m_window->Form().LTitle->text(), QStringLiteral("Event Server"));
}

void TestTamsuApplication::pagesFitTheirTexts_data()
{
    // The rows come from AddConsoleLanguageRows and provide the language column fetched below.
    AddConsoleLanguageRows();
}

// Every page in every language of the console, with a device listed: captions, buttons and columns are shown whole.
void TestTamsuApplication::pagesFitTheirTexts()
{
    QFETCH(QString, language);
    StageLanguages();
    Open();
    DeviceClient device;
    QCOMPARE(Register(device, "entrance hall camera", 0), 0);
    QTRY_COMPARE(m_window->DeviceModel()->rowCount(), 1);
    QVERIFY(NeltaUtility::initLanguage(language));
    // Processing events lets the relabelling and layout finish before the pages are measured.
    QCoreApplication::processEvents();
    const QStringList cut = CutOnPages(m_window->Form().m_listWidget, m_window->Form().stackedWidget);
    // English is restored before the verdict so a failure does not leave later tests in another
    // language.
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("English")));
    QVERIFY2(cut.isEmpty(), qPrintable(language + " cut texts:\n" + cut.join('\n')));
}

// Each key pressed in the devices table leaves the window on a page its menu names and marks.
void TestTamsuApplication::tableKeysKeepANamedPage()
{
    Open();
    DeviceClient device;
    QCOMPARE(Register(device, "entrance hall camera", 0), 0);
    QTRY_COMPARE(m_window->DeviceModel()->rowCount(), 1);
    // A device is listed first so the table has a row for the keys to act on.
    const QStringList faults =
        TableKeyFaults(m_window.get(), m_window->Form().m_listWidget, m_window->Form().stackedWidget);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTamsuApplication::exitSequence()
{
    Open();
    const LxSEHandle handle = m_window->Server();
    QVERIFY(handle);
    // Declining the exit question keeps the window, its tray icon and its server handle.
    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::No);
    m_window->OnExitApp();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->TrayIcon());
    QCOMPARE(m_window->Server(), handle);

    INFRA::MessageBox::PushTestAnswer(INFRA::MessageBox::Yes);
    // A confirmed exit ends the event loop with 0 and hides the window, removes the tray icon and
    // clears the server handle.
    const int code = RunLoop([this] { m_window->OnExitApp(); });
    QCOMPARE(code, 0);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->TrayIcon());
    QCOMPARE(m_window->Server(), LxSEHandle(0));
    std::vector<LxSEDeviceRecord> devices;
    // The old handle no longer finds a device table.
    QCOMPARE(LxSGetDeviceTable(handle, &devices), int(LXSE_ENOTFOUND));
    DeviceClient late;
    // A late device either cannot connect or has its connection closed within 2 s.
    QVERIFY(!late.Connect(QStringLiteral("127.0.0.1"), m_port, 1000) || late.WaitClosed(2000));
}

void TestTamsuApplication::closeAsksAsExit_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("answer");
    // Every close road is tried with No; one window manager row answers Yes.
    for (const QString& road : CloseRoads())
        QTest::addRow("%s, No", qPrintable(road)) << road << int(INFRA::MessageBox::No);
    QTest::newRow("window manager, Yes") << QStringLiteral("window manager") << int(INFRA::MessageBox::Yes);
}

// The console showed only a minimise button and ignored the desktop's close; without a tray the close is Exit.
void TestTamsuApplication::closeAsksAsExit()
{
    QFETCH(QString, road);
    QFETCH(int, answer);
    Open();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const LxSEHandle handle = m_window->Server();
    INFRA::MessageBox::PushTestAnswer(answer);
    if (answer == INFRA::MessageBox::No) {
        // With No the close is refused and the window and server stay.
        QVERIFY(CloseBy(m_window.get(), road));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->Server(), handle);
    } else {
        bool closed = false;
        // A Yes ends the event loop, so the close runs inside RunLoop and records whether CloseBy
        // succeeded.
        const int code = RunLoop([&] { closed = CloseBy(m_window.get(), road); });
        QVERIFY(closed);
        QCOMPARE(code, 0);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->Server(), LxSEHandle(0));
    }
    // Each road asks exactly one question, the same one the Exit action asks.
    QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
    QCOMPARE(INFRA::MessageBox::TestHistory()[0].text, QObject::tr("K6945_ExitEventServer"));
}

// QTEST_MAIN creates a full application here because the console is a widget window.
QTEST_MAIN(TestTamsuApplication)
#include "tst_tamsu_application.moc"
