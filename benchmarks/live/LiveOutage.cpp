#include "LiveOutage.h"

#include "LiveBenchSupport.h"
#include "LxCoreDefs.h"
#include "LxPlayer.h"
#include "LxPlayerView.h"
#include "RtspTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// Past any wait of the shipped policy and a 2 s group of pictures: a view not back by then is told as such.
constexpr int kGiveUpMs = 30000;

// The camera process (bench_live --camera) and the RTSP server it feeds, on a given loopback port.
class Camera
{
public:
    bool Start(const QString& self, int port)
    {
        // The pipe has to be set before either process starts, so the camera's access units reach
        // the server from the first byte.
        m_process.setStandardOutputProcess(&m_server.Process());
        if (!m_server.Start(QStringLiteral(NELTA_RTSP_SERVER), {QStringLiteral("-"), QString::number(port)}))
            return false;
        m_process.start(self, {QStringLiteral("--camera")});
        // A server that came up on another port would not be where the views look, so that counts
        // as a failure.
        return m_process.waitForStarted(5000) && m_server.Port() == port;
    }
    // The camera goes, and with its pictures the server.
    ~Camera()
    {
        // The camera stops first, then the server it was feeding.
        StopChild(m_process);
        m_server.Stop();
    }

private:
    QProcess m_process;
    RtspTestServer m_server;
};

uint64_t Decoded(LXHANDLE player)
{
    LxPlayerStats stats;
    // A failed stats call reads as 0 decoded, so it never counts as a view coming back.
    return LxPlayerGetStats(player, &stats) == 0 ? stats.decoded : 0;
}

// Each view's time from now until it decodes a new picture of the camera; -1 for one not back in kGiveUpMs.
std::vector<qint64> TimesBack(const std::vector<LXHANDLE>& players)
{
    // The counts taken before the wait are the baseline, so only pictures decoded after this call
    // count.
    std::vector<uint64_t> before;
    for (LXHANDLE p : players)
        before.push_back(Decoded(p));
    std::vector<qint64> back(players.size(), -1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kGiveUpMs && std::count(back.begin(), back.end(), -1) > 0) {
        for (size_t i = 0; i < players.size(); ++i)
            if (back[i] < 0 && Decoded(players[i]) > before[i])
                back[i] = clock.elapsed();
        // Qt events keep running for at most 5 ms per pass while the views are polled.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return back;
}

// The vector is taken by value because the -1 entries are erased and the rest sorted. The median
// is back[size / 2], so for 10, 20, 30 and 40 ms it is 30.
void Report(const char* what, int views, std::vector<qint64> back)
{
    const long missing = std::count(back.begin(), back.end(), -1);
    back.erase(std::remove(back.begin(), back.end(), -1), back.end());
    std::sort(back.begin(), back.end());
    if (back.empty()) {
        printf("%s, %d view%s: no view back within %d ms (load average %s)\n", what, views, views > 1 ? "s" : "",
               kGiveUpMs, qPrintable(LoadAverage()));
        return;
    }
    printf(
        "%s, %d view%s: picture back %lld ms after the camera (median), %lld ms (last view)%s; load average %s\n", what,
        views, views > 1 ? "s" : "", static_cast<long long>(back[back.size() / 2]), static_cast<long long>(back.back()),
        missing > 0 ? qPrintable(QStringLiteral(", %1 views not back").arg(missing)) : "", qPrintable(LoadAverage()));
    fflush(stdout);
}

int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe closes it when it returns, and 0 means
    // listen failed.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

std::vector<LXHANDLE> OpenViews(int count, int port)
{
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/live";
    std::vector<LXHANDLE> players;
    for (int i = 0; i < count; ++i) {
        LXHANDLE p = nullptr;
        // The loop stops at the first player that cannot be created, so fewer than `count` views
        // may come back.
        if (LxPlayerCreate(&p, nullptr, nullptr) != 0)
            break;
        LxPlayerOpenUrl(p, url.c_str());
        LxPlayerStart(p);
        players.push_back(p);
    }
    return players;
}

void CloseViews(const std::vector<LXHANDLE>& players)
{
    for (LXHANDLE p : players)
        LxPlayerDelete(p);
}

// The camera comes up lateMs after its views opened.
bool LateCamera(const QString& self, int views, int lateMs)
{
    const int port = FreePort();
    // The views open to a port with nothing listening yet, so this measures how they find a camera
    // that appears later.
    const std::vector<LXHANDLE> players = OpenViews(views, port);
    Pump(lateMs);
    Camera camera;
    if (!camera.Start(self, port))
        return false;
    Report(qPrintable(QStringLiteral("camera up %1 s after its views opened").arg(lateMs / 1000)), views,
           TimesBack(players));
    CloseViews(players);
    return true;
}

// The camera plays, goes for outageMs, and comes back on the same port.
bool Outage(const QString& self, int views, int outageMs)
{
    const int port = FreePort();
    auto camera = std::make_unique<Camera>();
    if (!camera->Start(self, port))
        return false;
    const std::vector<LXHANDLE> players = OpenViews(views, port);
    const std::vector<qint64> first = TimesBack(players);
    // This first wait only makes sure the views play before the outage; its times are not
    // reported.
    if (std::count(first.begin(), first.end(), -1) > 0)
        printf("not every view played before the outage\n");
    Pump(2000);
    // Resetting runs ~Camera, which stops both the camera and its server.
    camera.reset();
    Pump(outageMs);
    camera = std::make_unique<Camera>();
    if (!camera->Start(self, port))
        return false;
    Report(qPrintable(QStringLiteral("back after a %1 s outage").arg(outageMs / 1000)), views, TimesBack(players));
    CloseViews(players);
    return true;
}

} // namespace

int RunOutages(const QString& self, int views)
{
    QStandardPaths::setTestModeEnabled(true);
    printf("\n== outages: the camera (720p25, a key frame every 2 s) gone and back on loopback; a view is back at its "
           "first picture decoded\n");
    for (int count : {1, 16}) {
        if (views != 0 && views != count)
            continue;
        // The three runs go in this order, and the first that cannot start its camera stops the
        // rest. A `views` value other than 0, 1 or 16 runs nothing and returns 0.
        if (!Outage(self, count, 5000) || !Outage(self, count, 60000) || !LateCamera(self, count, 20000)) {
            printf("the camera or its RTSP server did not start\n");
            return 1;
        }
    }
    return 0;
}
