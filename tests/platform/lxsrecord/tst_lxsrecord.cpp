/*
 * Drives the LxSR record engine in one process. initTestCase writes two sample clips, two demo
 * disks seeded with ten minutes of recordings from yesterday morning, and an ini with one camera
 * channel, then initializes the engine. The slots share that engine and run in declaration order:
 * answersBeforeStart and refusesBusyPort see it initialized but not started,
 * recordsFindsAndFormats starts the file system and server and stops the server, and
 * cleanupTestCase tears it all down. The helpers poll the file and disk lists that the QTRY waits
 * depend on.
 */
#include "CLxUrl.h"
#include "DemoDisks.h"
#include "LxFSBase.h"
#include "LxMedia.h"
#include "LxSRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Only a static_cast: the caller must know which row type the list holds, since nothing checks it.
template <class T> T* Row(INeltaList* list, int i)
{
    return static_cast<T*>(list->GetAt(i));
}

// Files found by the engine that started at or after sinceMs, by disk number.
QMap<unsigned, int> NewFiles(qint64 sinceMs, QStringList* uris = nullptr)
{
    ILxFSSearchParam param(1);
    CLxTime t;
    t.FromEpochMS(sinceMs);
    // Only a start time is set, so every file starting at or after sinceMs matches, however late.
    param.SetTimeS(t);
    INeltaList* list = nullptr;
    QMap<unsigned, int> byDisk;
    // Any failure yields an empty map, so a QTRY condition built on it simply stays false and is
    // retried.
    if (LxSRGetFileInfo(nullptr, &param, &list, 5000) != LXSR_OK || !list)
        return byDisk;
    for (int i = 0; i < list->GetCount(); ++i) {
        IDalixFileInfoAV* f = Row<IDalixFileInfoAV>(list, i);
        byDisk[f->GetInfo().diskNo]++;
        if (uris)
            uris->append(f->GetURI());
    }
    list->Release();
    return byDisk;
}

unsigned DiskState(unsigned id)
{
    INeltaList* list = nullptr;
    // The call's result is not checked; a null list or an id not in the list both give state 0,
    // which has no error bit set.
    LxSRGetDiskInfo(nullptr, 0, &list, 5000);
    unsigned state = 0;
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (list->GetAt(i)->GetID() == id)
            state = Row<IDalixDiskInfo>(list, i)->GetInfo().GetState();
    if (list)
        list->Release();
    return state;
}

} // namespace

class TstLxSRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Milliseconds since the epoch of 08:00 local time yesterday; both demo disks are seeded from
    // here to 600000 ms (ten minutes) later, the span the format check searches.
    qint64 m_yesterday = 0;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_ERROR);
        QVERIFY(m_dir.isValid());
        QCOMPARE(DemoWriteSample(m_dir.filePath("cam/main.mp4"), 320, 180, 2, 1), 0);
        QCOMPARE(DemoWriteSample(m_dir.filePath("cam/sub.mp4"), 160, 90, 2, 2), 0);
        m_yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)).toMSecsSinceEpoch();
        QString error;
        QCOMPARE(DemoWriteDisk(m_dir.filePath("disks/one"), "one", 0, 1, m_yesterday, m_yesterday + 600000, 30, &error),
                 0);
        QCOMPARE(DemoWriteDisk(m_dir.filePath("disks/two"), "two", 1, 1, m_yesterday, m_yesterday + 600000, 30, &error),
                 0);
        const QString ini = m_dir.filePath("dalixengine.ini");
        DemoEngineSettings settings;
        settings.fileSeconds = 1;
        settings.disks = QStringList{"disks/one", "disks/two"};
        settings.channels = {{"CAM-T", "cam/main.mp4", "cam/sub.mp4", "Test camera"}};
        QVERIFY(DemoWriteEngineSettings(ini, settings));
        LxSRSetConfigFile(ini.toUtf8().constData());
        QCOMPARE(LxSRInitialize(), LXSR_OK);
    }

    void cleanupTestCase()
    {
        // The server stops first, then the file system, and only then is the engine invalidated;
        // the reference from LxFSGetFileSystem must be released.
        LxSRStop();
        ILxFileSystem* fs = nullptr;
        if (LxFSGetFileSystem(&fs) == 0) {
            fs->Stop();
            fs->Release();
        }
        LxSRInvalidate();
    }

    // Before LxSRStart the engine already answers queries: two disks, one channel whose first
    // stream is idle, and three CUIDs with CAM-T from the ini ahead of CAM-0001 and CAM-0002.
    void answersBeforeStart()
    {
        INeltaList* disks = nullptr;
        QCOMPARE(LxSRGetDiskInfo(nullptr, 0, &disks, 5000), LXSR_OK);
        QCOMPARE(disks->GetCount(), 2);
        CLxString name;
        QVERIFY(Row<IDalixDiskInfo>(disks, 0)->GetInfo().GetShortName(&name));
        QCOMPARE(QString(name.GetBuffer()), QString("one"));
        QVERIFY(Row<IDalixDiskInfo>(disks, 0)->GetInfo().GetSpaceTotal() >> 10 >= 1);
        disks->Release();

        INeltaList* chans = nullptr;
        QCOMPARE(LxSRGetChanInfo(nullptr, 0, &chans, 5000), LXSR_OK);
        QCOMPARE(chans->GetCount(), 1);
        IDalixChanInfo* c = Row<IDalixChanInfo>(chans, 0);
        QCOMPARE(c->GetObjectID(), 1898u);
        QCOMPARE(QString(c->GetCUID()), QString("CAM-T"));
        QCOMPARE(c->GetStreamInfo(0)->GetObjectID(), 1897u);
        QCOMPARE(c->GetStreamInfo(0)->GetData().state, LXSR_REC_IDLE);
        chans->Release();

        INeltaList* cuids = nullptr;
        QCOMPARE(LxSRGetCUIDInfo(nullptr, 0, &cuids, 5000), LXSR_OK);
        QStringList texts;
        for (int i = 0; i < cuids->GetCount(); ++i)
            texts << static_cast<INeltaText*>(cuids->GetAt(i))->GetText();
        QCOMPARE(texts, QStringList({"CAM-T", "CAM-0001", "CAM-0002"}));
        cuids->Release();

        INeltaList* none = nullptr;
        // A URL naming another host is not found, and the out list stays null rather than becoming
        // an empty list.
        QCOMPARE(LxSRGetDiskInfo("lxfs://192.0.2.1/", 0, &none, 5000), LXSR_ENOTFOUND);
        QVERIFY(!none);
    }

    void refusesBusyPort()
    {
        // Port 0 lets the holder take any free port; starting the server on that same port must
        // fail with EADDRINUSE and leave the reported port at 0.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        QCOMPARE(LxSRStart(holder.serverPort()), LXSR_EADDRINUSE);
        QCOMPARE(LxSRGetPort(), 0);
    }

    void recordsFindsAndFormats()
    {
        ILxFileSystem* fs = nullptr;
        QCOMPARE(LxFSGetFileSystem(&fs), 0);
        QVERIFY(fs);
        QCOMPARE(fs->SetupFirst(256), 0);
        QCOMPARE(fs->SetupSecond(0), 0);
        bool overwrite = false;
        QCOMPARE(fs->SetDiskFullPolicy(&overwrite), 0);
        QCOMPARE(fs->Start(), 0);
        fs->Release();

        // One second of slack before the start, so files stamped at or just before LxSRStart still
        // count as new.
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 1000;
        // Port 0 asks for any free port, which LxSRGetPort then reports; the probe connection
        // shows the server is really listening.
        QCOMPARE(LxSRStart(0), LXSR_OK);
        QVERIFY(LxSRGetPort() > 0);
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, LxSRGetPort());
        QVERIFY(probe.waitForConnected(5000));

        // Both streams of the channel land on the disks as new files.
        QTRY_VERIFY_WITH_TIMEOUT(NewFiles(t0).value(1) + NewFiles(t0).value(2) >= 4, 20000);
        INeltaList* chans = nullptr;
        QCOMPARE(LxSRGetChanInfo(nullptr, 0, &chans, 5000), LXSR_OK);
        // While recording, the first stream reports the scheduled state, and the second stream's
        // width of 160 matches sub.mp4, which was written at 160 x 90.
        QCOMPARE(Row<IDalixChanInfo>(chans, 0)->GetStreamInfo(0)->GetData().state, LXSR_REC_SCHEDULE);
        QCOMPARE(Row<IDalixChanInfo>(chans, 0)->GetStreamInfo(1)->GetData().width, uint16_t(160));
        chans->Release();

        QStringList uris;
        NewFiles(t0, &uris);
        CLxUrl url(uris.first().toUtf8().constData());
        QVERIFY(url.IsValid());
        std::string path;
        // The URI is resolved to a local path so the file can be checked directly: its header must
        // name CAM-T with a start no earlier than t0, and its first stream must open as H.264.
        QCOMPARE(LxFSStore::Instance().ResolveRecordUri(uris.first().toStdString(), &path, nullptr), LXFS_OK);
        LxOrvInfo orv;
        QCOMPARE(LxOrvReadFileInfo(path.c_str(), &orv), LXMEDIA_OK);
        QCOMPARE(orv.cuid, std::string("CAM-T"));
        QVERIFY(orv.startMs >= t0);
        AVFormatContext* ctx = nullptr;
        QCOMPARE(LxMediaOpenInput(&ctx, path.c_str(), false), LXMEDIA_OK);
        QCOMPARE(ctx->streams[0]->codecpar->codec_id, AV_CODEC_ID_H264);
        LxMediaCloseInput(&ctx);

        // Formatting disk two while recording leaves disk one's recordings alone.
        IDalixDiskFormat* request = IDalixDiskFormat::CreateObject();
        request->SetID(2);
        request->SetAccess(0);
        INeltaData* answer = nullptr;
        QCOMPARE(LxSRFormatDisk(nullptr, request, &answer, 5000), LXSR_OK);
        request->Release();
        // One hour from m_yesterday, which covers the whole ten minutes seeded on both disks.
        const qint64 yesterdayEnd = m_yesterday + 3600000;
        ILxFSSearchParam old(1);
        CLxTime a, b;
        a.FromEpochMS(m_yesterday);
        b.FromEpochMS(yesterdayEnd);
        old.SetTimeS(a);
        old.SetTimeE(b);
        INeltaList* files = nullptr;
        QCOMPARE(LxSRGetFileInfo(nullptr, &old, &files, 5000), LXSR_OK);
        // At least one old file must remain, and the test fails if any file with a CUID other than
        // CAM-0001 is still listed after disk two was formatted.
        QVERIFY(files->GetCount() > 0);
        for (int i = 0; i < files->GetCount(); ++i)
            QCOMPARE(QString(Row<IDalixFileInfoAV>(files, i)->GetInfo().cuid), QString("CAM-0001"));
        files->Release();

        // A damaged index puts its disk in error; recording goes on on the other disk and the damage stays as found.
        const QString indexOne = m_dir.filePath("disks/one/index.bin");
        QFile f(indexOne);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write("garbage!");
        f.close();
        // Disk one's index is read back right after the damage, so the later comparison shows the
        // engine neither repaired nor rewrote it while marking the disk in error.
        const QByteArray damaged = [&] {
            QFile r(indexOne);
            r.open(QIODevice::ReadOnly);
            return r.readAll();
        }();
        QTRY_VERIFY_WITH_TIMEOUT(DiskState(1) & LXFS_DISK_ERROR, 5000);
        const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
        // t1 is taken only after the error shows, so the two new files required on disk 2 were
        // written after disk one failed.
        QTRY_VERIFY_WITH_TIMEOUT(NewFiles(t1).value(2) >= 2, 20000);
        QFile again(indexOne);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), damaged);

        QCOMPARE(LxSRStop(), LXSR_OK);
        QCOMPARE(LxSRGetPort(), 0);
        chans = nullptr;
        QCOMPARE(LxSRGetChanInfo(nullptr, 0, &chans, 5000), LXSR_OK);
        QCOMPARE(Row<IDalixChanInfo>(chans, 0)->GetStreamInfo(0)->GetData().state, LXSR_REC_IDLE);
        chans->Release();
    }

    void turnsDescriptorsIntoRows()
    {
        // A hand-made descriptor with a few info fields set; the converted row must carry the same
        // width, CUID and URI.
        CLxFileDescList list(1);
        auto* d = new CLxFileDesc("lxfs://local/disk=x&path=00&filename=1_2_0_3_1_1");
        tag_LXFILEAVINFO info{};
        info.width = 640;
        info.size = 1234;
        strcpy(info.cuid, "CAM-X");
        d->Setup(&info);
        list.Add(d);
        INeltaList* rows = INeltaList::CreateObject();
        QCOMPARE(LxSRFileDesc2DalixFileInfo(&list, rows), LXSR_OK);
        QCOMPARE(rows->GetCount(), 1);
        IDalixFileInfoAV* row = Row<IDalixFileInfoAV>(rows, 0);
        QCOMPARE(row->GetInfo().width, uint16_t(640));
        QCOMPARE(QString(row->GetInfo().cuid), QString("CAM-X"));
        QCOMPARE(QString(row->GetURI()), QString(d->GetURI()));
        rows->Release();
    }

    void importsSecurityFile()
    {
        // The file is written under the temp dir; a successful import must leave
        // security/security.xml there, and a path that does not exist must give a negative result.
        const QString file = m_dir.filePath("site.xml");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<NeltaSecurity version=\"1\"><Issuer>T</Issuer><Key id=\"a\" algorithm=\"aes-128\">"
                "AAECAwQFBgcICQoLDA0ODw==</Key></NeltaSecurity>");
        f.close();
        QCOMPARE(LxSRImportSecurityFile(file.toUtf8().constData()), 0);
        QVERIFY(QFile::exists(m_dir.filePath("security/security.xml")));
        QVERIFY(LxSRImportSecurityFile(m_dir.filePath("nothing.xml").toUtf8().constData()) < 0);
    }
};

// The guiless main creates a QCoreApplication, giving QTcpServer, QTcpSocket and the QTRY waits
// the event loop they rely on.
QTEST_GUILESS_MAIN(TstLxSRecord)
#include "tst_lxsrecord.moc"
