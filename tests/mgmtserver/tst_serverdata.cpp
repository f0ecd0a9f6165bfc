/*
 * Checks how the server settings file in the working directory is read, written and guarded. Port
 * and start flags go through PgConfigData::Load and Save, session bounds through LoadServerLimits,
 * and the shared set through ServerDataSet::Instance and Release. The cleanup slot deletes the
 * file after every test function, so each test builds its own file with Write or by hand. Two
 * cases cover file-system states: the file's permission bits, and a FIFO sitting where the file
 * should be.
 */
#include "ServerData.h"
#include "ServerLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>
#include <thread>

// NeltaServer.ini lies in the working directory, which CTest sets to a folder of this test's own.
class TestServerData : public QObject
{
    Q_OBJECT

private:
    // Rewrites the settings file so it holds only the given group's keys; an invalid QVariant
    // leaves that key out, which is how the "missing" rows test an absent key.
    static void Write(const QString& group, const QVariant& port, const QVariant& runstartup)
    {
        QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        // clear drops every key from earlier rows, so nothing but what is set below reaches the
        // loader.
        settings.clear();
        if (port.isValid())
            settings.setValue(group + QStringLiteral("/port"), port);
        if (runstartup.isValid())
            settings.setValue(group + QStringLiteral("/runstartup"), runstartup);
    }

private slots:
    // Session bounds of NeltaServer.ini: sane values are taken, anything else keeps the library's default.
    void sessionLimits_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("address");
        const LxSConnectionLimits shipped;
        QTest::newRow("missing") << QVariant() << shipped.maxSessionsPerAccount << shipped.maxSessionsPerAddress;
        QTest::newRow("set") << QVariant(5) << 5 << 5;
        // kMaxSessionBound is the largest accepted value and kMaxSessionBound + 1 the smallest
        // refused one, so the two rows pin the upper edge from both sides.
        QTest::newRow("highest") << QVariant(kMaxSessionBound) << kMaxSessionBound << kMaxSessionBound;
        QTest::newRow("zero") << QVariant(0) << shipped.maxSessionsPerAccount << shipped.maxSessionsPerAddress;
        QTest::newRow("negative") << QVariant(-3) << shipped.maxSessionsPerAccount << shipped.maxSessionsPerAddress;
        QTest::newRow("too many") << QVariant(kMaxSessionBound + 1) << shipped.maxSessionsPerAccount
                                  << shipped.maxSessionsPerAddress;
        QTest::newRow("text") << QVariant(QStringLiteral("many")) << shipped.maxSessionsPerAccount
                              << shipped.maxSessionsPerAddress;
    }
    void sessionLimits()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, account);
        QFETCH(int, address);
        QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        settings.clear();
        if (stored.isValid()) {
            settings.setValue(QLatin1String(kSessionsPerAccountKey), stored);
            settings.setValue(QLatin1String(kSessionsPerAddressKey), stored);
        }
        // Flushes the keys to the file before LoadServerLimits reads them back.
        settings.sync();
        const LxSConnectionLimits limits = LoadServerLimits(settings);
        QCOMPARE(limits.maxSessionsPerAccount, account);
        QCOMPARE(limits.maxSessionsPerAddress, address);
        // The shipped default is at least one session, so every fallback row above still yields a
        // usable limit.
        QVERIFY(LxSConnectionLimits().maxSessionsPerAccount >= 1);
    }

    // Test mode points Qt's standard locations at test folders, so no real user data is read or
    // written.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { QFile::remove(QLatin1String(kServerSettingsFile)); }

    void loadPort_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QVariant() << 8088;
        QTest::newRow("normal") << QVariant(9000) << 9000;
        QTest::newRow("lowest") << QVariant(1) << 1;
        QTest::newRow("highest") << QVariant(65535) << 65535;
        QTest::newRow("zero") << QVariant(0) << 8088;
        // 65536 + 80 cut to 16 bits would be 80; expecting the default shows the value is
        // range-checked, not wrapped into a quint16.
        QTest::newRow("above range") << QVariant(65536 + 80) << 8088;
        QTest::newRow("negative") << QVariant(-5) << 8088;
        QTest::newRow("text") << QVariant(QStringLiteral("port")) << 8088;
    }
    void loadPort()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        Write(QStringLiteral("PgConfigData"), stored, QVariant());
        PgConfigData data;
        QVERIFY(data.Load(false));
        QCOMPARE(int(data.port), expected);
        // runstartup was never written, so it must come back false.
        QCOMPARE(data.runstartup, false);
    }

    void defaultsGroup()
    {
        Write(QStringLiteral("DefaultPgConfigData"), 7000, true);
        PgConfigData data;
        // Load(true) reads the DefaultPgConfigData group.
        data.Load(true);
        QCOMPARE(int(data.port), 7000);
        QCOMPARE(data.runstartup, true);
        // PgConfigData is absent from the file, so this load must fall back to the default port
        // and false, replacing the values the first load set rather than keeping them.
        data.Load(false);
        QCOMPARE(int(data.port), 8088);
        QCOMPARE(data.runstartup, false);
    }

    // Save writes both keys of its own group and leaves the defaults group alone.
    void saveRoundTrip()
    {
        // The defaults group is seeded first so its port can be checked unchanged after Save.
        Write(QStringLiteral("DefaultPgConfigData"), 7000, false);
        PgConfigData data;
        data.port = 9100;
        data.runstartup = true;
        QVERIFY(data.Save());
        QVERIFY(QFile::exists(QStringLiteral("NeltaServer.ini")));
        QSettings file(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("PgConfigData/port")).toInt(), 9100);
        QCOMPARE(file.value(QStringLiteral("PgConfigData/runstartup")).toBool(), true);
        QCOMPARE(file.value(QStringLiteral("DefaultPgConfigData/port")).toInt(), 7000);
        // Copy-assignment must carry both fields.
        PgConfigData copy;
        copy = data;
        QCOMPARE(int(copy.port), 9100);
        QCOMPARE(copy.runstartup, true);
    }

    // The file holds the enciphered password: owner-only when made, and narrowed when it had wider rights.
    void settingsFileOwnerOnly_data()
    {
        QTest::addColumn<int>("before");
        // -1 means no file exists before Save; the other rows create one with that mode.
        QTest::newRow("new file") << -1;
        QTest::newRow("world readable") << 0644;
        QTest::newRow("world writable") << 0666;
    }
    void settingsFileOwnerOnly()
    {
        QFETCH(int, before);
        const QString path = QStringLiteral("NeltaServer.ini");
        QFile::remove(path);
        if (before >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A key outside PgConfigData, read back later to show Save keeps other groups in
            // place.
            f.write("[info]\npwd=kept\n");
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        PgConfigData data;
        data.port = 9200;
        QVERIFY(data.Save());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits, so 0600 means read and write for the
        // owner and nothing for group or others.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QSettings reread(path, QSettings::IniFormat);
        QCOMPARE(reread.value(QStringLiteral("PgConfigData/port")).toInt(), 9200);
        if (before >= 0)
            QCOMPARE(reread.value(QStringLiteral("info/pwd")).toString(), QStringLiteral("kept"));

        // Loading narrows a file that was widened behind our back.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        // Release drops any existing set so Instance builds a new one and loads the file again,
        // which is when the mode is narrowed.
        ServerDataSet::Release();
        QVERIFY(ServerDataSet::Instance());
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        ServerDataSet::Release();
    }

    // The file is read anew each time: an edit made by hand after an earlier read is what the next read gives.
    void editsReadAtNextLoad()
    {
        Write(QStringLiteral("PgConfigData"), 9300, QVariant());
        PgConfigData data;
        data.Load(false);
        QCOMPARE(int(data.port), 9300);
        QSettings settings(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        // No limits key has been written yet, so the bound is still the library default.
        QCOMPARE(LoadServerLimits(settings).maxSessionsPerAccount, LxSConnectionLimits().maxSessionsPerAccount);
        QFile file(QString::fromLatin1(kServerSettingsFile));
        // Truncate replaces the whole file, as a hand edit would.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[PgConfigData]\nport=9400\n[limits]\nsessionsPerAccount=3\n");
        file.close();
        data.Load(false);
        QCOMPARE(int(data.port), 9400);
        // A new QSettings object, so the value comes from the rewritten file.
        QSettings again(QLatin1String(kServerSettingsFile), QSettings::IniFormat);
        QCOMPARE(LoadServerLimits(again).maxSessionsPerAccount, 3);
    }

    // Two threads asking at once get the same set, loaded once.
    // A FIFO in place of NeltaServer.ini held the console's start: it is set aside, the defaults are read, and a save
    // makes the file anew.
    void fifoInPlaceOfTheSettings()
    {
        // A named pipe at the settings path; opening it to read would wait for a writer that never
        // comes.
        QCOMPARE(::mkfifo(kServerSettingsFile, 0600), 0);
        // The guard removes the set-aside pipe even when a check fails and the test returns early.
        const auto aside = qScopeGuard([] { QFile::remove(QStringLiteral("NeltaServer.ini.aside")); });
        // The expected warning is not counted as a failure, and QtTest fails the test if it is
        // never emitted; the pattern only has to match the start of the message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("NeltaServer.ini was a FIFO: set aside as ")));
        PgConfigData data;
        QVERIFY(data.Load(false));
        QCOMPARE(int(data.port), int(kDefaultServerPort));
        struct stat st;
        QCOMPARE(::stat("NeltaServer.ini.aside", &st), 0);
        // The set-aside entry is still a FIFO, so it was renamed, not read or replaced.
        QVERIFY(S_ISFIFO(st.st_mode));
        data.port = 9123;
        QVERIFY(data.Save());
        // After Save the settings path holds a regular file again.
        QVERIFY(QFileInfo(QLatin1String(kServerSettingsFile)).isFile());
        PgConfigData again;
        QVERIFY(again.Load(false));
        QCOMPARE(int(again.port), 9123);
    }

    void instanceOnce()
    {
        Write(QStringLiteral("PgConfigData"), 4321, true);
        // Release first so both threads race to create the set rather than finding one already
        // made.
        ServerDataSet::Release();
        ServerDataSet* seen[2] = {nullptr, nullptr};
        // Each lambda writes its own slot of seen by reference; both joins finish before seen is
        // read.
        std::thread a([&] { seen[0] = ServerDataSet::Instance(); });
        std::thread b([&] { seen[1] = ServerDataSet::Instance(); });
        a.join();
        b.join();
        QVERIFY(seen[0]);
        QCOMPARE(seen[0], seen[1]);
        // A later call from the main thread returns the same set, not a new one.
        QCOMPARE(ServerDataSet::Instance(), seen[0]);
        QCOMPARE(int(seen[0]->GetConfigData()->port), 4321);
        QVERIFY(seen[0]->GetConfigData()->runstartup);
        // SaveAll and LoadAll on the shared set must succeed after the threaded creation.
        QVERIFY(seen[0]->SaveAll());
        QVERIFY(seen[0]->LoadAll());
        QVERIFY(seen[0]->GetMaintainData() && seen[0]->GetLogData());
        ServerDataSet::Release();
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestServerData)
#include "tst_serverdata.moc"
