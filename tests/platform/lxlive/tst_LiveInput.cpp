#include "LiveDecoder.h"
#include "LiveInput.h"
#include "LxCoreDefs.h"
#include "MediaInput.h"
#include "RtspTestServer.h"
#include "TestClip.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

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
    void leavesOtherCodecsToFFmpeg();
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
    LiveInput& in = live.Input();
    AVPacket* packet = live.Packet();
    AVFrame* frame = live.Frame();
    int64_t lastPts = -1;
    int pictures = 0;
    for (int i = 0; i < 40; ++i) {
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
            ++pictures;
            av_frame_unref(frame);
        }
    }
    QVERIFY(pictures >= 38);
    QCOMPARE(in.Counts().damaged, 0u);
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

// A stream of a codec the live input does not read plays through FFmpeg's own input.
void LiveInputTest::leavesOtherCodecsToFFmpeg()
{
    const QString clip = m_dir.filePath(QStringLiteral("live265.mp4"));
    TestClip h265;
    h265.encoder = "libx265";
    QCOMPARE(h265.Write(clip.toStdString()), 0);
    RtspTestServer server;
    QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER), QStringList{clip, "--h265"}));
    LiveInput live;
    QCOMPARE(live.Open(Url(server.Port())), LiveInput::kNotOurs);
    lxcore::MediaInput in;
    QCOMPARE(in.Open(Url(server.Port()), true), 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(in.Next(), lxcore::MediaInput::Video);
    QCOMPARE(in.Width(), 320);
}

QTEST_GUILESS_MAIN(LiveInputTest)
#include "tst_LiveInput.moc"
