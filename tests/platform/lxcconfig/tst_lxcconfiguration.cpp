/*
 * Tests the LxCConfiguration singleton, whose option records are each saved to one INI file and
 * read back on Reload or when the file path changes. Before each test, init points the store at a
 * new path in the temporary folder, so each test starts from defaults with no file. Save writes
 * only the record it is called on. Events from the store go to ILxCallback listeners; OnEvent
 * appends each code to m_events, which init clears.
 */
#include "LxCConfiguration.h"
#include "SettingsChangedSignal.h"

#include <NeltaUtility.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The client settings store: its file, its events and its records.
class TestLxCConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultsWithoutAFile();
    void savedRecordComesBackAfterReload();
    void savingOneRecordKeepsTheOthersAsSaved();
    void fileIsOwnerOnly();
    void failedSaveKeepsTheFile();
    void emailPasswordIsEnciphered();
    void emailPasswordUnderItsOwnKey();
    void resetToDefaultsOrToSaved();
    void reloadAndSelectEvents();
    void settingsChangedSignalReachesListeners();

private:
    QByteArray FileText() const;
    static int OnEvent(void* context, unsigned code, void*, void*, void*);

    QTemporaryDir m_dir;
    QString m_path;
    QList<unsigned> m_events;
};

void TestLxCConfiguration::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestLxCConfiguration::init()
{
    // A new folder per test: the storeN folder does not exist until a save writes into it.
    static int count = 0;
    m_path = m_dir.filePath(QStringLiteral("store%1/LxCConfig.ini").arg(++count));
    // Changing the path makes the store read that file, or take defaults when there is none.
    LxCConfiguration::GetLxCConfig()->SetFilePath(m_path);
    m_events.clear();
}

QByteArray TestLxCConfiguration::FileText() const
{
    QFile file(m_path);
    // Empty when the file cannot be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int TestLxCConfiguration::OnEvent(void* context, unsigned code, void*, void*, void*)
{
    // The context is the test object passed to the ILxCallback.
    static_cast<TestLxCConfiguration*>(context)->m_events << code;
    return 0;
}

void TestLxCConfiguration::defaultsWithoutAFile()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    QVERIFY(!QFile::exists(m_path));
    // With no file, each record reports its built-in defaults; these checks pin a few of them.
    QCOMPARE(store->GetFileOption().recordRule, QString("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
    QCOMPARE(store->GetPlaybackOption().priorPlay, 1);
    QCOMPARE(store->GetVideoOption().displayScale, int(LxC::ScaleAdaptive));
    QCOMPARE(store->GetAlarmOption().alarms.size(), 8);
    QCOMPARE(store->GetAlarmOption().alarms.first().typeName, QByteArray("K2220_MobeileDetection"));
    QCOMPARE(store->GetEmailOption().ports.value(LxC::EncryptStartTls), quint16(587));
    QCOMPARE(store->GetToolBarOption().previewButtons.size(), 9);
}

void TestLxCConfiguration::savedRecordComesBackAfterReload()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    LxC::AlarmOption& alarm = store->GetAlarmOption();
    // The type name holds a backslash, a newline and "=", and the sound path holds a space. Both
    // must survive being written as INI text and read back.
    alarm.alarms.append({9, QByteArray("Door\\bell\nline=two"), QByteArray("/tmp/a b.wav")});
    store->GetVideoOption().displayScale = LxC::Scale4x3;
    store->GetToolBarOption().playbackButtons = {8, 2};
    QCOMPARE(alarm.Save(), 0);
    QCOMPARE(store->GetVideoOption().Save(), 0);
    QCOMPARE(store->GetToolBarOption().Save(), 0);

    // Another file has no saved record, so the value is the default again until the path points
    // back.
    store->SetFilePath(m_dir.filePath("elsewhere.ini"));
    QCOMPARE(store->GetVideoOption().displayScale, int(LxC::ScaleAdaptive));
    store->SetFilePath(m_path);
    QCOMPARE(store->GetAlarmOption().alarms.size(), 9);
    QCOMPARE(store->GetAlarmOption().alarms.last().typeName, QByteArray("Door\\bell\nline=two"));
    // Looks up the sound of the alarm just added with 9.
    QCOMPARE(store->GetAlarmOption().GetAlarmSound(9), QByteArray("/tmp/a b.wav"));
    QCOMPARE(store->GetVideoOption().displayScale, int(LxC::Scale4x3));
    QCOMPARE(store->GetToolBarOption().playbackButtons, QVector<int>({8, 2}));
}

void TestLxCConfiguration::savingOneRecordKeepsTheOthersAsSaved()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    store->GetPlaybackOption().priorPlay = 30;
    QCOMPARE(store->GetPlaybackOption().Save(), 0);
    // Saving FileOption below must not write this unsaved value, so Reload brings back 30.
    store->GetPlaybackOption().priorPlay = 60; // not saved
    store->GetFileOption().recordFolder = "/rec";
    QCOMPARE(store->GetFileOption().Save(), 0);
    store->Reload();
    QCOMPARE(store->GetPlaybackOption().priorPlay, 30);
    QCOMPARE(store->GetFileOption().recordFolder, QString("/rec"));
}

void TestLxCConfiguration::fileIsOwnerOnly()
{
    QCOMPARE(LxCConfiguration::GetLxCConfig()->GetCommonOption().Save(), 0);
    // Masks out ReadUser and WriteUser, which Qt reports for the current user, and then requires
    // exactly owner read and write: no group or other bits.
    QCOMPARE(QFile::permissions(m_path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void TestLxCConfiguration::failedSaveKeepsTheFile()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    store->GetVideoOption().frameRate = 12;
    QCOMPARE(store->GetVideoOption().Save(), 0);
    const QByteArray before = FileText();
    // a regular file where the folder should be: no write can succeed, whoever runs the test
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so no folder can be created there.
    store->SetFilePath(blocker.fileName() + "/LxCConfig.ini");
    store->GetVideoOption().frameRate = 30;
    QCOMPARE(store->GetVideoOption().Save(), -1);
    // The failed save left the earlier file byte for byte.
    QCOMPARE(FileText(), before);
    store->SetFilePath(m_path);
    // Pointing back at the real file reloads the saved 12; the unsaved 30 is gone.
    QCOMPARE(store->GetVideoOption().frameRate, 12);
}

void TestLxCConfiguration::emailPasswordIsEnciphered()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    store->GetEmailOption().password = "clear-pass-123";
    store->GetEmailOption().ports[LxC::EncryptStartTls] = 40000;
    QCOMPARE(store->GetEmailOption().Save(), 0);
    QVERIFY(!FileText().contains("clear-pass-123"));
    // The password is stored in enciphered form after this prefix, never in clear.
    QVERIFY(FileText().contains("Password=NE1:"));
    store->Reload();
    QCOMPARE(store->GetEmailOption().password, QByteArray("clear-pass-123"));
    QCOMPARE(store->GetEmailOption().ports.value(LxC::EncryptStartTls), quint16(40000));
}

void TestLxCConfiguration::emailPasswordUnderItsOwnKey()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    store->GetEmailOption().passwordKey = "mail key";
    store->GetEmailOption().password = "pw";
    QCOMPARE(store->GetEmailOption().Save(), 0);
    store->Reload();
    QCOMPARE(store->GetEmailOption().password, QByteArray("pw"));

    // the cipher text is not readable under the shared key
    QByteArray text = FileText();
    // Emptying the record's own key makes deciphering fail, and the password reads back empty.
    text.replace("PasswordKey=mail key", "PasswordKey=");
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    store->Reload();
    QVERIFY(store->GetEmailOption().password.isEmpty());
}

void TestLxCConfiguration::resetToDefaultsOrToSaved()
{
    LxC::PlaybackOption& playback = LxCConfiguration::GetLxCConfig()->GetPlaybackOption();
    playback.searchLocation = 1;
    QCOMPARE(playback.Save(), 0);
    playback.searchLocation = 0;
    // Reset(false) goes back to the saved value, and Reset(true) to the built-in default.
    playback.Reset(false);
    QCOMPARE(playback.searchLocation, 1);
    playback.Reset(true);
    QCOMPARE(playback.searchLocation, 0);
    LxCConfiguration::GetLxCConfig()->Reload();
    QCOMPARE(playback.searchLocation, 1); // reset saves nothing
}

void TestLxCConfiguration::reloadAndSelectEvents()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    ILxCallback listener(this, &TestLxCConfiguration::OnEvent);
    QCOMPARE(store->Attach(&listener, &ILxCallback::OnSignal), 0);
    store->Reload();
    store->SelectPage(5);
    // Reload sends one event, and SelectPage sends its code with the page number ORed in.
    QCOMPARE(m_events, QList<unsigned>({kLxCConfigReloaded, kLxCConfigSelectPage | 5}));
    QCOMPARE(store->Detach(&listener, &ILxCallback::OnSignal), 0);
    store->Reload();
    // After Detach, a Reload adds no event.
    QCOMPARE(m_events.size(), 2);
}

void TestLxCConfiguration::settingsChangedSignalReachesListeners()
{
    ILxCallback listener(this, &TestLxCConfiguration::OnEvent);
    // SettingsChangedSignal is a shared signal object, so the listener is detached before the
    // check to leave it clean for other code.
    QCOMPARE(SettingsChangedSignal.Attach(&listener, &ILxCallback::OnSignal), 0);
    SettingsChangedSignal.Commit(nullptr, 3, nullptr, nullptr);
    QCOMPARE(SettingsChangedSignal.Detach(&listener, &ILxCallback::OnSignal), 0);
    QCOMPARE(m_events, QList<unsigned>({3}));
}

QTEST_GUILESS_MAIN(TestLxCConfiguration)
#include "tst_lxcconfiguration.moc"
