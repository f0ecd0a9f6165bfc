#include "LiveDecoder.h"
#include "LiveInput.h"
#include "LxCoreDefs.h"
#include "MediaInput.h"
#include "RtspTestServer.h"
#include "TestClip.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>
#include <signal.h>

using lxlive::LiveInput;

Q_DECLARE_METATYPE(LxStreamReason)

// The player's own live input against GStreamer's RTSP server on loopback.
class LiveInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;

    std::string Url(int port, const char* credentials = "", const char* path = "live")
    {
        return std::string("rtsp://") + credentials + "127.0.0.1:" + std::to_string(port) + "/" + path +
               "?mode=real&idc=1&ids=1";
    }
    // Reads until the stream ends, for at most limitMs; the last result.
    static int ReadToTheEnd(LiveInput& in, int limitMs)
    {
        AVPacket* packet = av_packet_alloc();
        QElapsedTimer clock;
        clock.start();
        int r = 0;
        while (r == 0 && clock.elapsed() < limitMs) {
            r = in.Read(packet);
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return r;
    }

    // Reads that many pictures, a key frame first, in order, each decoded without a concealed error and shown on time.
    static void DecodeWhole(LiveDecoder& live, int count, int* pictures)
    {
        LiveInput& in = live.Input();
        AVPacket* packet = live.Packet();
        AVFrame* frame = live.Frame();
        int64_t lastPts = -1;
        for (int i = 0; i < count; ++i) {
            QCOMPARE(in.Read(packet), 0);
            if (i == 0)
                QVERIFY(packet->flags & AV_PKT_FLAG_KEY);
            QVERIFY(packet->pts > lastPts);
            lastPts = packet->pts;
            QCOMPARE(avcodec_send_packet(live.Codec(), packet), 0);
            av_packet_unref(packet);
            while (avcodec_receive_frame(live.Codec(), frame) == 0) {
                QCOMPARE(frame->decode_error_flags, 0);
                QCOMPARE(frame->width, 320);
                QCOMPARE(in.Hold(frame->pts), 0);
                ++*pictures;
                av_frame_unref(frame);
            }
        }
        QCOMPARE(in.Counts().damaged, 0u);
    }

private slots:
    void initTestCase();
    void playsWholePictures_data();
    void playsWholePictures();
    void asksForThePassword_data();
    void asksForThePassword();
    void endsWhenTheServerGoes();
    void namesWhyItCannotOpen_data();
    void namesWhyItCannotOpen();
    void namesWhyAStreamEnded_data();
    void namesWhyAStreamEnded();
    void passesOverWhatCameDuringAPause();
    void carriesTheSound_data();
    void carriesTheSound();
    void playsH265_data();
    void playsH265();
    void opensOtherCodecsOnceThroughFFmpeg_data();
    void opensOtherCodecsOnceThroughFFmpeg();
    void triesABusyServerAgain_data();
    void triesABusyServerAgain();
    void aStoppingViewEndsTheTriesAtOnce();
};

void LiveInputTest::initTestCase()
{
    m_clip = m_dir.filePath(QStringLiteral("live.mp4"));
    TestClip clip;
    clip.seconds = 4;
    QCOMPARE(clip.Write(m_clip.toStdString()), 0);
}

void LiveInputTest::playsWholePictures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("RTP over UDP") << QStringList();
    // The server refuses UDP: the input asks again for the packets inside the connection.
    QTest::newRow("RTP inside the connection") << QStringList{"--tcp"};
}

// Every picture handed out is whole: it decodes without a concealed error, a key frame first, in order.
void LiveInputTest::playsWholePictures()
{
    QFETCH(QStringList, options);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip} + options));
    LiveDecoder live;
    QCOMPARE(live.Open(Url(server.Port())), 0);
    int pictures = 0;
    DecodeWhole(live, 40, &pictures);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(pictures >= 38);
}

void LiveInputTest::asksForThePassword_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("credentials");
    QTest::addColumn<int>("result");
    QTest::newRow("basic") << "basic" << QByteArray("user:s3cret@") << 0;
    QTest::newRow("digest") << "digest" << QByteArray("user:s3cret@") << 0;
    QTest::newRow("digest, percent-encoded") << "digest" << QByteArray("us%65r:s3cr%65t@") << 0;
    QTest::newRow("wrong password") << "digest" << QByteArray("user:wrong@") << int(LXERR_OPEN);
    QTest::newRow("none") << "digest" << QByteArray() << int(LXERR_OPEN);
}

void LiveInputTest::asksForThePassword()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, credentials);
    QFETCH(int, result);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, "--auth", method, "user", "s3cret"}));
    LiveInput in;
    QCOMPARE(in.Open(Url(server.Port(), credentials.constData())), result);
    // What the operator may be shown never holds the password.
    QVERIFY2(!QString::fromStdString(in.Failure()).contains("s3cr"), in.Failure().c_str());
    QVERIFY(!QString::fromStdString(in.Failure()).contains("wrong"));
}

// A server that goes ends the stream at once, not at the input's 10 s silence limit.
void LiveInputTest::endsWhenTheServerGoes()
{
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip}));
    LiveInput in;
    QCOMPARE(in.Open(Url(server.Port())), 0);
    AVPacket* packet = av_packet_alloc();
    QCOMPARE(in.Read(packet), 0);
    av_packet_unref(packet);
    server.Stop();
    QElapsedTimer clock;
    clock.start();
    int r = 0;
    while (r == 0 && clock.elapsed() < 30000) {
        r = in.Read(packet);
        av_packet_unref(packet);
    }
    QCOMPARE(r, AVERROR_EOF);
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()));
    av_packet_free(&packet);
}

void LiveInputTest::namesWhyItCannotOpen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("credentials");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<LxStreamReason>("reason");
    const QStringList password{"--auth", "digest", "user", "s3cret"};
    QTest::newRow("wrong password") << password << QByteArray("user:wrong@") << QByteArray("live")
                                    << LxStreamReason::Credentials;
    QTest::newRow("no password") << password << QByteArray() << QByteArray("live") << LxStreamReason::Credentials;
    QTest::newRow("no such stream") << QStringList() << QByteArray() << QByteArray("nothing")
                                    << LxStreamReason::NoStream;
    QTest::newRow("busy") << QStringList{"--answer", "503"} << QByteArray() << QByteArray("live")
                          << LxStreamReason::Busy;
    QTest::newRow("sound only") << QStringList{"--no-video"} << QByteArray() << QByteArray("live")
                                << LxStreamReason::NoPicture;
    QTest::newRow("nothing listening") << QStringList{"nothing"} << QByteArray() << QByteArray("live")
                                       << LxStreamReason::NoAnswer;
}

// Why a stream does not open is named for what it is, whatever the text the log keeps.
void LiveInputTest::namesWhyItCannotOpen()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, credentials);
    QFETCH(QByteArray, path);
    QFETCH(LxStreamReason, reason);
    RtspTestServer server;
    int port = 0;
    if (options == QStringList{"nothing"}) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } else {
        QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip} + options));
        port = server.Port();
    }
    LiveInput in;
    QVERIFY(in.Open(Url(port, credentials.constData(), path.constData())) < 0);
    QCOMPARE(in.Reason(), reason);
    QVERIFY(!in.Failure().empty());
    lxcore::MediaInput media;
    QVERIFY(media.Open(Url(port, credentials.constData(), path.constData()), true) < 0);
    QCOMPARE(media.Reason(), reason);
}

void LiveInputTest::namesWhyAStreamEnded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<LxStreamReason>("reason");
    QTest::newRow("the clip ends: BYE") << "once" << LxStreamReason::Ended;
    QTest::newRow("the server goes") << "stop" << LxStreamReason::Ended;
    QTest::newRow("the server falls silent") << "silent" << LxStreamReason::Silent;
}

void LiveInputTest::namesWhyAStreamEnded()
{
    QFETCH(QString, how);
    QFETCH(LxStreamReason, reason);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER),
                         how == "once" ? QStringList{m_clip, "--once"} : QStringList{m_clip}));
    LiveInput in;
    QCOMPARE(in.Open(Url(server.Port())), 0);
    QCOMPARE(in.Reason(), LxStreamReason::None);
    // Playing first: a server that falls silent before its first packet is left for RTP inside the connection.
    AVPacket* packet = av_packet_alloc();
    QCOMPARE(in.Read(packet), 0);
    av_packet_free(&packet);
    const qint64 pid = server.Process().processId();
    if (how == "stop")
        server.Stop();
    else if (how == "silent")
        QCOMPARE(kill(pid_t(pid), SIGSTOP), 0);
    // The clip is 4 s long; silence is given up after 10 s.
    const int r = ReadToTheEnd(in, 40000);
    if (how == "silent")
        QCOMPARE(kill(pid_t(pid), SIGCONT), 0);
    QVERIFY(r < 0);
    QVERIFY2(in.Reason() == reason, in.Failure().c_str());
}

// A view coming back from a pause shows what the camera sees now, starting at a key frame, not what queued up.
void LiveInputTest::passesOverWhatCameDuringAPause()
{
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip}));
    LiveInput in;
    QCOMPARE(in.Open(Url(server.Port())), 0);
    AVPacket* packet = av_packet_alloc();
    int64_t before = 0;
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(in.Read(packet), 0);
        before = packet->pts;
        av_packet_unref(packet);
    }
    QTest::qSleep(1500);
    QCOMPARE(in.Read(packet), 0);
    QVERIFY(packet->flags & AV_PKT_FLAG_KEY);
    // At 90 kHz: at least the second paused, not the pictures queued meanwhile.
    QVERIFY2(packet->pts - before >= 90000, QByteArray::number(qlonglong(packet->pts - before)));
    av_packet_unref(packet);
    av_packet_free(&packet);
}

void LiveInputTest::carriesTheSound_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("codecId");
    QTest::newRow("G.711 A-law") << "pcma" << int(AV_CODEC_ID_PCM_ALAW);
    QTest::newRow("AAC") << "aac" << int(AV_CODEC_ID_AAC);
}

// A view that listens hears a live stream's sound beside its pictures.
void LiveInputTest::carriesTheSound()
{
    QFETCH(QString, codec);
    QFETCH(int, codecId);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, "--sound", codec}));
    {
        LiveInput live;
        QCOMPARE(live.Open(Url(server.Port())), 0);
        QVERIFY(live.AudioParameters());
        QCOMPARE(int(live.AudioParameters()->codec_id), codecId);
    }
    lxcore::MediaInput in;
    QCOMPARE(in.Open(Url(server.Port()), true), 0);
    QVERIFY(in.HasAudio());
    in.EnableAudio(true);
    int pictures = 0, sounds = 0;
    for (int i = 0; i < 400 && (pictures < 10 || sounds < 10); ++i) {
        const lxcore::MediaInput::Result r = in.Next();
        QVERIFY(r == lxcore::MediaInput::Video || r == lxcore::MediaInput::Audio);
        pictures += r == lxcore::MediaInput::Video;
        if (r == lxcore::MediaInput::Audio) {
            QVERIFY(in.Frame()->nb_samples > 0);
            ++sounds;
        }
    }
    QVERIFY(pictures >= 10);
    QVERIFY(sounds >= 10);
}

void LiveInputTest::playsH265_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("x265, one stream for every client") << QStringList{"x265", "--shared"};
    QTest::newRow("x265, a stream per client") << QStringList{"x265"};
    QTest::newRow("x265, parameter sets in aggregation packets") << QStringList{"x265", "--aggregate", "--shared"};
    QTest::newRow("x265, small fragments, inside the connection") << QStringList{"x265", "--mtu", "200", "--tcp"};
}

// An H.265 camera plays through the live input itself, opened again and again as views are, and every picture it
// hands out is whole. A shared stream used to stay dark most of the time: a second request found it busy.
void LiveInputTest::playsH265()
{
    QFETCH(QStringList, options);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), options));
    for (int open = 0; open < 3; ++open) {
        LiveDecoder live;
        QCOMPARE(live.Open(Url(server.Port())), 0);
        QCOMPARE(int(live.Input().Parameters()->codec_id), int(AV_CODEC_ID_HEVC));
        int pictures = 0;
        DecodeWhole(live, 30, &pictures);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(pictures >= 28, QByteArray::number(pictures));
    }
}

void LiveInputTest::opensOtherCodecsOnceThroughFFmpeg_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("Motion JPEG, one stream for every client") << QStringList{"jpeg", "--shared"};
    QTest::newRow("Motion JPEG, a stream per client") << QStringList{"jpeg"};
}

// A stream of a codec the live input does not read plays through FFmpeg's own input, which asks for it only once the
// input's own connection is closed and the server done with it: every open plays.
void LiveInputTest::opensOtherCodecsOnceThroughFFmpeg()
{
    QFETCH(QStringList, options);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), options));
    {
        LiveInput live;
        QVERIFY2(live.Open(Url(server.Port())) == LiveInput::kNotOurs, live.Failure().c_str());
    }
    for (int open = 0; open < 10; ++open) {
        lxcore::MediaInput in;
        QCOMPARE(in.Open(Url(server.Port()), true), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(in.Next(), lxcore::MediaInput::Video);
        QCOMPARE(in.Width(), 320);
        // FFmpeg's request found the stream up: no busy answer, no try again.
        QVERIFY(!server.Process().readAllStandardOutput().contains("BUSY"));
    }
}

void LiveInputTest::triesABusyServerAgain_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QStringList>("busy");
    QTest::addColumn<bool>("plays");
    QTest::newRow("H.264, busy twice") << QString() << QStringList{"1", "2"} << true;
    QTest::newRow("H.264, busy beyond the tries") << QString() << QStringList{"1", "99"} << false;
    QTest::newRow("Motion JPEG, busy twice for the player") << "jpeg" << QStringList{"1", "2"} << true;
    QTest::newRow("Motion JPEG, busy twice for FFmpeg") << "jpeg" << QStringList{"2", "2"} << true;
}

// A camera that answers busy (503) at open is asked again a few times within the open, by the live input and by
// FFmpeg's input alike; one that stays busy is told as such.
void LiveInputTest::triesABusyServerAgain()
{
    QFETCH(QString, clip);
    QFETCH(QStringList, busy);
    QFETCH(bool, plays);
    RtspTestServer server;
    QVERIFY(
        server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{clip.isEmpty() ? m_clip : clip, "--busy"} + busy));
    lxcore::MediaInput in;
    QElapsedTimer clock;
    clock.start();
    const int r = in.Open(Url(server.Port()), true);
    if (!plays) {
        QCOMPARE(r, int(LXERR_OPEN));
        QVERIFY2(QString::fromStdString(in.Failure()).contains("busy"), in.Failure().c_str());
        // The tries' waits, 0.25 + 0.5 + 1 + 2 s and a quarter more at most, and the answers.
        QVERIFY2(clock.elapsed() >= 3750, QByteArray::number(clock.elapsed()));
        return;
    }
    QVERIFY2(r == 0, in.Failure().c_str());
    QCOMPARE(in.Next(), lxcore::MediaInput::Video);
}

// The waits between tries end as soon as the view stops.
void LiveInputTest::aStoppingViewEndsTheTriesAtOnce()
{
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{m_clip, "--busy", "1", "99"}));
    std::atomic<bool> stop{false};
    std::atomic<int64_t> stoppedUs{0};
    LiveInput in;
    in.SetInterrupt(&stop);
    std::thread stopper([&] {
        QThread::msleep(700);
        stoppedUs = lxlive::SteadyUs();
        stop = true;
    });
    QVERIFY(in.Open(Url(server.Port())) < 0);
    const int64_t afterUs = lxlive::SteadyUs() - stoppedUs;
    stopper.join();
    // Within a few of the waits' 50 ms slices, far from the 3.75 s the tries would take.
    QVERIFY2(stoppedUs > 0 && afterUs < 1000000, QByteArray::number(qlonglong(afterUs)));
}

QTEST_GUILESS_MAIN(LiveInputTest)
#include "tst_LiveInput.moc"
