// Plays one 720p25 H.264 clip in N panel views (16 by default) in real time and prints: CPU per view,
// the engine's CPU against decoding the same frames alone, pictures dropped, peak memory, and how long a
// seek to a wall-clock time takes to show its picture.
//
//   bench_playback [views] [seconds]

#include "CLxFileDescList.h"
#include "CameraClip.h"
#include "LxMedia.h"
#include "LxPanel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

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

// User plus system CPU time of the whole process, over all its threads, in seconds. main takes the
// difference of two calls to get the CPU spent between them.
double CpuSeconds()
{
    struct rusage ru {
    };
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Resident memory now, in kB (the process's peak would still hold the encoder that wrote the clip).
long RssKb()
{
    // A line such as "VmRSS:   12345 kB" gives 12345. The result is 0 when the file cannot be read
    // or has no such line.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Decodes every picture of the file once, as the engine's decoder is set up (one thread per decoder): as fast
// as it goes, or paced at the clip's frame rate as playback is (so its caches go cold between pictures alike).
int64_t DecodeAlone(const std::string& path, int pacedFps)
{
    // The clock starts before the file is opened, and picture n is due at start + n / fps; at 25
    // fps the 50th waits until 2 s after start. A decoder that falls behind does not sleep, so it
    // never adds delay to catch up.
    const auto start = std::chrono::steady_clock::now();
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.c_str(), false) != 0)
        return 0;
    int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[vs]->codecpar);
    // One thread per decoder, matching the engine, so the CPU figures compare like with like.
    dec->thread_count = 1;
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t frames = 0;
    while (av_read_frame(fmt, pkt) >= 0) {
        // Packets of other streams are skipped, and one packet can yield no picture or several.
        if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) >= 0)
            while (avcodec_receive_frame(dec, frame) == 0) {
                ++frames;
                if (pacedFps > 0)
                    std::this_thread::sleep_until(start + std::chrono::microseconds(frames * 1000000 / pacedFps));
            }
        av_packet_unref(pkt);
    }
    // An empty packet drains the pictures the decoder still holds. They are counted but not paced.
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, frame) == 0)
        ++frames;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    LxMediaCloseInput(&fmt);
    // Returns the pictures decoded, or 0 when the input does not open; decodeAll ignores the count
    // and only measures CPU.
    return frames;
}

CLxTime TimeOf(int64_t ms)
{
    CLxTime t;
    t.FromEpochMS(ms);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is chosen only when neither a platform nor a display is given, so the benchmark
    // also runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both arguments are clamped. A non-number reads as 0 and becomes the lower bound: 1 view, or
    // 2 seconds.
    const int views = argc > 1 ? qBound(1, atoi(argv[1]), 16) : 16;
    const int seconds = argc > 2 ? qBound(2, atoi(argv[2]), 120) : 10;

    QTemporaryDir dir;
    const std::string clipPath = dir.filePath("bench.mp4").toStdString();
    CameraClip clip;
    clip.width = 1280;
    clip.height = 720;
    clip.fps = 25;
    clip.seconds = seconds;
    clip.bitRate = 3000000;
    clip.preset = "veryfast";
    // A fixed wall-clock start for the clip; the seek targets below are offsets from it.
    clip.startMs = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch();
    printf("writing a %d s 720p25 clip...\n", seconds);
    if (clip.Write(clipPath) != 0) {
        fprintf(stderr, "cannot write the clip\n");
        return 1;
    }

    QWidget window;
    window.resize(1280, 720);
    window.show();
    LXHANDLE panel = nullptr;
    if (LxPanelCreate(&panel, reinterpret_cast<LXHANDLE>(window.winId()), 16, 16, 0) != 0) {
        fprintf(stderr, "cannot create the panel\n");
        return 1;
    }
    LxPanelViewNum(panel, views);
    const std::string uri = "filer://local/type=rec&format=mp4&filename=" + clipPath;
    // The lists stay in this vector until main returns, so each pointer handed to the panel stays
    // valid while its view plays.
    std::vector<std::unique_ptr<CLxFileDescList>> lists;
    // The baseline is taken after the clip is written and before any view opens, so the peak minus
    // this is what playback adds.
    const long rssBefore = RssKb();
    long rssPeak = rssBefore;
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int v = 0; v < views; ++v) {
        lists.push_back(std::make_unique<CLxFileDescList>());
        lists.back()->Add(new CLxFileDesc(uri.c_str()));
        LxPanelViewOpenFile(panel, v, lists.back().get());
        LxPanelSetFilePlayMode(panel, v, LXPLAYMODE_SINGLE);
        LxPanelViewStart(panel, v);
    }
    // The GUI thread only waits for pictures to paint; the state is looked at ten times a second.
    QEventLoop loop;
    QTimer poll;
    // Playback ends when every view reports LXSTATE_END, or 30 s past the clip's length if any
    // view never does.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        rssPeak = qMax(rssPeak, RssKb());
        int ended = 0;
        for (int v = 0; v < views; ++v) {
            unsigned st = 0;
            LxPanelGetState(panel, v, &st);
            ended += (st & LXSTATE_END) != 0;
        }
        if (ended == views || wall.elapsed() > (seconds + 30) * 1000)
            loop.quit();
    });
    poll.start(100);
    loop.exec();
    poll.stop();
    // Events queued at the end get 200 ms more before the CPU and wall time are read.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    const double engineCpu = CpuSeconds() - cpu0;
    const double wallSeconds = wall.elapsed() / 1000.0;

    // The player statistics are summed over all views.
    uint64_t decoded = 0, painted = 0, late = 0, replaced = 0;
    for (int v = 0; v < views; ++v) {
        LXHANDLE player = nullptr;
        LxPanelViewGetPlayer(panel, v, &player);
        LxPlayerStats s;
        LxPlayerGetStats(player, &s);
        decoded += s.decoded;
        painted += s.painted;
        late += s.late;
        replaced += s.replaced;
    }

    // Seek latency on view 0: paused, to ten wall-clock times, until the picture of that time is shown.
    LxPanelViewStop(panel, 0);
    LxPanelViewStart(panel, 0);
    LxPanelPause(panel, 0);
    double worstSeek = 0, sumSeek = 0;
    const int seeks = 10;
    for (int i = 0; i < seeks; ++i) {
        // Offsets spread over the clip and stay in [500, seconds*1000 - 501] ms. With 10 s the
        // modulus is 9000, so i=1 gives 8419 ms and i=2 gives 15838 mod 9000 + 500 = 7338 ms.
        const int64_t target = clip.startMs + 500 + (int64_t(i) * 7919) % ((seconds - 1) * 1000);
        QElapsedTimer t;
        t.start();
        LxPanelSeekTime(panel, 0, TimeOf(target), 1);
        for (;;) {
            app.processEvents(QEventLoop::AllEvents, 1);
            CLxTime at;
            // A picture within 40 ms of the target, one frame at 25 fps, counts as arrived. After
            // 5 s the loop gives up, and the time so far is recorded as that seek's latency.
            if (LxPanelGetPlaybackTime(panel, 0, at, 1) == 0 && qAbs(at.ToEpochMS() - target) <= 40)
                break;
            if (t.elapsed() > 5000)
                break;
            QThread::usleep(500);
        }
        const double ms = t.nsecsElapsed() / 1e6;
        worstSeek = qMax(worstSeek, ms);
        sumSeek += ms;
    }
    // The panel is deleted before the decode-only runs, so its threads do not compete for CPU with
    // them.
    LxPanelDelete(panel);

    // One DecodeAlone per view, run at once on its own thread. The result is the process CPU they
    // spent together.
    auto decodeAll = [&](int pacedFps) {
        const double before = CpuSeconds();
        std::vector<std::thread> decoders;
        for (int v = 0; v < views; ++v)
            decoders.emplace_back([&] { DecodeAlone(clipPath, pacedFps); });
        for (auto& t : decoders)
            t.join();
        return CpuSeconds() - before;
    };
    const double decodeCpu = decodeAll(clip.fps);
    const double batchCpu = decodeAll(0);

    printf("views                         %d x 1280x720 @ 25 fps, %d s\n", views, seconds);
    printf("wall time                     %.2f s\n", wallSeconds);
    // The percentage divides by wall time and by views: 8 s of CPU over 10 s with 16 views gives 5
    // %.
    printf("engine CPU (decode + draw)    %.2f s, %.1f %% of one core per view\n", engineCpu,
           100.0 * engineCpu / wallSeconds / views);
    printf("decoding the same alone       %.2f s at 25 fps, %.2f s as fast as it goes\n", decodeCpu, batchCpu);
    // Above 1 means the engine spends more CPU than decoding the same frames alone, paced or
    // unpaced.
    printf("engine / decode alone         %.2f (target <= 1.30; %.2f against the unpaced decode)\n",
           engineCpu / decodeCpu, engineCpu / batchCpu);
    printf("pictures decoded / painted    %llu / %llu\n", (unsigned long long)decoded, (unsigned long long)painted);
    printf("shown late / replaced unseen  %llu / %llu\n", (unsigned long long)late, (unsigned long long)replaced);
    printf("peak memory while playing     %.1f MB (%.1f MB above the start, %.1f MB per view)\n", rssPeak / 1024.0,
           (rssPeak - rssBefore) / 1024.0, (rssPeak - rssBefore) / 1024.0 / views);
    printf("seek to a wall-clock time     %.1f ms on average, %.1f ms at worst (target < 300)\n", sumSeek / seeks,
           worstSeek);
    return 0;
}
