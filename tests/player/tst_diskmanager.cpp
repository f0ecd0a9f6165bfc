/*
 * Sets up two disks in a temporary folder and checks how the disk manager singleton tells them
 * apart. disk1 gets a valid index holding one record, and disk2 gets a copy of that index cut to
 * half its length. Both are listed in an ini file that the store is pointed at. DiskSearch finds
 * only disk1 and DamagedDiskSearch finds only disk2. MediaSearch returns disk1's record and fails
 * on disk2 or on a name that is not a disk. initTestCase must run first, since every later slot
 * reads the configuration it writes.
 */
#include "CLxFileDescList.h"
#include "DiskManager.h"
#include "LxCore.h"
#include "LxFS.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TstDiskManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so the run stays out of the user's
        // real folders.
        QStandardPaths::setTestModeEnabled(true);
        const QString root = m_dir.filePath("disk1");
        QDir().mkpath(root);
        LxFSIndex idx;
        idx.name = "disk1";
        idx.state = LXFS_DISK_FORMATTED;
        // The total is 1 << 30 = 1073741824 bytes and each block is 64 << 20 = 67108864 bytes, but
        // only one block entry is created below.
        idx.totalBytes = 1ull << 30;
        idx.blockBytes = 64ull << 20;
        idx.diskId[0] = 7;
        idx.blocks.resize(1);
        LxFSIndexRecord r;
        r.serial = 1;
        r.channel = 2;
        r.stream = 1;
        r.startMs = 1780000000000;
        // The record spans 60000 ms, one minute from its start.
        r.endMs = r.startMs + 60000;
        r.size = 100;
        r.fileName = "1.orv";
        idx.records.push_back(r);
        // The next serial is one past the only record's serial of 1.
        idx.nextSerial = 2;
        QCOMPARE(LxFSIndexSave((root + "/index.bin").toStdString(), idx), LXFS_OK);
        // a second disk whose index was cut short
        const QString cut = m_dir.filePath("disk2");
        QDir().mkpath(cut);
        QVERIFY(QFile::copy(root + "/index.bin", cut + "/index.bin"));
        QFile index(cut + "/index.bin");
        // Halving the copied file's size cuts the index partway through, so disk2 has an index
        // that cannot be read.
        QVERIFY(index.resize(index.size() / 2));
        QSettings s(m_dir.filePath("engine.ini"), QSettings::IniFormat);
        s.beginWriteArray("disks");
        s.setArrayIndex(0);
        s.setValue("path", root);
        s.setArrayIndex(1);
        s.setValue("path", cut);
        s.endArray();
        s.sync();
        // The ini is synced before the store is pointed at it, so both disk entries are on disk
        // when the store reads them.
        LxFSStore::Instance().SetConfigFile(m_dir.filePath("engine.ini").toStdString());
    }

    void diskSearch()
    {
        CDiskManager* dm = CDiskManager::GetInstance();
        // Every call returns the same instance, so the later slots share this manager.
        QCOMPARE(CDiskManager::GetInstance(), dm);
        CLxList names;
        QCOMPARE(dm->DiskSearch("lxfs://local/", &names), 0);
        // disk2 is listed in the config too, but its cut index keeps it out of this result.
        QCOMPARE(names.GetCount(), 1u);
        QVERIFY(QString(static_cast<const char*>(names.GetHead())).endsWith("disk1"));
        CLxList none;
        // A host other than local gives a nonzero result and adds nothing to the list.
        QVERIFY(dm->DiskSearch("lxfs://elsewhere/", &none) != 0);
        QCOMPARE(none.GetCount(), 0u);
    }

    // A disk whose index cannot be read is not searchable, but the player can still name it.
    void damagedDiskSearch()
    {
        CLxList damaged;
        QCOMPARE(CDiskManager::GetInstance()->DamagedDiskSearch("lxfs://local/", &damaged), 0);
        QCOMPARE(damaged.GetCount(), 1u);
        QVERIFY(QString(static_cast<const char*>(damaged.GetHead())).endsWith("disk2"));
        ILxFSSearchParam param(1);
        CLxFileDescList none;
        // The damaged disk is named by DamagedDiskSearch yet gives no media.
        QVERIFY(CDiskManager::GetInstance()->MediaSearch(static_cast<const char*>(damaged.GetHead()), &param, &none,
                                                         0) != 0);
        QCOMPARE(none.GetCount(), 0u);
        CLxList elsewhere;
        QVERIFY(CDiskManager::GetInstance()->DamagedDiskSearch("lxfs://elsewhere/", &elsewhere) != 0);
    }

    void mediaSearch()
    {
        ILxFSSearchParam param(1);
        CLxFileDescList out;
        QCOMPARE(CDiskManager::GetInstance()->MediaSearch("disk1", &param, &out, 0), 0);
        QCOMPARE(out.GetCount(), 1u);
        // The one result matches the single record, and its URI carries the file name.
        QVERIFY(QString(out.GetHead()->GetURI()).contains("filename="));
        CLxFileDescList none;
        QVERIFY(CDiskManager::GetInstance()->MediaSearch("nodisk", &param, &none, 0) != 0);
    }
};

QTEST_MAIN(TstDiskManager)
#include "tst_diskmanager.moc"
