// Drives NeltaPlayer's main window with 16 views of camera-like H.264 (720p25 at 3 Mbit/s, then 1080p25 at
// 4 Mbit/s, sensor noise on every block, a key frame every 2 s) and prints, against FFmpeg decoding the same 16
// clips alone paced at 25 fps in the same run: the CPU ratio, pictures decoded but never painted, peak memory and
// the worst seek to a time; then the time to the first shown window against a bare Qt widget, and the time to open
// and show a play list of 10 000 entries. With a DISPLAY set the window is a real one on that X server.
//
//   bench_player [seconds per phase, default 30] [--no-1080] [--clip720 FILE] [--clip1080 FILE]
//
// A clip given on the command line is played in all 16 views instead of the made one.

#include "CLxFileDescList.h"
#include "LxMedia.h"
#include "LxPlayerView.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "CameraClip.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

double ProcessCpu()
{
    struct rusage ru {
    };
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Baseline: one thread per clip decodes with FFmpeg alone, paced at 25 pictures a second, for `seconds`.
void PacedDecode(const std::string& path, int seconds, std::atomic<long>* frames)
{
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.c_str(), false) != 0)
        return;
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[vs]->codecpar);
    dec->thread_count = 1;
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto start = std::chrono::steady_clock::now();
    long n = 0;
    while (n < seconds * 25 && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) >= 0)
            while (avcodec_receive_frame(dec, frame) == 0)
                std::this_thread::sleep_until(start + std::chrono::milliseconds(++n * 40));
        av_packet_unref(pkt);
    }
    *frames += n;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    LxMediaCloseInput(&fmt);
}

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

struct Phase {
    int width;
    int height;
    int bitRate;
    const char* name;
    QString given; // a clip from the command line, or empty
};

void RunPhase(MainWindow* window, const Phase& p, int seconds, const QString& folder)
{
    const std::string first = QDir(folder).filePath(QStringLiteral("%1_00.mp4").arg(p.name)).toStdString();
    if (p.given.isEmpty()) {
        printf("\n== 16 views of %s (%dx%d, 25 fps, %.0f Mbit/s, sensor noise, key frame every 2 s)\n", p.name,
               p.width, p.height, p.bitRate / 1e6);
        CameraClip clip;
        clip.width = p.width;
        clip.height = p.height;
        clip.seconds = seconds + 8;
        clip.bitRate = p.bitRate;
        clip.preset = "veryfast";
        clip.startMs = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch();
        const int r = clip.Write(first);
        if (r != 0) {
            printf("cannot write the clip (%d)\n", r);
            return;
        }
        // A skipped 16x16 block costs about one bit; noise on every block costs tens of bits each.
        const double blocks = ((p.width + 15) / 16) * ((p.height + 15) / 16);
        printf("clip: key frames %.1f KB, P-pictures %.1f KB = %.0f bits per 16x16 block\n", clip.keyKb,
               clip.otherKb, clip.otherKb * 8192 / blocks);
    } else {
        printf("\n== 16 views of %s\n", qPrintable(p.given));
        QFile::remove(QString::fromStdString(first));
        if (!QFile::copy(p.given, QString::fromStdString(first))) {
            printf("cannot read the clip\n");
            return;
        }
    }
    QStringList paths{QString::fromStdString(first)};
    for (int i = 1; i < 16; ++i) {
        paths << QDir(folder).filePath(QStringLiteral("%1_%2.mp4").arg(p.name).arg(i, 2, 10, QLatin1Char('0')));
        QFile::copy(paths.first(), paths.last());
    }

    std::atomic<long> frames{0};
    double cpu0 = ProcessCpu();
    {
        std::vector<std::thread> threads;
        for (const QString& path : paths)
            threads.emplace_back(PacedDecode, path.toStdString(), seconds, &frames);
        for (std::thread& t : threads)
            t.join();
    }
    const double baseline = ProcessCpu() - cpu0;
    printf("FFmpeg alone: %.1f s CPU for %ld pictures\n", baseline, frames.load());

    CPlayControler* pc = CPlayControler::GetInstance();
    const int before = window->findChild<PlayListWidget*>()->count();
    window->AddLocalPaths(paths, false);
    window->on_splitwindow16_clicked();
    const long rssBefore = StatusKb("VmRSS:");
    // the view players live on across phases: count this phase's pictures only
    auto totals = [&](uint64_t* decoded, uint64_t* painted) {
        *decoded = *painted = 0;
        for (int v = 0; v < 16; ++v) {
            LXHANDLE h = nullptr;
            LxPlayerStats st;
            if (pc->ViewGetPlayer(window->Panel(), v, &h) == 0 && LxPlayerGetStats(h, &st) == 0) {
                *decoded += st.decoded;
                *painted += st.painted;
            }
        }
    };
    uint64_t decoded0 = 0, painted0 = 0;
    totals(&decoded0, &painted0);
    cpu0 = ProcessCpu();
    for (int v = 0; v < 16; ++v) {
        pc->SetViewFile(v, nullptr);
        window->OpenRowInView(v, before + v);
    }
    long peak = 0;
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        Pump(200);
        peak = qMax(peak, StatusKb("VmRSS:"));
    }
    const double player = ProcessCpu() - cpu0;
    uint64_t decoded = 0, painted = 0;
    totals(&decoded, &painted);
    decoded -= decoded0;
    painted -= painted0;
    printf("player: %.1f s CPU, ratio %.2f (aim <= 1.15)\n", player, baseline > 0 ? player / baseline : 0.0);
    printf("pictures decoded %llu, painted %llu, never painted %llu (aim 0)\n", (unsigned long long)decoded,
           (unsigned long long)painted, (unsigned long long)(decoded > painted ? decoded - painted : 0));
    printf("painted %.1f pictures a second per view (real time: 25)\n", painted / 16.0 / (wall.elapsed() / 1000.0));
    printf("peak memory %.0f MB (%.0f MB before the views opened; aim < %d MB)\n", peak / 1024.0, rssBefore / 1024.0,
           p.height > 720 ? 500 : 300);

    double worst = 0;
    for (int v = 0; v < 16; ++v) {
        CLxFile* f = nullptr;
        pc->GetViewFile(v, &f);
        if (!f)
            continue;
        CLxTime target = f->timeS;
        // Just before a key frame is the worst case: a whole group of pictures to decode.
        target.Add(int64_t(1 + v % 5) * 1000 + 960);
        QElapsedTimer t;
        t.start();
        pc->SeekTime(window->Panel(), v, f->kind, target);
        CLxTime now;
        while (t.elapsed() < 3000) {
            QApplication::processEvents();
            if (pc->GetPlaybackTime(window->Panel(), v, f->kind, &now) == 0 &&
                qAbs(CLxTime::GetTimeSpan(now, target)) < 200)
                break;
        }
        worst = qMax(worst, double(t.nsecsElapsed()) / 1e6);
    }
    printf("worst seek to a time %.0f ms (aim < %d ms)\n", worst, p.height > 720 ? 150 : 100);
    for (int v = 0; v < 16; ++v)
        window->StopView(v);
    Pump(300);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int seconds = argc > 1 && argv[1][0] != '-' ? qBound(3, atoi(argv[1]), 600) : 30;
    const bool fullHd = !app.arguments().contains(QStringLiteral("--no-1080"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    // first shown window: a bare widget, then the player's window
    QElapsedTimer t;
    t.start();
    {
        QWidget bare;
        bare.resize(1040, 624);
        bare.show();
        QApplication::processEvents();
    }
    const double bareMs = t.nsecsElapsed() / 1e6;
    t.restart();
    CPlayerConfig::GetInstance()->Load();
    auto* window = new MainWindow();
    window->show();
    QApplication::processEvents();
    const double playerMs = t.nsecsElapsed() / 1e6;

    auto option = [&](const char* name) {
        const int at = app.arguments().indexOf(QLatin1String(name));
        return at > 0 ? QFileInfo(app.arguments().value(at + 1)).absoluteFilePath() : QString();
    };
    RunPhase(window, {1280, 720, 3000000, "720p", option("--clip720")}, seconds, dir.path());
    if (fullHd)
        RunPhase(window, {1920, 1080, 4000000, "1080p", option("--clip1080")}, seconds, dir.path());

    printf("\n== start-up\nfirst shown window: player %.1f ms, bare Qt widget %.1f ms, ratio %.2f (aim <= 1.3)\n",
           playerMs, bareMs, bareMs > 0 ? playerMs / bareMs : 0.0);

    CLxFileDescList many;
    for (int i = 0; i < 10000; ++i)
        MainWindow::MakeLocalFileDesc(QDir(dir.path()).filePath(QStringLiteral("list/clip%1.mp4").arg(i)), &many);
    t.restart();
    window->AddToPlayList(&many);
    QApplication::processEvents();
    printf("\n== play list\nopening and showing 10000 entries: %.0f ms (aim < 1000 ms), rows %d\n",
           t.nsecsElapsed() / 1e6, window->findChild<PlayListWidget*>()->count());
    delete window;
    printf("whole run %.0f s\n", sinceStart.elapsed() / 1000.0);
    return 0;
}
