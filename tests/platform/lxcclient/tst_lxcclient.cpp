/*
 * Tests LxCDeviceDirectory, which holds device and channel entries, and the lookups that resolve
 * an entry's URL or fill Nelta data objects from it. Entries are added in code or loaded from an
 * INI file with "devices" and "channels" arrays. The free functions take the directory and an id.
 * They report LXC_EARG for bad input and LXC_ENOTFOUND for an id that no device or channel entry
 * matches.
 */
#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "LxCClient.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestLxCClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void resolvesDeviceUrls_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("url");
        // An entry with no url resolves to "local". Only device entries resolve to a URL, so
        // channel id 7 is not found.
        QTest::newRow("local, url left empty") << 1u << 0 << "local";
        QTest::newRow("explicit url") << 2u << 0 << "lxsr://10.0.0.5:9000";
        QTest::newRow("unknown device") << 9u << LXC_ENOTFOUND << "";
        QTest::newRow("a channel id is no device") << 7u << LXC_ENOTFOUND << "";
    }
    void resolvesDeviceUrls()
    {
        QFETCH(unsigned, id);
        QFETCH(int, result);
        QFETCH(QString, url);
        LxCDeviceDirectory dir;
        LxCDirectoryEntry local;
        // No objectId is set, and this entry is still found as a device.
        local.id = 1;
        local.guid = "12:34:56";
        QCOMPARE(dir.Add(local), 0);
        LxCDirectoryEntry remote;
        remote.id = 2;
        remote.url = "lxsr://10.0.0.5:9000";
        QCOMPARE(dir.Add(remote), 0);
        LxCDirectoryEntry channel;
        channel.id = 7;
        channel.objectId = kLxCObjectChannel;
        QCOMPARE(dir.Add(channel), 0);
        CLxString text;
        QCOMPARE(LxCRECGetDeviceURL(&dir, id, &text), result);
        QCOMPARE(QString(text.GetBuffer()), url);
    }

    void refusesBadEntriesAndHandles()
    {
        LxCDeviceDirectory dir;
        LxCDirectoryEntry none;
        // An entry without an id is refused, and so is one with an unknown objectId.
        QCOMPARE(dir.Add(none), LXC_EARG);
        none.id = 3;
        none.objectId = 99;
        QCOMPARE(dir.Add(none), LXC_EARG);
        CLxString url;
        QCOMPARE(LxCRECGetDeviceURL(nullptr, 1, &url), LXC_EARG);
        // Set to a non-null value first, so the test can see the failed lookup reset it to null.
        INeltaData* object = reinterpret_cast<INeltaData*>(1);
        QCOMPARE(LxCGetNeltaObject(&dir, kLxCObjectDevice, 1, &object), LXC_ENOTFOUND);
        QVERIFY(!object);
    }

    void loadsTheDirectoryFileAndHandsOutRecords()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("devices.ini");
        {
            // Written inside a scope so QSettings writes the file when destroyed, before Load
            // reads it.
            QSettings ini(path, QSettings::IniFormat);
            ini.beginWriteArray("devices");
            ini.setArrayIndex(0);
            ini.setValue("id", 4);
            ini.setValue("guid", "ab:cd");
            ini.setValue("address", "127.0.0.1");
            ini.setValue("url", "local");
            ini.endArray();
            ini.beginWriteArray("channels");
            ini.setArrayIndex(0);
            ini.setValue("id", 11);
            ini.setValue("device", 4);
            ini.setValue("channel", 2);
            ini.setValue("name", "gate");
            ini.endArray();
        }
        LxCDeviceDirectory dir;
        QCOMPARE(dir.Load(path.toUtf8().constData()), 0);
        // One device and one channel.
        QCOMPARE(dir.Count(), 2);
        // A missing file gives LXC_EARG and leaves the loaded entries as they were.
        QCOMPARE(dir.Load(tmp.filePath("missing.ini").toUtf8().constData()), LXC_EARG);
        QCOMPARE(dir.Count(), 2);

        INeltaDataDEV* device = INeltaDataDEV::CreateObject();
        QCOMPARE(LxCGetDev(&dir, 4, device), 0);
        QCOMPARE(QString(device->GetGUID()), QString("ab:cd"));
        QCOMPARE(QString(device->GetAddress()), QString("127.0.0.1"));
        QCOMPARE(device->GetID(), 4u);
        // Objects from CreateObject and from the lookups are released with Release, not delete.
        device->Release();

        INeltaData* object = nullptr;
        QCOMPARE(LxCGetNeltaObject(&dir, kLxCObjectChannel, 11, &object), 0);
        // The channel lookup must give an object of the channel data type.
        auto* channel = dynamic_cast<INeltaDataCHN*>(object);
        QVERIFY(channel);
        QCOMPARE(channel->GetDeviceID(), 4u);
        QCOMPARE(channel->GetChannel(), 2u);
        object->Release();
    }
};

QTEST_GUILESS_MAIN(TestLxCClient)
#include "tst_lxcclient.moc"
