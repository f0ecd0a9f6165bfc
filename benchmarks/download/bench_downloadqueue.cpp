// Downloads 20 recordings of a demo disk through the download queue, one after another, at the dialog's own
// tick interval, and compares the time with a plain copy of the same source files (both read from a warm cache);
// also reports the longest progress tick.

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

#include <cstdio>
#include <functional>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
constexpr int kRecordings = 20;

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
    QElapsedTimer clock;
    qint64 copyMs = 0;
    for (const char* pass : {"warm", "copies"}) {
        const QString copies = dir.filePath(pass);
        QDir().mkpath(copies);
        clock.start();
        for (int i = 0; i < kRecordings; ++i)
            QFile::copy(sources[i], copies + QString("/%1.bin").arg(i));
        copyMs = clock.elapsed();
    }

    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    for (int i = 0; i < kRecordings; ++i) {
        CLxFileDescList one(1);
        one.Add(new CLxFileDesc(*found.GetAt(static_cast<unsigned>(i))));
        manager->AddTask(&one, 0, 0, 3, 0);
    }
    const QByteArray target = DownloadRecNaming::DownloadTarget(3, dir.filePath("out"));
    DownLoadDialog dialog;
    TickClock ticks;
    app.installEventFilter(&ticks);
    clock.restart();
    manager->StartDown(0, 0, target.constData(), "", "");
    dialog.slotDownloadStar(0, 0, target.constData(), "");
    auto allDone = [&dialog] {
        for (int i = 0; i < dialog.listWidget->count(); ++i) {
            auto* row = qobject_cast<DownLoadItemWidget*>(dialog.listWidget->itemWidget(dialog.listWidget->item(i)));
            if (!row || row->GetState() != 2) // ended
                return false;
        }
        return true;
    };
    qint64 queueNs = -1;
    const auto checkEnd = [&] {
        if (queueNs < 0 && allDone()) {
            queueNs = clock.nsecsElapsed();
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
    ticks.afterTick = nullptr;
    const bool done = allDone();
    const qint64 queueMs = (queueNs >= 0 ? queueNs : clock.nsecsElapsed()) / 1000000;
    printf("recordings: %d, source bytes: %lld\n", kRecordings, static_cast<long long>(bytes));
    printf("plain copy: %lld ms\n", static_cast<long long>(copyMs));
    printf("download queue: %lld ms (%s), %.2f times the copy\n", static_cast<long long>(queueMs),
           done ? "all done" : "NOT all done", copyMs > 0 ? double(queueMs) / double(copyMs) : 0.0);
    // One digest over every clip written, in name order, to compare what the queue writes between builds.
    QCryptographicHash clips(QCryptographicHash::Md5);
    for (const QFileInfo& clip : QDir(dir.filePath("out")).entryInfoList(QDir::Files, QDir::Name)) {
        QFile in(clip.filePath());
        if (in.open(QIODevice::ReadOnly)) {
            clips.addData(clip.fileName().toUtf8());
            clips.addData(&in);
        }
    }
    printf("clips md5: %s\n", clips.result().toHex().constData());
    printf("longest progress tick: %.3f ms (limit 50 ms)\n", ticks.longestNs / 1e6);
    manager->ClearTasks();
    return done ? 0 : 1;
}
