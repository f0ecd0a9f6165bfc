// Drives NeltaPlayer's main window with 16 views of camera-like H.264 (720p25 at 3 Mbit/s, then 1080p25 at
// 4 Mbit/s, sensor noise on every block, a key frame every 2 s), each in two families: P-pictures referring to one
// picture, and B-pictures with 4 references as many cameras encode. It prints, against FFmpeg decoding the same 16
// clips alone paced at 25 fps in the same run: the CPU ratio, pictures decoded but never painted, the pictures each
// view's decoder and a seek's catch-up held, when the views resumed together first decoded, peak memory, the worst seek
// to a time (with what each seek decoded, and the same pictures decoded again by FFmpeg alone on the catch-up's threads
// once nothing else runs: the machine's own floor for that seek) and whether the OpenGL driver was ever mapped; then
// the time to the first shown window against a bare Qt widget, and the time to open and show a play list of 10 000
// entries. With a DISPLAY set the window is a real one on that X server.
//
//   bench_player [seconds per phase, default 30] [--no-1080] [--only PHASE] [--clip720 FILE] [--clip1080 FILE]
//
// --only runs one phase (720p, 720p_b3r4, 1080p or 1080p_b3r4) and nothing else. A clip given on the command
// line is played in all 16 views instead of the made one. The decoding baseline and
// each player phase run as processes of their own, side by side, so that each one's memory and CPU are its own
// and both meet the same load from the rest of the machine.

#include "CLxFileDescList.h"
#include "CameraClip.h"
#include "ConsoleFirstPaint.h"
#include "LxMedia.h"
#include "LxPlayerView.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

constexpr int kViews = 16;
// Between one view's seek and the next's.
constexpr int kSeekGapMs = 1500;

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

QStringList ClipPaths(const QString& folder, const QString& name)
{
    QStringList paths;
    for (int i = 0; i < kViews; ++i)
        paths << QDir(folder).filePath(QStringLiteral("%1_%2.mp4").arg(name).arg(i, 2, 10, QLatin1Char('0')));
    return paths;
}

// The OpenGL driver's libraries this process maps, empty when none. (Qt's GUI library links the vendor-neutral
// dispatch, libGL and libGLX, into every Qt program; the driver behind it loads only for an OpenGL surface.)
QStringList OpenGlDriverMapped()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(maps unreadable)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        const QString name = QFileInfo(path).fileName();
        if (line.contains('/') && !found.contains(name) &&
            (name.startsWith(QLatin1String("libGLX_")) || name.startsWith(QLatin1String("libEGL_")) ||
             name.startsWith(QLatin1String("libLLVM")) || name.contains(QLatin1String("_dri.so")) ||
             name.startsWith(QLatin1String("libgallium")) || name.startsWith(QLatin1String("libglapi"))))
            found << name;
    }
    return found;
}

void Report(const QString& file, const QString& text)
{
    QFile out(file);
    if (out.open(QIODevice::Append))
        out.write(text.toUtf8());
}

// A decoder of the input's video stream on `threads` threads, as the player opens its own, and the stream's index;
// null when the input has no video it can decode.
AVCodecContext* OpenVideoDecoder(AVFormatContext* fmt, int threads, int* index)
{
    *index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVStream* st = *index >= 0 ? fmt->streams[*index] : nullptr;
    const AVCodec* codec = st ? avcodec_find_decoder(st->codecpar->codec_id) : nullptr;
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0) {
        avcodec_free_context(&dec);
        return nullptr;
    }
    dec->pkt_timebase = st->time_base;
    dec->thread_count = threads;
    if (avcodec_open2(dec, codec, nullptr) < 0)
        avcodec_free_context(&dec);
    return dec;
}

// Baseline: one thread per clip decodes with FFmpeg alone, paced at 25 pictures a second, for `seconds`.
void PacedDecode(const std::string& path, int seconds, std::atomic<long>* frames)
{
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.c_str(), false) != 0)
        return;
    int vs = -1;
    AVCodecContext* dec = OpenVideoDecoder(fmt, 1, &vs);
    if (!dec) {
        LxMediaCloseInput(&fmt);
        return;
    }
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

// Where view v seeks to, from its clip's start: just before a key frame, the worst case for its group of pictures.
int64_t SeekTargetMs(int v)
{
    return int64_t(1 + v % 5) * 1000 + 960;
}

// What a seek to `targetMs` into the clip decodes: the packets from the key frame before the target up to it, in
// KB. Groups of pictures differ in weight (an encoder's rate control often makes its first group the heaviest),
// and the worst seek is usually the one into the heaviest.
double KbFromKeyFrame(const QString& path, int64_t targetMs)
{
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.toUtf8().constData(), false) != 0)
        return 0;
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* pkt = av_packet_alloc();
    int64_t first = AV_NOPTS_VALUE;
    int64_t bytes = 0;
    while (vs >= 0 && av_read_frame(fmt, pkt) >= 0) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == vs && ts != AV_NOPTS_VALUE) {
            if (first == AV_NOPTS_VALUE)
                first = ts;
            const int64_t ms = av_rescale_q(ts - first, fmt->streams[vs]->time_base, AVRational{1, 1000});
            const bool key = pkt->flags & AV_PKT_FLAG_KEY;
            if (key && ms > targetMs) {
                av_packet_unref(pkt);
                break;
            }
            if (key)
                bytes = 0;
            if (ms <= targetMs)
                bytes += pkt->size;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    LxMediaCloseInput(&fmt);
    return bytes / 1024.0;
}

// The floor of a seek on this machine: FFmpeg alone decoding what a seek to `targetMs` decodes (from the key frame
// before it to the picture at it, the pictures nothing refers to left out), on `threads` frame threads of a decoder
// opened and warmed beforehand as the player's catch-up is. The median of five, in ms; -1 when the clip cannot be
// read.
double SeekFloorMs(const QString& path, int64_t targetMs, int threads)
{
    AVFormatContext* fmt = nullptr;
    if (threads < 1 || LxMediaOpenInput(&fmt, path.toUtf8().constData(), false) != 0)
        return -1;
    int vs = -1;
    AVCodecContext* dec = OpenVideoDecoder(fmt, threads, &vs);
    if (!dec) {
        LxMediaCloseInput(&fmt);
        return -1;
    }
    const AVStream* st = fmt->streams[vs];
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int64_t first = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    auto toMs = [&](int64_t ts) { return av_rescale_q(ts - first, st->time_base, AVRational{1, 1000}); };
    const int64_t targetTs = first + av_rescale_q(targetMs, AVRational{1, 1000}, st->time_base);
    std::vector<double> times;
    // The first run warms the decoder and brings the file's pages in; it is not counted. The others come as far apart
    // as the player's seeks: a virtual machine whose cores idled in between wakes them more slowly than one that
    // just decoded, and runs back to back would give a floor no seek of the player meets.
    for (int run = 0; run <= 5; ++run) {
        if (run > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kSeekGapMs));
        if (avformat_seek_file(fmt, vs, INT64_MIN, targetTs, targetTs, AVSEEK_FLAG_BACKWARD) < 0)
            break;
        avcodec_flush_buffers(dec);
        QElapsedTimer t;
        t.start();
        bool keySeen = false, reached = false, draining = false;
        while (!reached) {
            if (!draining) {
                if (av_read_frame(fmt, pkt) < 0) {
                    draining = true;
                } else if (pkt->stream_index == vs) {
                    // The next key frame ends the group: what the decoder still holds comes out, as in the
                    // player's catch-up.
                    draining = keySeen && (pkt->flags & AV_PKT_FLAG_KEY);
                    keySeen = keySeen || (pkt->flags & AV_PKT_FLAG_KEY);
                    dec->skip_frame = pkt->pts != AV_NOPTS_VALUE && toMs(pkt->pts) + 40 < targetMs ? AVDISCARD_NONREF
                                                                                                   : AVDISCARD_DEFAULT;
                    if (!draining)
                        avcodec_send_packet(dec, pkt);
                }
                av_packet_unref(pkt);
                if (draining)
                    avcodec_send_packet(dec, nullptr);
            }
            int r = 0;
            while (!reached && (r = avcodec_receive_frame(dec, frame)) == 0) {
                reached = toMs(frame->best_effort_timestamp) + 20 >= targetMs;
                av_frame_unref(frame);
            }
            // Drained, or a decoder that failed for good.
            if (draining && r < 0)
                break;
        }
        if (run > 0 && reached)
            times.push_back(t.nsecsElapsed() / 1e6);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    LxMediaCloseInput(&fmt);
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Child process: the baseline of one phase. Reports "cpu <seconds> <pictures>".
int RunBaseline(const QStringList& paths, int seconds, const QString& report)
{
    // About when the player's views start.
    QThread::msleep(1000);
    std::atomic<long> frames{0};
    const double cpu0 = ProcessCpu();
    std::vector<std::thread> threads;
    for (const QString& path : paths)
        threads.emplace_back(PacedDecode, path.toStdString(), seconds, &frames);
    for (std::thread& t : threads)
        t.join();
    Report(report, QStringLiteral("cpu %1 %2\n").arg(ProcessCpu() - cpu0).arg(frames.load()));
    return 0;
}

// Runs the event loop as the program's own would, without polling.
void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Child process: the player's window plays the 16 clips for `seconds`, then each view seeks to a time while the
// others play. Reports its figures as lines to print and "cpu <seconds>".
int RunPlayer(const QStringList& paths, int seconds, int height, const QString& report)
{
    CPlayerConfig::GetInstance()->Load();
    // As the player's own main: raster widgets for the whole life of the window, its popups and dialogs.
    UseRasterWindows();
    auto* window = new MainWindow();
    window->show();
    Pump(300);
    CPlayControler* pc = CPlayControler::GetInstance();
    const int before = window->findChild<PlayListWidget*>()->count();
    window->AddLocalPaths(paths, false);
    window->OnSplitWindow16Clicked();
    Pump(300);
    const long rssBefore = StatusKb("VmRSS:");
    auto totals = [&](uint64_t* decoded, uint64_t* painted) {
        *decoded = *painted = 0;
        for (int v = 0; v < kViews; ++v) {
            LXHANDLE h = nullptr;
            LxPlayerStats st;
            if (pc->ViewGetPlayer(window->Panel(), v, &h) == 0 && LxPlayerGetStats(h, &st) == 0) {
                *decoded += st.decoded;
                *painted += st.painted;
            }
        }
    };
    auto stats = [&](int v) {
        LXHANDLE h = nullptr;
        LxPlayerStats st;
        if (pc->ViewGetPlayer(window->Panel(), v, &h) != 0 || LxPlayerGetStats(h, &st) != 0)
            return LxPlayerStats();
        return st;
    };
    const double cpu0 = ProcessCpu();
    for (int v = 0; v < kViews; ++v) {
        pc->SetViewFile(v, nullptr);
        window->OpenRowInView(v, before + v);
    }
    QElapsedTimer wall;
    wall.start();
    Pump(seconds * 1000);
    const double cpu = ProcessCpu() - cpu0;
    // Read while the views still play: a paused view keeps its picture besides.
    QString held;
    uint64_t mostHeld = 0;
    for (int v = 0; v < kViews; ++v) {
        const uint64_t n = stats(v).pictures;
        mostHeld = qMax(mostHeld, n);
        held += QStringLiteral(" %1").arg(n);
    }
    // Pictures still on their way to the screen when counting stops are not counted as lost: count after they
    // had the time to be painted, with the views paused.
    for (int v = 0; v < kViews; ++v)
        pc->Pause(window->Panel(), v);
    const qint64 playedMs = wall.elapsed();
    Pump(300);
    uint64_t decoded = 0, painted = 0;
    totals(&decoded, &painted);
    QString out;
    out += QStringLiteral("player: %1 s CPU\n").arg(cpu, 0, 'f', 1);
    out += QStringLiteral("pictures decoded %1, painted %2, never painted %3 (aim 0)\n")
               .arg(decoded)
               .arg(painted)
               .arg(decoded > painted ? decoded - painted : 0);
    out += QStringLiteral("painted %1 pictures a second per view (real time: 25)\n")
               .arg(painted / double(kViews) / (playedMs / 1000.0), 0, 'f', 1);
    out += QStringLiteral("pictures each view's decoder held while playing, at most %1:%2\n").arg(mostHeld).arg(held);
    const int64_t resumedUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    for (int v = 0; v < kViews; ++v)
        pc->Resume(window->Panel(), v);
    const long playingPeak = StatusKb("VmHWM:");

    // One view at a time, the others playing; the group of pictures before the target is decoded from its key
    // frame, and just before the next key frame is the worst case.
    double worst = 0;
    int worstView = 0;
    QString seeks;
    for (int v = 0; v < kViews; ++v) {
        CLxFile* f = nullptr;
        pc->GetViewFile(v, &f);
        if (!f)
            continue;
        CLxTime target = f->timeS;
        target.Add(SeekTargetMs(v));
        QElapsedTimer t;
        t.start();
        pc->SeekTime(window->Panel(), v, f->kind, target);
        CLxTime now;
        while (t.elapsed() < 3000) {
            QApplication::processEvents();
            if (pc->GetPlaybackTime(window->Panel(), v, f->kind, &now) == 0 &&
                qAbs(CLxTime::GetTimeSpan(now, target)) < 200)
                break;
            QThread::usleep(300);
        }
        if (t.nsecsElapsed() / 1e6 > worst) {
            worst = t.nsecsElapsed() / 1e6;
            worstView = v;
        }
        seeks += QStringLiteral(" %1").arg(t.nsecsElapsed() / 1e6, 0, 'f', 0);
        Pump(kSeekGapMs);
    }
    // Resumed in one turn, the views decode their next pictures each at its own slot of the period, not together.
    int perTen[4] = {0, 0, 0, 0};
    int counted = 0;
    for (int v = 1; v < kViews; ++v) {
        const int64_t at = stats(v).slotDecodeUs - resumedUs;
        if (at >= 0 && at < 40000) {
            ++perTen[at / 10000];
            ++counted;
        }
    }
    out += QStringLiteral("the %6 other views' first decodes after the resume, per 10 ms of the next 40: %1 %2 %3 %4 "
                          "(%5 of %6)\n")
               .arg(perTen[0])
               .arg(perTen[1])
               .arg(perTen[2])
               .arg(perTen[3])
               .arg(counted)
               .arg(kViews - 1);
    out += QStringLiteral("worst seek to a time %1 ms (aim < %2 ms)\n")
               .arg(worst, 0, 'f', 0)
               .arg(height > 720 ? 150 : 100);
    out += QStringLiteral("each seek, ms:%1\n").arg(seeks);
    // Read after the seeks, so that reading the clips changes none of them.
    QString weights;
    for (int v = 0; v < kViews; ++v)
        weights +=
            QStringLiteral(" %1").arg(KbFromKeyFrame(paths.value(v, paths.value(0)), SeekTargetMs(v)), 0, 'f', 0);
    out += QStringLiteral("what each seek decoded, from its key frame to its target, KB:%1\n").arg(weights);
    uint64_t fast = 0, catchUp = 0, threads = 0;
    for (int v = 0; v < kViews; ++v) {
        const LxPlayerStats st = stats(v);
        fast += st.fastSeeks;
        catchUp = qMax(catchUp, st.catchUpPictures);
        threads = qMax(threads, st.catchUpThreads);
    }
    out +=
        QStringLiteral("seeks through the frame-threaded catch-up %1 of %2, on at most %3 threads, which held at most "
                       "%4 pictures\n")
            .arg(fast)
            .arg(kViews)
            .arg(threads)
            .arg(catchUp);
    // For the parent to decode the worst seek's pictures again with FFmpeg alone, once nothing else runs.
    out += QStringLiteral("floor %1 %2\n").arg(SeekTargetMs(worstView)).arg(stats(worstView).catchUpThreads);
    // A popup and a dialog of the window, as an operator opens them: neither may bring the OpenGL driver in.
    window->OnViewRightSel(0, window->mapToGlobal(window->rect().center()));
    Pump(200);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    {
        QDialog dialog(window);
        dialog.show();
        Pump(200);
    }
    const QStringList gl = OpenGlDriverMapped();
    out += QStringLiteral("OpenGL driver mapped after the popup and the dialog: %1\n")
               .arg(gl.isEmpty() ? QStringLiteral("no") : gl.join(QLatin1Char(' ')));
    out += QStringLiteral("peak memory %1 MB over the whole process, seeks included; %2 MB before the seeks, %3 MB "
                          "before the views opened (aim < %4 MB)\n")
               .arg(StatusKb("VmHWM:") / 1024.0, 0, 'f', 0)
               .arg(playingPeak / 1024.0, 0, 'f', 0)
               .arg(rssBefore / 1024.0, 0, 'f', 0)
               .arg(height > 720 ? 500 : 300);
    out += QStringLiteral("cpu %1\n").arg(cpu);
    Report(report, out);
    for (int v = 0; v < kViews; ++v)
        window->StopView(v);
    Pump(300);
    delete window;
    return 0;
}

struct Phase {
    int width;
    int height;
    int bitRate;
    QString name;
    QString given; // a clip from the command line, or empty
    // The made clip's family: B-pictures and references (0: P-pictures, one reference).
    int bFrames = 0;
    int references = 0;
};

// Starts a child phase of this program, writing its report to `report`.
std::unique_ptr<QProcess> StartChild(const QStringList& args, const QString& report)
{
    QFile::remove(report);
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->setStandardOutputFile(QProcess::nullDevice());
    child->start(QCoreApplication::applicationFilePath(), args + QStringList{report});
    return child;
}

QStringList FinishChild(QProcess* child, const QString& report, int seconds)
{
    if (!child->waitForFinished((seconds * 2 + 180) * 1000) || child->exitCode() != 0) {
        child->kill();
        child->waitForFinished();
        return {};
    }
    QFile in(report);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
}

void RunPhase(const Phase& p, int seconds, const QString& folder)
{
    const QStringList paths = ClipPaths(folder, p.name);
    if (p.given.isEmpty()) {
        const QString family = p.bFrames > 0
                                   ? QStringLiteral("%1 B-pictures, %2 references").arg(p.bFrames).arg(p.references)
                                   : QStringLiteral("P-pictures, 1 reference");
        printf("\n== 16 views of %s (%dx%d, 25 fps, %.0f Mbit/s, sensor noise, key frame every 2 s, %s)\n",
               qPrintable(p.name), p.width, p.height, p.bitRate / 1e6, qPrintable(family));
        CameraClip clip;
        clip.width = p.width;
        clip.height = p.height;
        clip.bFrames = p.bFrames;
        clip.references = p.references;
        // Long enough that every view still plays when its turn to seek comes.
        clip.seconds = seconds + 8 + kViews * 2;
        clip.bitRate = p.bitRate;
        clip.preset = "veryfast";
        clip.startMs = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch();
        const int r = clip.Write(paths.first().toStdString());
        if (r != 0) {
            printf("cannot write the clip (%d)\n", r);
            return;
        }
        // A skipped 16x16 block costs about one bit; noise on every block costs tens of bits each.
        const double blocks = ((p.width + 15) / 16) * ((p.height + 15) / 16);
        printf("clip: key frames %.1f KB, other pictures %.1f KB = %.0f bits per 16x16 block\n", clip.keyKb,
               clip.otherKb, clip.otherKb * 8192 / blocks);
    } else {
        printf("\n== 16 views of %s\n", qPrintable(p.given));
        QFile::remove(paths.first());
        if (!QFile::copy(p.given, paths.first())) {
            printf("cannot read the clip\n");
            return;
        }
    }
    for (int i = 1; i < kViews; ++i)
        QFile::copy(paths.first(), paths[i]);
    fflush(stdout);

    // The baseline and the player run side by side, so that both meet the same load from the rest of the machine;
    // the player's seeks come after the baseline has finished.
    const QString baseReport = QDir(folder).filePath(QStringLiteral("baseline.txt"));
    const QString playReport = QDir(folder).filePath(QStringLiteral("player.txt"));
    const QStringList common{QString::number(seconds), folder, p.name, QString::number(p.height)};
    auto playing = StartChild(QStringList{QStringLiteral("--play")} + common, playReport);
    auto decoding = StartChild(QStringList{QStringLiteral("--baseline")} + common, baseReport);
    const QStringList base = FinishChild(decoding.get(), baseReport, seconds);
    const QStringList player = FinishChild(playing.get(), playReport, seconds);
    const QStringList baseCpu = base.value(0).split(' ');
    const double baseline = baseCpu.value(1).toDouble();
    printf("FFmpeg alone: %.1f s CPU for %s pictures\n", baseline, qPrintable(baseCpu.value(2)));
    if (player.isEmpty()) {
        printf("the player phase failed\n");
        return;
    }
    double cpu = 0, painted = 0;
    for (const QString& line : player) {
        if (line.startsWith(QLatin1String("cpu "))) {
            cpu = line.mid(4).toDouble();
        } else if (line.startsWith(QLatin1String("floor "))) {
            // Both children have finished: the machine runs nothing else of this benchmark.
            const QStringList f = line.split(' ');
            const double floorMs = SeekFloorMs(paths.first(), f.value(1).toLongLong(), f.value(2).toInt());
            if (floorMs < 0)
                printf("the worst seek's pictures could not be decoded again by FFmpeg alone: no floor\n");
            else
                printf("the worst seek's pictures decoded by FFmpeg alone on %d frame threads, nothing else playing: "
                       "%.0f ms (median of 5)\n",
                       f.value(2).toInt(), floorMs);
        } else {
            printf("%s\n", qPrintable(line));
        }
        if (line.startsWith(QLatin1String("pictures decoded")))
            painted = line.section(QLatin1String("painted "), 1, 1).section(',', 0, 0).toDouble();
    }
    // When the machine cannot keep up the player skips pictures and spends less: compare per picture as well.
    const double basePictures = baseCpu.value(2).toDouble();
    printf("=> CPU ratio %.2f against FFmpeg alone; per picture shown %.2f (aim <= 1.10)\n",
           baseline > 0 ? cpu / baseline : 0.0,
           baseline > 0 && painted > 0 && basePictures > 0 ? (cpu / painted) / (baseline / basePictures) : 0.0);
    fflush(stdout);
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
    const QStringList args = app.arguments();
    // Child phases: --baseline|--play seconds folder name height report
    if (args.size() == 7 && (args[1] == QLatin1String("--baseline") || args[1] == QLatin1String("--play"))) {
        const QStringList paths = ClipPaths(args[3], args[4]);
        if (args[1] == QLatin1String("--baseline"))
            return RunBaseline(paths, args[2].toInt(), args[6]);
        return RunPlayer(paths, args[2].toInt(), args[5].toInt(), args[6]);
    }
    const int seconds = argc > 1 && argv[1][0] != '-' ? qBound(3, atoi(argv[1]), 600) : 30;
    const bool fullHd = !args.contains(QStringLiteral("--no-1080"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    auto option = [&](const char* name) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? QFileInfo(args[at + 1]).absoluteFilePath() : QString();
    };
    const QString clip720 = option("--clip720"), clip1080 = option("--clip1080");
    const int onlyAt = args.indexOf(QLatin1String("--only"));
    const QString only = onlyAt > 0 ? args.value(onlyAt + 1) : QString();
    const std::vector<Phase> phases{
        {1280, 720, 3000000, QStringLiteral("720p"), clip720},
        {1280, 720, 3000000, QStringLiteral("720p_b3r4"), QString(), 3, 4},
        {1920, 1080, 4000000, QStringLiteral("1080p"), clip1080},
        {1920, 1080, 4000000, QStringLiteral("1080p_b3r4"), QString(), 3, 4},
    };
    for (const Phase& p : phases) {
        // A clip named on the command line stands for both families of its size.
        const bool given = !(p.height > 720 ? clip1080 : clip720).isEmpty();
        if ((only.isEmpty() && (p.height <= 720 || fullHd) && !(given && p.bFrames > 0)) || p.name == only)
            RunPhase(p, seconds, dir.path());
    }
    if (!only.isEmpty())
        return 0;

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
