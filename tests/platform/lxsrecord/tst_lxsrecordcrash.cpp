// The record server killed (SIGKILL) at random moments while it records, and started again each time.

#include "../lxfs/LxFSDiskCheck.h"
#include "DemoDisks.h"
#include "LxMedia.h"
#include "LxSRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <map>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

constexpr int kChannels = 2;
constexpr int kRestarts = 20;

// The child: records until it is killed (a minute at most), and says so once every stream has frames on disk.
int RunRecorder(const char* ini)
{
    av_log_set_level(AV_LOG_QUIET);
    LxSRSetConfigFile(ini);
    LxSRInitialize();
    ILxFileSystem* fs = nullptr;
    if (LxFSGetFileSystem(&fs) != 0)
        return 2;
    bool overwrite = false;
    fs->SetDiskFullPolicy(&overwrite);
    fs->Start();
    if (LxSRStart(0) != LXSR_OK)
        return 3;
    bool told = false;
    for (int i = 0; i < 600; ++i) {
        if (!told) {
            INeltaList* list = nullptr;
            int recording = 0;
            if (LxSRGetChanInfo(nullptr, 0, &list, 1000) == LXSR_OK && list) {
                for (int c = 0; c < list->GetCount(); ++c)
                    for (unsigned s = 0; s < 2; ++s)
                        if (static_cast<IDalixChanInfo*>(list->GetAt(c))->GetStreamInfo(s)->GetData().frames > 0)
                            ++recording;
                list->Release();
            }
            if (recording == kChannels * 2) {
                printf("recording\n");
                fflush(stdout);
                told = true;
            }
        }
        QThread::msleep(100);
    }
    return 0;
}

// Video frames of a recording and the time from its first frame to the end of its last (25 fps).
bool Play(const std::string& path, uint32_t* frames, int64_t* lengthMs)
{
    AVFormatContext* ctx = nullptr;
    if (LxMediaOpenInput(&ctx, path.c_str(), false) != LXMEDIA_OK)
        return false;
    AVPacket* pkt = av_packet_alloc();
    int64_t first = INT64_MAX, last = INT64_MIN;
    *frames = 0;
    while (av_read_frame(ctx, pkt) >= 0) {
        if (ctx->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && pkt->pts != AV_NOPTS_VALUE) {
            const int64_t ms = av_rescale_q(pkt->pts, ctx->streams[pkt->stream_index]->time_base, {1, 1000});
            first = std::min(first, ms);
            last = std::max(last, ms);
            ++*frames;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    LxMediaCloseInput(&ctx);
    *lengthMs = *frames ? last - first + 40 : 0;
    return *frames > 0;
}

} // namespace

class TstLxSRecordCrash : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_QUIET);
        QVERIFY(m_dir.isValid());
        QCOMPARE(DemoWriteSample(m_dir.filePath("cam/main.mp4"), 320, 180, 2, 1), 0);
        QCOMPARE(DemoWriteSample(m_dir.filePath("cam/sub.mp4"), 160, 90, 2, 2), 0);
        QVERIFY(QDir().mkpath(m_dir.filePath("disk")));
        m_ini = m_dir.filePath("dalixengine.ini");
        DemoEngineSettings settings;
        // Files of 2 s: a kill cuts the first file of a run or the second one, at any point of either.
        settings.fileSeconds = 2;
        settings.capacityMB = 16;
        settings.blockMB = 1;
        settings.disks = QStringList{"disk"};
        settings.channels = DemoEngineChannels(kChannels, "cam/main.mp4", "cam/sub.mp4");
        QVERIFY(DemoWriteEngineSettings(m_ini, settings));
        LxFSStore::Instance().SetConfigFile(m_ini.toStdString());
        QCOMPARE(LxFSStore::Instance().Format(LxFSStore::Instance().Disks().at(0).id), LXFS_OK);
    }

    // Each run is killed between 1.3 and 2.5 s after every stream has frames; the next start recovers the disk.
    void survivesKills()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const QString root = m_dir.filePath("disk");
        for (int run = 0; run < kRestarts; ++run) {
            const QString where = QString("run %1").arg(run);
            const qint64 started = QDateTime::currentMSecsSinceEpoch();
            QProcess child;
            child.setStandardErrorFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), {"--record", m_ini});
            QVERIFY2(child.waitForStarted(5000), qPrintable(where));
            QByteArray said;
            for (int i = 0; i < 100 && !said.contains("recording\n"); ++i)
                if (child.waitForReadyRead(100))
                    said += child.readAllStandardOutput();
            QVERIFY2(said.contains("recording\n"), qPrintable(where));
            QThread::msleep(1300 + random.bounded(1200));
            const qint64 killed = QDateTime::currentMSecsSinceEpoch();
            child.kill();
            QVERIFY(child.waitForFinished(5000));

            LxFSDiskCheck c = LxFSCheckDisk(root);
            QVERIFY2(c.parse == LXFS_OK, qPrintable(where));
            QCOMPARE(c.missing, 0);

            // The start that follows a crash, as the engine makes it.
            ILxFileSystem* fs = nullptr;
            QCOMPARE(LxFSGetFileSystem(&fs), 0);
            QCOMPARE(fs->Start(), 0);
            c = LxFSCheckDisk(root);
            QVERIFY2(c.parse == LXFS_OK, qPrintable(where));
            QCOMPARE(c.missing, 0);
            QCOMPARE(c.filesOnDisk, int(c.index.records.size()));
            QCOMPARE(c.index.UsedBytes(), c.bytesOnDisk);
            uint64_t listed = 0;
            for (const LxFSIndexRecord& r : c.index.records)
                listed += r.size;
            QCOMPARE(listed, c.bytesOnDisk);

            // Every stream recorded in this run and lost no more than the last cluster or so to the kill.
            std::map<int, int64_t> lastEnd;
            const std::string canonical = QDir(root).canonicalPath().toStdString();
            for (const LxFSIndexRecord& r : c.index.records) {
                if (r.startMs < started)
                    continue;
                const int stream = r.channel * 2 + r.stream;
                lastEnd[stream] = std::max(lastEnd[stream], r.endMs);
                uint32_t frames = 0;
                int64_t length = 0;
                QVERIFY2(Play(LxFSRecordPath(canonical, r), &frames, &length), qPrintable(where));
                QCOMPARE(frames, r.frames);
                QVERIFY2(
                    qAbs(length - (r.endMs - r.startMs)) <= 5,
                    qPrintable(
                        QString("%1: %2 ms played, %3 ms listed").arg(where).arg(length).arg(r.endMs - r.startMs)));
            }
            QCOMPARE(int(lastEnd.size()), kChannels * 2);
            for (const auto& e : lastEnd)
                QVERIFY2(
                    killed - e.second < 2000,
                    qPrintable(QString("%1: stream %2 lost %3 ms").arg(where).arg(e.first).arg(killed - e.second)));
            fs->Stop();
            fs->Release();
        }

        const auto disks = LxFSStore::Instance().Disks();
        QVERIFY(!(disks.at(0).state & LXFS_DISK_FULL));
        const LxFSDiskCheck c = LxFSCheckDisk(root);
        int used = 0;
        for (const LxFSIndexBlock& b : c.index.blocks)
            used += b.files || b.bytesUsed ? 1 : 0;
        // One block per stream, and a second one at most for a stream that filled its first.
        QVERIFY2(used <= kChannels * 2 * 2, qPrintable(QString::number(used)));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && !strcmp(argv[1], "--record")) {
        QCoreApplication app(argc, argv);
        return RunRecorder(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TstLxSRecordCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lxsrecordcrash.moc"
