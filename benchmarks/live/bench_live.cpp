// Live view from capture to screen. A camera process of its own takes 720p25 pictures of a panning scene under
// sensor noise, writes the wall-clock time of each into the picture as a row of cells, and encodes them with x264,
// then with x265, as cameras do for live view (no B-pictures, a key frame every 2 s, 3 Mbit/s; a picture it cannot
// encode in time it leaves out, says so, and does not count as taken); GStreamer's RTSP server
// (the tests' rtsp_server.py) serves them on loopback, and the player's own views (1, then 16 in a 1280x720 window)
// play the stream. Each painted picture's cells are read back from the window's backing store as the view paints
// them, which gives: capture-to-screen median and p95, the spacing of consecutive pictures and of consecutive
// paints (share within 8 ms of the 40 ms period), the pictures shown of those taken, those the decoder concealed a
// loss in and those whose cells do not read, the longest gap between painted pictures, and, after the camera stalls
// for 3 s, how soon the views are back. Then the same with 20 ms +- 10 ms of network jitter and 0.5 % loss: netem on
// loopback inside a network namespace the benchmark makes (unshare -rn), or, where the kernel has no netem, GStreamer's
// network simulator on the server's RTP packets. Beside the figures, two floors measured in the same run: the camera's
// own encoding time, part of every latency, and the same stream read by the player's live input and decoded by FFmpeg
// alone as soon as each picture is whole, with no jitter buffer and no painting.
//
//   bench_live [seconds per run, default 60] [--only loopback|jitter|gap|outage] [--views 1|16]
//              [--codec h264|h265] [--drift MINUTES]
//
// --drift adds a run of that many minutes per view count that compares the median of its first and last minute.
// "gap" measures instead the memory the views' packet assemblers hold when a packet is lost and 65 000-byte packets
// of a picture that never ends follow it. "outage" measures how soon the views show the camera again after outages
// (LiveOutage.h).

#include "LiveBenchSupport.h"
#include "LiveCamera.h"
#include "LiveInput.h"
#include "LiveOutage.h"
#include "LxCoreDefs.h"
#include "LxPlayer.h"
#include "LxPlayerView.h"
#include "RtspTestServer.h"
#include "SteadyClock.h"

#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 25;
constexpr int kKeyInterval = 50;
constexpr int kBitRate = 3000000;
constexpr int64_t kPeriodUs = 1000000 / kFps;
constexpr int kStallMs = 3000;
constexpr int64_t kWarmUpUs = 5000000;

using lxlive::SteadyUs;

size_t ResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return size_t(QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 1, 1).toULongLong()) *
           size_t(sysconf(_SC_PAGESIZE));
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    const size_t at = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(at), v.end());
    return v[at];
}

// Camera process: pictures every 40 ms to standard output, each the steady clock's nanoseconds when it was taken
// (8 bytes), its length (4 bytes, both big-endian) and one access unit; "stall <ms>" on standard input stops
// taking pictures that long. Numbers go by time, so a stall leaves a gap.
int RunCamera(const char* encoder)
{
    signal(SIGPIPE, SIG_IGN);
    LiveCamera camera;
    if (camera.Open(kWidth, kHeight, kFps, kKeyInterval, kBitRate, encoder) != 0) {
        fprintf(stderr, "ERROR no %s encoder in FFmpeg\n", encoder);
        return 1;
    }
    std::atomic<int64_t> stallUntil{0};
    std::atomic<bool> quit{false};
    std::thread commands([&] {
        std::string line;
        while (std::getline(std::cin, line))
            if (line.rfind("stall ", 0) == 0)
                stallUntil = SteadyUs() + std::stoll(line.substr(6)) * 1000;
        quit = true;
    });
    commands.detach();
    std::vector<double> encodeMs;
    std::string picture;
    bool stalled = false;
    const int64_t start = SteadyUs();
    for (uint32_t n = 0; !quit; ++n) {
        std::this_thread::sleep_for(std::chrono::microseconds(start + n * kPeriodUs - SteadyUs()));
        // A camera that cannot encode in time leaves pictures out, as cameras do, rather than fall behind its clock.
        const uint32_t due = uint32_t((SteadyUs() - start) / kPeriodUs);
        if (due > n) {
            if (SteadyUs() >= stallUntil) {
                fprintf(stderr, "SKIPPED %u %u\n", n, due - n);
                fflush(stderr);
            }
            n = due;
        }
        if (SteadyUs() < stallUntil) {
            stalled = true;
            continue;
        }
        if (stalled) {
            fprintf(stderr, "RESUMED %u\n", n);
            fflush(stderr);
            stalled = false;
        }
        const int64_t t0 = SteadyUs();
        if (camera.Take(n, &picture) != 0)
            return 1;
        encodeMs.push_back((SteadyUs() - t0) / 1000.0);
        const uint64_t taken = uint64_t(t0) * 1000;
        const uint32_t size = uint32_t(picture.size());
        unsigned char head[12];
        for (int i = 0; i < 8; ++i)
            head[i] = uint8_t(taken >> (56 - 8 * i));
        for (int i = 0; i < 4; ++i)
            head[8 + i] = uint8_t(size >> (24 - 8 * i));
        if (fwrite(head, 1, 12, stdout) != 12 || fwrite(picture.data(), 1, size, stdout) != size || fflush(stdout))
            break;
        if (encodeMs.size() % 250 == 0) {
            fprintf(stderr, "ENCODE %.2f\n", Percentile(encodeMs, 0.5));
            fflush(stderr);
        }
    }
    return 0;
}

struct Sample {
    int64_t paintedUs;
    double latencyMs;
    uint32_t number;
    // When it was taken, on the camera's wall clock in 0.1 ms.
    uint32_t ticks = 0;
};

struct FloorResult {
    std::vector<Sample> ages;
    lxlive::RtpAssembler::Stats counts;
};

// The floor: the stream read by the live input and decoded by FFmpeg on a thread of its own, each picture's age
// read from its luma as soon as it is decoded.
class DecodeFloor
{
public:
    explicit DecodeFloor(const std::string& url) : m_thread([this, url] { Run(url); }) {}
    ~DecodeFloor()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Ages in ms past the first seconds, each with when it was decoded, and what the input counted.
    FloorResult Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

private:
    void Run(const std::string& url)
    {
        lxlive::LiveInput in;
        in.SetInterrupt(&m_stop);
        if (in.Open(url) != 0)
            return;
        AVCodecContext* c = avcodec_alloc_context3(avcodec_find_decoder(in.Parameters()->codec_id));
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        if (c && packet && frame && avcodec_parameters_to_context(c, in.Parameters()) >= 0 &&
            avcodec_open2(c, c->codec, nullptr) >= 0) {
            const int64_t from = SteadyUs() + kWarmUpUs;
            while (!m_stop && in.Read(packet) == 0) {
                avcodec_send_packet(c, packet);
                av_packet_unref(packet);
                while (avcodec_receive_frame(c, frame) == 0) {
                    const uint32_t wall = uint32_t(LiveCamera::WallTicks());
                    uint32_t number = 0, ticks = 0;
                    if (SteadyUs() > from && LiveCamera::Read(frame, &number, &ticks)) {
                        const int32_t age = int32_t(wall - ticks);
                        if (age >= 0 && age < 100000)
                            m_result.ages.push_back({SteadyUs(), age / 10.0, number});
                    }
                    av_frame_unref(frame);
                }
            }
        }
        m_result.counts = in.Counts();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&c);
    }

    std::atomic<bool> m_stop{false};
    FloorResult m_result;
    std::thread m_thread;
};

struct View {
    QWidget* host = nullptr;
    LXHANDLE player = nullptr;
    // Every picture painted, and those whose cells read as a picture newer than the last read.
    std::vector<int64_t> paints;
    std::vector<Sample> samples;
    // Painted with cells that do not read, or that read as an older picture's (a concealed loss).
    int unreadable = 0;
};

// On the GUI thread, right after the view painted a picture: its cells, read from what was painted.
int OnDrawn(void* context, unsigned code, void*, void*, void*)
{
    auto* view = static_cast<View*>(context);
    if (code != LXEVENT_FRAME_DRAWN)
        return 0;
    const int64_t now = SteadyUs();
    const uint32_t wall = uint32_t(LiveCamera::WallTicks());
    view->paints.push_back(now);
    auto* surface = view->host->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget* top = view->host->window();
    QPaintDevice* device = top->backingStore() ? top->backingStore()->paintDevice() : nullptr;
    if (!surface || !device || device->devType() != QInternal::Image)
        return 0;
    const QImage& store = *static_cast<QImage*>(device);
    const QRect rect(surface->mapTo(top, QPoint(0, 0)), surface->size());
    uint32_t number = 0, ticks = 0;
    bool read = false;
    if (store.depth() == 32) {
        read = LiveCamera::Read(store, rect, &number, &ticks);
    } else {
        const QImage part = store.copy(rect).convertToFormat(QImage::Format_RGB32);
        read = LiveCamera::Read(part, part.rect(), &number, &ticks);
    }
    const int32_t age = int32_t(wall - ticks);
    // A picture the decoder concealed a loss in can carry cells of two pictures that read as a number far ahead,
    // after which every true number would seem to go back: a number is taken only as far ahead as the camera's
    // schedule came between the two capture times its cells spell (a camera that falls behind, or stalls, skips
    // numbers to keep to it), with room for cells of a time that read a little off.
    const auto aheadOf = [&](const Sample& last) {
        return int64_t(number) - int64_t(last.number) > int64_t(int32_t(ticks - last.ticks)) * 100 / kPeriodUs + 10;
    };
    if (!read || age < 0 || age > 100000 ||
        (!view->samples.empty() && (number <= view->samples.back().number || aheadOf(view->samples.back())))) {
        view->unreadable++;
        return 0;
    }
    view->samples.push_back({now, age / 10.0, number, ticks});
    return 0;
}

// Sets up 20 ms +- 10 ms and 0.5 % loss on this namespace's loopback; false where the kernel has no netem.
bool Netem()
{
    if (QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"}) != 0)
        return false;
    return QProcess::execute(QStringLiteral("tc"), {"qdisc", "add", "dev", "lo", "root", "netem", "delay", "20ms",
                                                    "10ms", "loss", "0.5%"}) == 0;
}

void Report(const std::vector<View>& views, int64_t runStartUs, int64_t stallAtUs, uint32_t resumed, double encodeMs,
            const std::vector<uint32_t>& skipped, const FloorResult& floor, const LxPlayerStats& totals, int seconds)
{
    std::vector<double> latencies, spacing, paintSpacing;
    uint64_t taken = 0, painted = 0;
    double gapMs = 0;
    int unreadable = 0, longGaps = 0;
    // The first and the last minute, of the views and of the floor.
    std::vector<double> early, late, floorAll, floorEarly, floorLate;
    auto minute = [&](int64_t atUs, double ms, std::vector<double>* first, std::vector<double>* last) {
        if (atUs - runStartUs < 60000000 + kWarmUpUs)
            first->push_back(ms);
        if (atUs - runStartUs > int64_t(seconds) * 1000000 - 60000000)
            last->push_back(ms);
    };
    for (const Sample& s : floor.ages) {
        floorAll.push_back(s.latencyMs);
        minute(s.paintedUs, s.latencyMs, &floorEarly, &floorLate);
    }
    for (const View& v : views) {
        unreadable += v.unreadable;
        if (v.samples.empty())
            continue;
        const int64_t from = v.samples.front().paintedUs + kWarmUpUs;
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        // The camera's stall is no gap of the view: from the stall to the first picture after it.
        int64_t resumedUs = stallAtUs;
        for (const Sample& s : v.samples) {
            if (resumed && s.number >= resumed && resumedUs == stallAtUs)
                resumedUs = s.paintedUs;
            if (s.paintedUs < from)
                continue;
            first = first ? first : &s;
            latencies.push_back(s.latencyMs);
            minute(s.paintedUs, s.latencyMs, &early, &late);
            if (last && s.number == last->number + 1)
                spacing.push_back((s.paintedUs - last->paintedUs) / 1000.0);
            last = &s;
        }
        if (!first)
            continue;
        taken += last->number - first->number + 1;
        if (resumed && first->number < resumed && last->number >= resumed)
            taken -= std::min<uint64_t>(taken, uint64_t(kStallMs / (kPeriodUs / 1000)));
        // Those the camera left out.
        taken -= std::min<uint64_t>(taken, uint64_t(std::count_if(skipped.begin(), skipped.end(), [&](uint32_t n) {
                                        return n >= first->number && n <= last->number;
                                    })));
        // Every picture painted, its cells readable or not.
        for (size_t i = 0; i < v.paints.size(); ++i) {
            const int64_t at = v.paints[i];
            if (at < first->paintedUs || at > last->paintedUs)
                continue;
            ++painted;
            if (i == 0 || v.paints[i - 1] < first->paintedUs ||
                (stallAtUs > 0 && at > stallAtUs && v.paints[i - 1] < resumedUs))
                continue;
            const double ms = (at - v.paints[i - 1]) / 1000.0;
            paintSpacing.push_back(ms);
            gapMs = std::max(gapMs, ms);
            longGaps += ms > 3 * kPeriodUs / 1000;
        }
    }
    auto even = [](const std::vector<double>& v) {
        const auto near = std::count_if(v.begin(), v.end(), [](double s) { return std::abs(s - 40) <= 8; });
        return v.empty() ? 0 : 100.0 * double(near) / double(v.size());
    };
    const double p95 = Percentile(latencies, 0.95);
    printf("capture to screen: median %.1f ms, p95 %.1f ms (aims < 50 and < 70 on loopback, median < 100 with "
           "jitter); %zu pictures read\n",
           Percentile(latencies, 0.5), p95, latencies.size());
    printf("floors in this run: encoding at the camera, median %.1f ms; the stream decoded by FFmpeg alone as soon "
           "as each picture is whole, median %.1f ms, p95 %.1f ms\n",
           encodeMs, Percentile(floorAll, 0.5), Percentile(floorAll, 0.95));
    printf("spacing: %.1f %% of consecutive pictures and %.1f %% of consecutive paints within 40 +- 8 ms (aim >= 95 "
           "%%)\n",
           even(spacing), even(paintSpacing));
    printf("pictures shown: %llu of %llu taken (%.2f %%); %llu damaged by a loss and concealed by the decoder, %d "
           "painted with cells that do not read\n",
           static_cast<unsigned long long>(painted), static_cast<unsigned long long>(taken),
           taken ? 100.0 * double(std::min(painted, taken)) / double(taken) : 0.0,
           static_cast<unsigned long long>(totals.damaged), unreadable);
    if (!skipped.empty())
        printf("the camera left out %zu pictures it could not encode in time\n", skipped.size());
    printf("longest gap between painted pictures %.0f ms, %d gaps over 3 picture periods (a key frame every %d "
           "ms); the floor's input: %llu packets lost, %llu pictures damaged, %llu left out\n",
           gapMs, longGaps, kKeyInterval * 1000 / kFps, static_cast<unsigned long long>(floor.counts.lost),
           static_cast<unsigned long long>(floor.counts.damaged),
           static_cast<unsigned long long>(floor.counts.skipped));
    if (stallAtUs > 0) {
        if (!resumed) {
            printf("after a %d ms stall: the camera did not say when it resumed\n", kStallMs);
        } else {
            // Per view: the first picture after the stall, and how many pictures until one is within the steady p95.
            double worstFirst = 0;
            int worstBack = 0;
            for (const View& v : views) {
                int back = 0;
                bool firstSeen = false;
                for (const Sample& s : v.samples) {
                    if (s.number < resumed)
                        continue;
                    ++back;
                    if (!firstSeen)
                        worstFirst = std::max(worstFirst, s.latencyMs);
                    firstSeen = true;
                    if (s.latencyMs <= p95)
                        break;
                }
                worstBack = std::max(worstBack, back);
            }
            printf("after a %d ms stall of the camera: first picture %.1f ms after its capture (worst view), back "
                   "within the p95 by picture %d (aim 1)\n",
                   kStallMs, worstFirst, worstBack);
        }
    }
    if (!early.empty() && !late.empty() && seconds >= 150)
        printf("drift: median of the first minute %.1f ms, of the last minute %.1f ms (the floor's: %.1f and %.1f "
               "ms)\n",
               Percentile(early, 0.5), Percentile(late, 0.5), Percentile(floorEarly, 0.5), Percentile(floorLate, 0.5));
}

// Viewer process: the camera, the server and `count` views for `seconds`; prints the figures.
int RunViews(int count, int seconds, bool jitter, bool stall, bool h265, const QString& self)
{
    QStandardPaths::setTestModeEnabled(true);
    QStringList serverArgs{QStringLiteral("-")};
    if (h265)
        serverArgs << QStringLiteral("--h265");
    if (jitter) {
        if (Netem()) {
            printf("network: netem on loopback in a namespace of its own, 20 ms +- 10 ms, 0.5 %% loss\n");
        } else {
            printf("network: this kernel has no netem; GStreamer's network simulator delays the RTP packets 10 to "
                   "30 ms (uniform, reordering) and drops 0.5 %%\n");
            serverArgs << "--jitter"
                       << "10"
                       << "30"
                       << "--loss"
                       << "0.5";
        }
    }
    QProcess camera;
    RtspTestServer server;
    camera.setStandardOutputProcess(&server.Process());
    if (!server.Start(QStringLiteral(NELTA_RTSP_SERVER), serverArgs)) {
        printf("the RTSP server did not start\n");
        return 1;
    }
    camera.start(self, {QStringLiteral("--camera"), h265 ? QStringLiteral("libx265") : QStringLiteral("libx264")});
    if (!camera.waitForStarted(5000))
        return 1;
    const int port = server.Port();
    double encodeMs = -1;
    // The numbers of the pictures the camera left out.
    std::vector<uint32_t> skipped;
    uint32_t resumed = 0;
    QObject::connect(&camera, &QProcess::readyReadStandardError, [&] {
        while (camera.canReadLine()) {
            const QByteArray line = camera.readLine().trimmed();
            if (line.startsWith("ENCODE "))
                encodeMs = line.mid(7).toDouble();
            else if (line.startsWith("SKIPPED ")) {
                const QList<QByteArray> parts = line.split(' ');
                for (uint32_t i = 0; i < parts.value(2).toUInt(); ++i)
                    skipped.push_back(parts.value(1).toUInt() + i);
            } else if (line.startsWith("RESUMED "))
                resumed = line.mid(8).toUInt();
            else
                printf("camera: %s\n", line.constData());
        }
    });
    camera.setReadChannel(QProcess::StandardError);

    QWidget window;
    window.resize(kWidth, kHeight);
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int side = count > 1 ? 4 : 1;
    std::vector<View> views;
    views.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        views[size_t(i)].host = new QWidget(&window);
        grid->addWidget(views[size_t(i)].host, i / side, i % side);
    }
    window.show();
    Pump(300);
    LXHANDLE task = nullptr;
    LxPlayerTaskCreate(&task, 1);
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/live";
    for (View& v : views) {
        if (LxPlayerCreateOnWidget(&v.player, v.host, task) != 0 || LxPlayerOpenUrl(v.player, url.c_str()) != 0)
            return 1;
        LxPlayerAttachDraw(v.player, &v, &OnDrawn);
        LxPlayerStart(v.player);
    }
    DecodeFloor floor(url);
    const int64_t runStart = SteadyUs();
    int64_t stallAt = 0;
    if (stall) {
        Pump(seconds * 500);
        stallAt = SteadyUs();
        camera.write(QByteArray("stall ") + QByteArray::number(kStallMs) + "\n");
        Pump(seconds * 500);
    } else {
        Pump(seconds * 1000);
    }
    const FloorResult floorResult = floor.Stop();
    LxPlayerStats totals;
    for (View& v : views) {
        LxPlayerStats st;
        if (LxPlayerGetStats(v.player, &st) == 0) {
            totals.decoded += st.decoded;
            totals.damaged += st.damaged;
            totals.painted += st.painted;
            totals.replaced += st.replaced;
        }
        LxPlayerDetachDraw(v.player, &v, &OnDrawn);
        LxPlayerStop(v.player);
        LxPlayerClose(v.player);
    }
    LxPlayerTaskDelete(task);
    camera.closeWriteChannel();
    camera.waitForFinished(5000);
    server.Stop();
    Report(views, runStart, stallAt, resumed, encodeMs, skipped, floorResult, totals, seconds);
    printf("pictures decoded %llu, painted %llu, replaced before the view painted them %llu\n",
           static_cast<unsigned long long>(totals.decoded), static_cast<unsigned long long>(totals.painted),
           static_cast<unsigned long long>(totals.replaced));
    return 0;
}

} // namespace

// The memory the assemblers of `count` views hold while a lost packet is followed by 65 000-byte packets of a picture
// that never ends: what a server that sends such packets costs the player.
void RunGap(int count)
{
    const size_t rssBefore = ResidentBytes();
    std::vector<lxlive::RtpAssembler> views(size_t(count), lxlive::RtpAssembler(96));
    std::vector<uint8_t> packet(12 + 65000, 0x22);
    packet[0] = 0x80;
    packet[1] = 96;
    packet[12] = 0x41;
    size_t held = 0, most = 0;
    for (int i = 0; i < 6000; ++i) {
        // Number 1 is the one lost.
        const int seq = i == 0 ? 0 : i + 1;
        packet[2] = uint8_t(seq >> 8);
        packet[3] = uint8_t(seq);
        held = 0;
        for (lxlive::RtpAssembler& a : views) {
            a.Push(packet.data(), packet.size(), 0);
            held += a.HeldBytes();
        }
        most = std::max(most, held);
    }
    const size_t rssAfter = ResidentBytes();
    printf("%d view%s, 65 000-byte packets behind a gap, no picture end: held at most %.1f MiB (bound %.0f MiB a "
           "view); resident memory grew by %.1f MiB\n",
           count, count > 1 ? "s" : "", most / 1048576.0, lxlive::RtpAssembler::kMaxHeldBytes / 1048576.0,
           (double(rssAfter) - double(rssBefore)) / 1048576.0);
}

int main(int argc, char** argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--camera")
        return RunCamera(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString self = QCoreApplication::applicationFilePath();
    // Child: --views COUNT SECONDS loopback|jitter stall|steady h264|h265
    if (args.size() == 7 && args[1] == QLatin1String("--views"))
        return RunViews(args[2].toInt(), args[3].toInt(), args[4] == QLatin1String("jitter"),
                        args[5] == QLatin1String("stall"), args[6] == QLatin1String("h265"), self);
    const int seconds = argc > 1 && argv[1][0] != '-' ? std::max(20, atoi(argv[1])) : 60;
    auto value = [&](const char* name) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 ? args.value(at + 1) : QString();
    };
    const QString only = value("--only");
    const QString viewsOnly = value("--views");
    const QString codecOnly = value("--codec");
    const int driftMinutes = value("--drift").toInt();
    if (only == QLatin1String("gap")) {
        printf("load average %s (a shared machine)\n", qPrintable(LoadAverage()));
        for (int views : {1, 16})
            if (viewsOnly.isEmpty() || viewsOnly.toInt() == views)
                RunGap(views);
        return 0;
    }
    if (only == QLatin1String("outage"))
        return RunOutages(self, viewsOnly.toInt());
    struct Run {
        QString codec;
        QString network;
        int views;
        int seconds;
        bool stall;
    };
    std::vector<Run> runs;
    for (const QString& codec : {QStringLiteral("h264"), QStringLiteral("h265")}) {
        if (!codecOnly.isEmpty() && codecOnly != codec)
            continue;
        for (const QString& network : {QStringLiteral("loopback"), QStringLiteral("jitter")})
            for (int views : {1, 16})
                if ((only.isEmpty() || only == network) && (viewsOnly.isEmpty() || viewsOnly.toInt() == views))
                    runs.push_back({codec, network, views, seconds, network == QLatin1String("loopback")});
        if (driftMinutes > 0)
            for (int views : {1, 16})
                if (viewsOnly.isEmpty() || viewsOnly.toInt() == views)
                    runs.push_back({codec, QStringLiteral("loopback"), views, driftMinutes * 60, false});
    }
    for (const Run& r : runs) {
        printf("\n== %s, %s, %d view%s, %d s (load average %s)\n", r.codec == QLatin1String("h265") ? "H.265" : "H.264",
               qPrintable(r.network), r.views, r.views > 1 ? "s" : "", r.seconds, qPrintable(LoadAverage()));
        fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        const QStringList childArgs{QStringLiteral("--views"),
                                    QString::number(r.views),
                                    QString::number(r.seconds),
                                    r.network,
                                    r.stall ? QStringLiteral("stall") : QStringLiteral("steady"),
                                    r.codec};
        // The impaired network is made in a namespace of its own, so nothing else on this machine meets it.
        if (r.network == QLatin1String("jitter") &&
            !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            child.start(QStringLiteral("unshare"), QStringList{QStringLiteral("-rn"), self} + childArgs);
        else
            child.start(self, childArgs);
        child.waitForFinished(-1);
        printf("(load average after %s)\n", qPrintable(LoadAverage()));
    }
    return 0;
}
