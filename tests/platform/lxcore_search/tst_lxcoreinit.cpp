/*
 * Tests LxCoreInitialize reading an XML configuration whose Disks/Disk entries name disk folders,
 * then checks which folders LxDiskSearch lists. WriteDisk saves an index into each of two folders,
 * WriteConfig replaces the XML file, and Disks runs a create/search/delete cycle and returns the
 * sorted folder names. initTestCase points the store at a settings file that is never written,
 * before any initialization runs.
 */
#include "LxCore.h"
#include "LxFS.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The engine configuration file names recorder-disk folders for the disk and media searches.
class TstLxCoreInit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void WriteDisk(const QString& root)
    {
        QDir().mkpath(root);
        LxFSIndex idx;
        idx.name = QFileInfo(root).fileName().toStdString();
        idx.state = LXFS_DISK_FORMATTED;
        idx.totalBytes = 1ull << 30;
        idx.blockBytes = 64ull << 20;
        // The first id byte comes from the path length, so the two disks ("d & 1" and "d2") get
        // different ids.
        idx.diskId[0] = uint8_t(root.size());
        QCOMPARE(LxFSIndexSave((root + "/index.bin").toStdString(), idx), LXFS_OK);
    }
    void WriteConfig(const QByteArray& text)
    {
        QFile f(m_dir.filePath("FESKConfig.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList Disks()
    {
        CLxList names;
        void* h = nullptr;
        // A failed create leaves no handle to delete, so an empty list is returned at once.
        if (LxDiskSearchCreate(&h, "lxfs://local/", &names) != 0)
            return {};
        LxDiskSearch(h, &names);
        LxDiskSearchDelete(h);
        QStringList out;
        for (LXPOSITION pos = names.GetHeadPosition(); pos;)
            out << QFileInfo(QString(static_cast<const char*>(names.GetNext(pos)))).fileName();
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        LxFSStore::Instance().SetConfigFile(m_dir.filePath("none.ini").toStdString());
        WriteDisk(m_dir.filePath("disks/d & 1"));
        WriteDisk(m_dir.filePath("disks/d2"));
    }

    void listsFolders()
    {
        // The first entry is relative and XML-escaped, the second absolute; "missing" names no
        // folder and Other is not a Disk element, so only the two real disks are expected.
        WriteConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FESKConfig><Disks><Disk>disks/d &amp; 1</Disk>"
                    "<Disk>" +
                    QFile::encodeName(m_dir.filePath("disks/d2")) +
                    "</Disk><Disk>missing</Disk>"
                    "<Other>disks/x</Other></Disks></FESKConfig>");
        QCOMPARE(LxCoreInitialize(m_dir.filePath("FESKConfig.xml").toLocal8Bit().constData()), 0);
        QCOMPARE(Disks(), QStringList({"d & 1", "d2"}));
    }

    void badOrMissingFile()
    {
        // The unclosed elements make the XML malformed: initialization gives LXERR_FORMAT and
        // lists no disks, while a file that does not exist and a null path both return 0 with no
        // disks.
        WriteConfig("<FESKConfig><Disks><Disk>disks/d2</Disk>");
        QCOMPARE(LxCoreInitialize(m_dir.filePath("FESKConfig.xml").toLocal8Bit().constData()), LXERR_FORMAT);
        QCOMPARE(Disks(), QStringList());
        QCOMPARE(LxCoreInitialize(m_dir.filePath("nothing.xml").toLocal8Bit().constData()), 0);
        QCOMPARE(LxCoreInitialize(nullptr), 0);
        QCOMPARE(Disks(), QStringList());
    }
};

QTEST_MAIN(TstLxCoreInit)
#include "tst_lxcoreinit.moc"
