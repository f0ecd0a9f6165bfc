#include "LiveDecoder.h"
#include "LxPlayer.h"
#include "LxPlayerView.h"
#include "RtspTestServer.h"
#include "TestClip.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <map>

using lxlive::LiveInput;

// A live stream whose packets are lost on the way (GStreamer's RTSP server on loopback leaves out the ones named,
// from its 30th picture on): every picture that came in part is still decoded and shown, the decoder concealing
// what is missing, up to the next key frame and past it; none is held back waiting for a key frame.
class LiveLossTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;
    QString m_clip265;

    static std::string Url(int port) { return "rtsp://127.0.0.1:" + std::to_string(port) + "/live"; }
    bool StartServer(RtspTestServer* server, const QString& drop, bool h265 = false)
    {
        // Small packets, so that every picture of the small clip comes in several fragments.
        QStringList args{h265 ? m_clip265 : m_clip, "--mtu", "300", "--drop", drop};
        if (h265)
            args << "--h265"
                 << "--aggregate";
        return server->Start(QStringLiteral(NELTA_RTSP_SERVER), args);
    }

private slots:
    void initTestCase();
    void decodesEveryPictureThatCame_data();
    void decodesEveryPictureThatCame();
    void paintsThePicturesPastALoss();
};

void LiveLossTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_clip = m_dir.filePath(QStringLiteral("live.mp4"));
    // Camera-like: moving detail, CABAC, a key frame a second (pictures 0, 25, 50, ...).
    TestClip clip;
    clip.seconds = 4;
    clip.detail = true;
    clip.preset = "veryfast";
    QCOMPARE(clip.Write(m_clip.toStdString()), 0);
    m_clip265 = m_dir.filePath(QStringLiteral("live265.mp4"));
    clip.encoder = "libx265";
    clip.preset = "ultrafast";
    QCOMPARE(clip.Write(m_clip265.toStdString()), 0);
}

void LiveLossTest::decodesEveryPictureThatCame_data()
{
    QTest::addColumn<bool>("h265");
    QTest::addColumn<QString>("drop");
    // Pictures of which nothing decodable came: a slice in one unit whose first fragment is lost has no header.
    QTest::addColumn<int>("missing");
    // Whether the decoder conceals part of a picture; lost parameter sets are those it already holds.
    QTest::addColumn<bool>("concealed");
    QTest::newRow("a middle fragment of a P picture") << false << "p-middle" << 0 << true;
    QTest::newRow("the first fragment of a P picture") << false << "p-first" << 1 << false;
    QTest::newRow("a whole P picture") << false << "p-whole" << 1 << false;
    QTest::newRow("a middle fragment of a key frame") << false << "key-middle" << 0 << true;
    QTest::newRow("the parameter sets before a key frame") << false << "key-sets" << 0 << false;
    QTest::newRow("H.265: a middle fragment of a P picture") << true << "p-middle" << 0 << true;
    QTest::newRow("H.265: the first fragment of a P picture") << true << "p-first" << 1 << false;
    // Of H.265, the column says whether a picture went to the decoder marked damaged (the one after a hole, the key
    // frame without its parameter sets), as the decoder does not say what it concealed.
    QTest::newRow("H.265: a whole P picture") << true << "p-whole" << 1 << true;
    QTest::newRow("H.265: a middle fragment of a key frame") << true << "key-middle" << 0 << true;
    QTest::newRow("H.265: the parameter sets before a key frame") << true << "key-sets" << 0 << true;
}

void LiveLossTest::decodesEveryPictureThatCame()
{
    QFETCH(bool, h265);
    QFETCH(QString, drop);
    QFETCH(int, missing);
    QFETCH(bool, concealed);
    RtspTestServer server;
    QVERIFY(StartServer(&server, drop, h265));
    LiveDecoder live;
    QCOMPARE(live.Open(Url(server.Port())), 0);
    LiveInput& in = live.Input();
    AVPacket* packet = live.Packet();
    AVFrame* frame = live.Frame();
    // Picture number (from the stream's first) and its decoder's error flags, of every picture decoded.
    std::map<int64_t, int> decoded;
    int64_t firstPts = -1;
    // Past the key frame at picture 50 that follows the loss, and a little beyond.
    while (decoded.empty() || decoded.rbegin()->first < 60) {
        QCOMPARE(in.Read(packet), 0);
        if (firstPts < 0) {
            QVERIFY(packet->flags & AV_PKT_FLAG_KEY);
            firstPts = packet->pts;
        }
        QCOMPARE(avcodec_send_packet(live.Codec(), packet), 0);
        av_packet_unref(packet);
        while (avcodec_receive_frame(live.Codec(), frame) == 0) {
            QCOMPARE(frame->width, 320);
            decoded[(frame->pts - firstPts) / 3600] = frame->decode_error_flags;
            QCOMPARE(in.Hold(frame->pts), 0);
            av_frame_unref(frame);
        }
    }
    const int64_t first = decoded.begin()->first;
    const int64_t last = decoded.rbegin()->first;
    QCOMPARE(first, int64_t(0));
    // Nothing skipped up to the key frame: only the pictures of which nothing came are missing.
    QCOMPARE(int64_t(decoded.size()), last - first + 1 - missing);
    int damaged = 0;
    for (const auto& [number, flags] : decoded) {
        // The whole pictures before the loss are clean.
        if (number < 25)
            QCOMPARE(flags, 0);
        damaged += flags != 0;
    }
    // FFmpeg's H.265 decoder conceals without saying so: there the pictures handed to it marked damaged tell.
    QCOMPARE((h265 ? int(in.Counts().damaged) : damaged) > 0, concealed);
    QVERIFY(in.Counts().lost >= 1);
}

// The player's own view paints the pictures the decoder concealed a loss in, and plays on.
void LiveLossTest::paintsThePicturesPastALoss()
{
    RtspTestServer server;
    QVERIFY(StartServer(&server, QStringLiteral("p-middle")));
    QWidget window;
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LXHANDLE task = nullptr;
    QCOMPARE(LxPlayerTaskCreate(&task, 1), 0);
    LXHANDLE player = nullptr;
    QCOMPARE(LxPlayerCreateOnWidget(&player, &window, task), 0);
    QCOMPARE(LxPlayerOpenUrl(player, Url(server.Port()).c_str()), 0);
    QCOMPARE(LxPlayerStart(player), 0);
    LxPlayerStats stats;
    QTRY_VERIFY_WITH_TIMEOUT(LxPlayerGetStats(player, &stats) == 0 && stats.damaged == 1, 20000);
    const uint64_t paintedThen = stats.painted;
    // A key frame a second: pictures painted past the damaged one, up to the next key frame and beyond it.
    QTRY_VERIFY_WITH_TIMEOUT(LxPlayerGetStats(player, &stats) == 0 && stats.painted >= paintedThen + 40, 20000);
    QCOMPARE(stats.damaged, 1u);
    LxPlayerStop(player);
    LxPlayerClose(player);
    LxPlayerTaskDelete(task);
}

QTEST_MAIN(LiveLossTest)
#include "tst_LiveLoss.moc"
