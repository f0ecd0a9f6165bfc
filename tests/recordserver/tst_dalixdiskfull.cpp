// DalixServer recording onto a medium that holds far less than its index claims: a small tmpfs, mounted in a private
// mount namespace of a child run of this test. The disk shows as stopped within seconds with a notice, recording
// resumes by itself within two seconds of room being freed however long the disk was full, and index.bin lists every
// recording that plays, without a restart. The notices close by themselves; the window keeps a line of each, with its
// time, until it is read.

#include "BraskCellText.h"
#include "ConsoleNotices.h"
#include "DalixRecordServer.h"
#include "DalixTestFolder.h"
#include "LxFS.h"
#include "LxMedia.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace
{

constexpr char kChildVariable[] = "NELTA_SMALL_MEDIUM_CHILD";
constexpr int kChannels = 2;

// Every .orv file of a disk, by its path under the disk.
QSet<QString> FilesOnDisk(const QString& root)
{
    QSet<QString> files;
    const QDir disk(root);
    QDirIterator it(disk.filePath("nelta_rec"), {"*.orv"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(disk.relativeFilePath(it.next()));
    return files;
}

LxFSIndex IndexOnDisk(const QString& root)
{
    LxFSIndex index;
    LxFSIndexLoad(QDir(root).filePath("index.bin").toStdString(), &index);
    return index;
}

// Whole MB, rounded up, as the console shows space.
quint32 ShownMB(quint64 bytes)
{
    return quint32((bytes + (1 << 20) - 1) >> 20);
}

// The medium's own used and usable size, as df counts them.
bool MediumSpace(const QString& root, quint64* used, quint64* size)
{
    struct statvfs vfs {
    };
    if (statvfs(root.toLocal8Bit().constData(), &vfs) != 0)
        return false;
    *used = quint64(vfs.f_blocks - vfs.f_bfree) * vfs.f_frsize;
    *size = *used + quint64(vfs.f_bavail) * vfs.f_frsize;
    return true;
}

// A record's file under its disk, as FilesOnDisk names it.
QString ListedPath(const LxFSIndexRecord& record)
{
    return QString::fromStdString(LxFSRecordPath(std::string(), record)).mid(1);
}

} // namespace

class TestDalixDiskFull : public QObject
{
    Q_OBJECT

    // The state word the disk-status table shows for the one disk, 0 without a row.
    static quint32 ShownState(QTableView* table)
    {
        QAbstractItemModel* model = table->model();
        return model->rowCount() == 1 ? model->index(0, 3).data().toUInt() : 0;
    }

    static bool Notified(int type, const QString& text) { return NoticeTime(type, text).isValid(); }

    // When the last notice of a type and text was told; invalid when none was.
    static QDateTime NoticeTime(int type, const QString& text)
    {
        QDateTime when;
        for (const auto& notice : INFRA::NotifierManager::instance()->History())
            if (notice.type == type && notice.text == text)
                when = notice.time;
        return when;
    }

    // The window's lasting line of a notice: its text after the time it was told (taken just after the notice's
    // own, so not before that second, and not after now).
    static bool ShowsLine(const ConsoleNotices* notices, const QString& text, const QDateTime& told)
    {
        const QDateTime toldSecond = told.addMSecs(-told.time().msec());
        for (const QString& line : notices->Lines()) {
            const QDateTime at = QDateTime::fromString(line.left(19), ConsoleNotices::kTimeFormat);
            if (line.endsWith(text) && at.isValid() && at >= toldSecond && at <= QDateTime::currentDateTime())
                return true;
        }
        return false;
    }

    void RunInNamespace()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("unshare", {"--mount", "--propagation", "private", "--", QCoreApplication::applicationFilePath(),
                                "recordsThroughAFullMedium"});
        if (!child.waitForStarted(5000))
            QSKIP("unshare (util-linux) is missing: no mount namespace for a small file system");
        QVERIFY(child.waitForFinished(110000));
        const QString said = QString::fromLocal8Bit(child.readAll());
        if (!said.contains("PASS   : TestDalixDiskFull::initTestCase()")) {
            // unshare itself refused (no right to a mount namespace here).
            QSKIP(qPrintable("no mount namespace for a small file system: " + said.trimmed().left(300)));
        }
        const int skipped = said.indexOf("SKIP   : TestDalixDiskFull::recordsThroughAFullMedium()");
        if (skipped >= 0)
            QSKIP(qPrintable(said.mid(skipped).section('\n', 0, 1)));
        for (const QString& line : said.split('\n'))
            if (line.startsWith("QINFO") || line.startsWith("FAIL") || line.startsWith("   Loc"))
                qInfo("child: %s", qPrintable(line));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said.right(3000)));
    }

private slots:
    void recordsThroughAFullMedium()
    {
        if (!qEnvironmentVariableIsSet(kChildVariable)) {
            RunInNamespace();
            return;
        }
        DalixTestFolder folder;
        QVERIFY(folder.CreateBare());
        const QString root = folder.Path("disk");
        QVERIFY(QDir().mkpath(root));
        if (mount("tmpfs", root.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=24m,mode=0755") != 0)
            QSKIP(qPrintable(QString("cannot mount a small tmpfs: %1").arg(strerror(errno))));
        struct Unmount {
            QString root;
            ~Unmount() { umount2(root.toLocal8Bit().constData(), MNT_DETACH); }
        } unmount{root};

        QCOMPARE(DemoWriteSample(folder.Path("cam/main.mp4"), 320, 180, 2, 1), 0);
        QCOMPARE(DemoWriteSample(folder.Path("cam/sub.mp4"), 160, 90, 2, 2), 0);
        DemoEngineSettings settings;
        settings.fileSeconds = 1;
        // The index claims 64 MB of a 24 MB medium.
        settings.capacityMB = 64;
        settings.blockMB = 1;
        settings.disks = QStringList{"disk"};
        settings.channels = DemoEngineChannels(kChannels, "cam/main.mp4", "cam/sub.mp4");
        QVERIFY(DemoWriteEngineSettings(folder.EnginePath(), settings));
        LxSRInitialize();
        LxFSStore& store = LxFSStore::Instance();
        QCOMPARE(store.Format(store.Disks().at(0).id), LXFS_OK);
        // Some 200 KB left: the recordings fill it within a second or two.
        struct statvfs vfs {
        };
        QCOMPARE(statvfs(root.toLocal8Bit().constData(), &vfs), 0);
        const qint64 room = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
        QFile filler(folder.Path("disk/filler.bin"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        QCOMPARE(filler.write(QByteArray(int(room - 200 * 1024), 'f')), room - 200 * 1024);
        filler.close();

        INFRA::NotifierManager::instance()->ClearHistory();
        // The notices close long before the operator comes back.
        INFRA::NotifierManager::instance()->SetDisplayTime(300);
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<DalixRecordServer>();
        QTRY_VERIFY(window->ServiceStartRan());
        QCOMPARE(window->StartResult(), 0);
        QTableView* table = window->findChild<QTableView*>("m_table_disk_status");
        QVERIFY(table);

        // Stopped, and shown so within seconds: never "Idle".
        QTRY_VERIFY_WITH_TIMEOUT(BraskCellText::IsStopped(ShownState(table)), 15000);
        const quint32 stopped = ShownState(table);
        qInfo("disk shown as %s %lld ms after the start", qPrintable(QObject::tr(BraskCellText::DiskStateKey(stopped))),
              clock.elapsed());
        QVERIFY(QString(BraskCellText::DiskStateKey(stopped)) != "K3709_Idle");
        const QString name = table->model()->index(0, 2).data().toString();
        // The space is the medium's, which is full, not the index's claim (it read 4 of 40 MB used while df said 39).
        quint64 mediumUsed = 0, mediumSize = 0;
        QVERIFY(MediumSpace(root, &mediumUsed, &mediumSize));
        double shownUsed = 0, shownTotal = 0;
        const QString space = table->model()->index(0, 6).data().toString();
        QVERIFY2(BraskCellText::SplitSpace(space, &shownUsed, &shownTotal), qPrintable(space));
        QCOMPARE(quint32(shownTotal), ShownMB(mediumSize));
        QVERIFY2(quint32(shownUsed) + 1 >= ShownMB(mediumUsed), qPrintable(space));
        const QString full = QObject::tr("K3753_DiskStopped").arg(name, QObject::tr(BraskCellText::DiskStateKey(0x47)));
        const QString error =
            QObject::tr("K3753_DiskStopped").arg(name, QObject::tr(BraskCellText::DiskStateKey(0x87)));
        QVERIFY(Notified(INFRA::NotifierManager::Failure, full) || Notified(INFRA::NotifierManager::Failure, error));
        const QString told = Notified(INFRA::NotifierManager::Failure, full) ? full : error;
        const QDateTime stoppedAt = NoticeTime(INFRA::NotifierManager::Failure, told);

        // Past the notice's own close time the window still tells that recording stopped, and when.
        auto* notices = window->findChild<ConsoleNotices*>("m_notices");
        QVERIFY(notices);
        QTRY_VERIFY(INFRA::NotifierManager::instance()->VisibleNotices().isEmpty());
        QVERIFY(notices->isVisible());
        QVERIFY2(ShowsLine(notices, told, stoppedAt), qPrintable(notices->Lines().join('\n')));

        // Full long enough for every retry to wait its longest (30 s), then room again: noticed within 2 s all the
        // same (it took 10 to 22 s), shown within the window's next look.
        QTest::qWait(32000);
        const QSet<QString> beforeFree = FilesOnDisk(root);
        QVERIFY(QFile::remove(folder.Path("disk/filler.bin")));
        const qint64 freedMs = QDateTime::currentMSecsSinceEpoch();
        clock.restart();
        QTRY_VERIFY_WITH_TIMEOUT(!(LxFSStore::Instance().Disks().at(0).state & (LXFS_DISK_FULL | LXFS_DISK_ERROR)),
                                 2000);
        qInfo("disk writable again %lld ms after room was freed", clock.elapsed());
        QTRY_VERIFY_WITH_TIMEOUT(!BraskCellText::IsStopped(ShownState(table)), 1500);
        qInfo("disk shown as %s %lld ms after room was freed",
              qPrintable(QObject::tr(BraskCellText::DiskStateKey(ShownState(table)))), clock.elapsed());
        const QString resumed = QObject::tr("K3754_DiskResumed").arg(name);
        // The channel page once said "Idle" for some 5 s after the line that recording resumed: from the line on,
        // every channel shows recording, looked at every 50 ms for 3 s.
        QAbstractItemModel* channels = window->findChild<QTableView*>("m_table_channel")->model();
        auto idleChannels = [channels] {
            QStringList idle;
            for (int row = 0; row < channels->rowCount(); ++row)
                if (channels->index(row, 6).data().toUInt() == 0)
                    idle << channels->index(row, 1).data().toString();
            return idle.join(' ');
        };
        QTRY_VERIFY_WITH_TIMEOUT(!notices->Lines().filter(resumed).isEmpty(), 20000);
        qInfo("recording said to resume %lld ms after room was freed", clock.elapsed());
        QCOMPARE(channels->rowCount(), kChannels);
        for (QElapsedTimer since; !since.isValid() || since.elapsed() < 3000; QTest::qWait(50)) {
            if (!since.isValid())
                since.start();
            QCOMPARE(idleChannels(), QString());
        }
        QVERIFY(Notified(INFRA::NotifierManager::Success, resumed));
        // Both stay, oldest first, until read; marking them read clears the window's line.
        QTRY_VERIFY(INFRA::NotifierManager::instance()->VisibleNotices().isEmpty());
        QVERIFY(ShowsLine(notices, told, stoppedAt));
        QVERIFY(ShowsLine(notices, resumed, NoticeTime(INFRA::NotifierManager::Success, resumed)));
        // Said stopped before said resumed (a line that the streams still writing stop one by one may come first).
        QVERIFY(notices->Lines().filter(told).size() == 1 && notices->Lines().last().endsWith(resumed));
        for (int left = notices->Lines().size(); left > 0; --left) {
            QPushButton* read = nullptr;
            for (QPushButton* button : notices->findChildren<QPushButton*>("ConsoleNoticeRead"))
                if (button->isVisible())
                    read = button;
            QVERIFY(read);
            QTest::mouseClick(read, Qt::LeftButton);
        }
        QVERIFY(notices->Lines().isEmpty());
        QVERIFY(!notices->isVisible());

        // Every stream records again within 2 s of the line that says so (the main streams came 27 s after it), and
        // what was finished while full is in index.bin: no restart needed.
        QHash<int, qint64> firstAfterFree;
        auto streamsRecording = [&] {
            firstAfterFree.clear();
            for (const LxFSIndexRecord& r : IndexOnDisk(root).records) {
                const int stream = r.channel * 2 + r.stream;
                if (r.startMs >= freedMs && (!firstAfterFree.contains(stream) || r.startMs < firstAfterFree[stream]))
                    firstAfterFree[stream] = r.startMs;
            }
            return firstAfterFree.size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(streamsRecording(), kChannels * 2, 30000);
        const qint64 resumedMs = NoticeTime(INFRA::NotifierManager::Success, resumed).toMSecsSinceEpoch();
        QStringList after;
        for (auto it = firstAfterFree.cbegin(); it != firstAfterFree.cend(); ++it)
            after << QString::number(it.value() - resumedMs);
        qInfo("streams recording again %s ms after the resume line", qPrintable(after.join(", ")));
        for (auto it = firstAfterFree.cbegin(); it != firstAfterFree.cend(); ++it)
            QVERIFY2(it.value() <= resumedMs + 2000, qPrintable(QStringLiteral("channel %1 stream %2: %3 ms after")
                                                                    .arg(it.key() / 2 + 1)
                                                                    .arg(it.key() % 2)
                                                                    .arg(it.value() - resumedMs)));
        auto unlisted = [&] {
            QSet<QString> listed;
            for (const LxFSIndexRecord& r : IndexOnDisk(root).records)
                listed.insert(ListedPath(r));
            QStringList missing;
            for (const QString& file : beforeFree)
                if (!listed.contains(file) && QFile::exists(QDir(root).filePath(file)))
                    missing << file;
            return missing.join(' ');
        };
        QTRY_COMPARE_WITH_TIMEOUT(unlisted(), QString(), 15000);

        // Stopped: every file on the medium is listed and plays as listed; nothing listed is gone.
        window->StopRecordServer();
        const LxFSIndex index = IndexOnDisk(root);
        const QSet<QString> files = FilesOnDisk(root);
        QCOMPARE(int(index.records.size()), files.size());
        uint64_t listedBytes = 0;
        for (const LxFSIndexRecord& r : index.records) {
            const QString path = QDir(root).filePath(ListedPath(r));
            QVERIFY2(files.contains(ListedPath(r)), qPrintable(path));
            LxOrvProbe probe;
            QCOMPARE(LxOrvProbeFile(path.toLocal8Bit().constData(), &probe), LXMEDIA_OK);
            QCOMPARE(probe.frames, r.frames);
            QCOMPARE(uint64_t(QFileInfo(path).size()), r.size);
            listedBytes += r.size;
        }
        QCOMPARE(index.UsedBytes(), listedBytes);
        // Refreshed, the space is the medium's as it is now.
        QVERIFY(MediumSpace(root, &mediumUsed, &mediumSize));
        QTest::mouseClick(window->findChild<QPushButton*>("m_btn_diskstatus_refresh"), Qt::LeftButton);
        QTRY_COMPARE(table->model()->index(0, 6).data().toString(),
                     BraskCellText::Space(ShownMB(mediumUsed), ShownMB(mediumSize)));
        window.reset();
        LxSRInvalidate();
    }
};

QTEST_MAIN(TestDalixDiskFull)
#include "tst_dalixdiskfull.moc"
