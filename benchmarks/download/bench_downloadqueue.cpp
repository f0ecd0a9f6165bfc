// Downloads 20 recordings of a demo disk through the download queue, one after another, at the dialog's own
// tick interval, and compares the median time of five rounds with that of a plain copy of the same source files
// (both read from a warm cache); also reports the longest progress tick.

#include "CLxFileDescList.h"
#include "DemoDisks.h"
#include "DownLoadDialog.h"
#include "DownLoadItemWidget.h"
#include "DownloadRecManager.h"
#include "DownloadRecNaming.h"
#include "ILxFSSearchParam.h"
#include "LxCore.h"
#include "LxFSStore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
constexpr int kRecordings = 20;
constexpr int kRounds = 5;

// The longest time the GUI thread spent in one tick of the queue: a row's timer, or the queued call by which
// an ended download reaches the GUI thread. After each such tick the end is looked for: a row can only end in
// one, so the queue's time is taken when its last row ends, not at the next poll.
class TickClock : public QObject
{
public:
    qint64 longestNs = 0;
    std::function<void()> afterTick;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer && event->type() != QEvent::MetaCall)
            return false;
        QElapsedTimer clock;
        clock.start();
        watched->event(event);
        longestNs = qMax(longestNs, clock.nsecsElapsed());
        if (afterTick)
            afterTick();
        return true;
    }
};

struct QueueRun {
    qint64 ns = -1;
    bool done = false;
    qint64 longestTickNs = 0;
};

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Queues every recording, starts the first as the configuration page does, and lets the dialog run the queue at
// its own tick interval until its last row ends.
QueueRun RunQueue(QApplication& app, const CLxFileDescList& found, const QString& outFolder)
{
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    for (int i = 0; i < kRecordings; ++i) {
        CLxFileDescList one(1);
        one.Add(new CLxFileDesc(*found.GetAt(static_cast<unsigned>(i))));
        manager->AddTask(&one, 0, 0, 3, 0);
    }
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, outFolder);
    QueueRun run;
    {
        DownLoadDialog dialog;
        TickClock ticks;
        app.installEventFilter(&ticks);
        QElapsedTimer clock;
        clock.start();
        manager->StartDown(0, 0, target.constData(), "", "");
        dialog.slotDownloadStar(0, 0, target.constData(), "");
        auto allDone = [&dialog] {
            for (int i = 0; i < dialog.listWidget->count(); ++i) {
                auto* row =
                    qobject_cast<DownLoadItemWidget*>(dialog.listWidget->itemWidget(dialog.listWidget->item(i)));
                if (!row || row->GetState() != 2) // ended
                    return false;
            }
            return true;
        };
        const auto checkEnd = [&] {
            if (run.ns < 0 && allDone()) {
                run.ns = clock.nsecsElapsed();
                app.quit();
            }
        };
        ticks.afterTick = checkEnd;
        // The slow poll only guards against a queue that never ends.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            checkEnd();
            if (clock.elapsed() > 600000)
                app.quit();
        });
        poll.start(100);
        app.exec();
        app.removeEventFilter(&ticks);
        run.done = allDone();
        if (run.ns < 0)
            run.ns = clock.nsecsElapsed();
        run.longestTickNs = ticks.longestNs;
    }
    manager->ClearTasks();
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    QString error;
    const QDateTime start(QDate::currentDate().addDays(-1), QTime(6, 0));
    if (DemoGenerate(dir.path(), &error) != 0 ||
        DemoWriteDisk(dir.filePath("disks/bench"), "bench", 9, 1, start.toMSecsSinceEpoch(),
                      start.addSecs(kRecordings * 60).toMSecsSinceEpoch(), 1, &error) != 0) {
        fprintf(stderr, "demo data: %s\n", qPrintable(error));
        return 1;
    }
    const std::string ini = dir.filePath("dalixengine.ini").toStdString();
    {
        QSettings engine(QString::fromStdString(ini), QSettings::IniFormat);
        const int disks = engine.value("disks/size").toInt();
        engine.setValue("disks/size", disks + 1);
        engine.setValue(QString("disks/%1/path").arg(disks + 1), "disks/bench");
    }
    LxFSStore::Instance().SetConfigFile(ini);

    ILxFSSearchParam param(1);
    param.SetChannelMask(0, 1ull << 9);
    param.SetStreamType(0);
    LXHANDLE search = nullptr;
    CLxFileDescList found(1);
    if (LxMediaSearchCreate(&search, "lxfs://localhost/media", &param, 0, 0) != 0)
        return 1;
    while (LxMediaSearchNext(search, &found, 256) == 0) {
    }
    LxMediaSearchDelete(search);
    if (found.GetCount() < kRecordings) {
        fprintf(stderr, "only %u recordings found\n", found.GetCount());
        return 1;
    }

    // Baseline: a plain copy of the recordings' own files. The first pass only brings them into the cache, as
    // the queue would find them after the copy.
    QStringList sources;
    qint64 bytes = 0;
    for (int i = 0; i < kRecordings; ++i) {
        std::string path;
        LxFSStore::Instance().ResolveRecordUri(found.GetAt(static_cast<unsigned>(i))->GetURI(), &path, nullptr);
        sources << QString::fromStdString(path);
        bytes += QFileInfo(sources.last()).size();
    }
    // Each side runs kRounds times into fresh folders; the medians are compared.
    std::vector<qint64> copyNs;
    for (int round = 0; round <= kRounds; ++round) {
        const QString copies = dir.filePath(QString("copies%1").arg(round));
        QDir().mkpath(copies);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kRecordings; ++i)
            QFile::copy(sources[i], copies + QString("/%1.bin").arg(i));
        if (round > 0) // the first pass only brings the sources into the cache
            copyNs.push_back(clock.nsecsElapsed());
    }

    std::vector<qint64> queueNs;
    qint64 longestTickNs = 0;
    bool allDone = true;
    QString firstOut;
    for (int round = 0; round < kRounds; ++round) {
        const QString out = dir.filePath(QString("out%1").arg(round));
        if (firstOut.isEmpty())
            firstOut = out;
        const QueueRun run = RunQueue(app, found, out);
        allDone = allDone && run.done;
        queueNs.push_back(run.ns);
        longestTickNs = qMax(longestTickNs, run.longestTickNs);
    }
    const double copyMs = Median(copyNs) / 1e6;
    const double queueMs = Median(queueNs) / 1e6;
    printf("recordings: %d, source bytes: %lld, rounds: %d\n", kRecordings, static_cast<long long>(bytes), kRounds);
    printf("plain copy: %.1f ms (median)\n", copyMs);
    printf("download queue: %.1f ms (median, %s), %.2f times the copy\n", queueMs,
           allDone ? "all done" : "NOT all done", copyMs > 0 ? queueMs / copyMs : 0.0);
    // One digest over every clip of the first round, in name order, to compare what the queue writes between builds.
    QCryptographicHash clips(QCryptographicHash::Md5);
    for (const QFileInfo& clip : QDir(firstOut).entryInfoList(QDir::Files, QDir::Name)) {
        QFile in(clip.filePath());
        if (in.open(QIODevice::ReadOnly)) {
            clips.addData(clip.fileName().toUtf8());
            clips.addData(&in);
        }
    }
    printf("clips md5: %s\n", clips.result().toHex().constData());
    printf("rounds (copy / queue, ms):");
    for (int round = 0; round < kRounds; ++round)
        printf(" %.1f/%.1f", copyNs[size_t(round)] / 1e6, queueNs[size_t(round)] / 1e6);
    printf("\n");
    printf("longest progress tick: %.3f ms (limit 50 ms)\n", longestTickNs / 1e6);
    return allDone ? 0 : 1;
}
