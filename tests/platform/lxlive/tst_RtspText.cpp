#include "RtspText.h"

#include <QtTest>

using namespace lxlive;

class RtspTextTest : public QObject
{
    Q_OBJECT

private slots:
    void readsUrls_data();
    void readsUrls();
    void readsMessageHeads_data();
    void readsMessageHeads();
    void readsTheStreamsOfADescription();
    void resolvesControls_data();
    void resolvesControls();
    void answersChallenges();
    void readsTransportNumbersWithinBounds_data();
    void readsTransportNumbersWithinBounds();
    void readsH265ParameterSets();
    void readsServerNumbersWithoutOverflow_data();
    void readsServerNumbersWithoutOverflow();
};

void RtspTextTest::readsUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("requestUri");
    QTest::newRow("device form") << "rtsp://admin:907381@127.0.0.1:554/mode=real&idc=1&ids=1" << true << "127.0.0.1"
                                 << 554 << "admin"
                                 << "907381"
                                 << "rtsp://127.0.0.1:554/mode=real&idc=1&ids=1";
    QTest::newRow("query form") << "rtsp://u:p@127.0.0.1:8554/live?mode=real&idc=1&ids=2" << true << "127.0.0.1" << 8554
                                << "u"
                                << "p"
                                << "rtsp://127.0.0.1:8554/live?mode=real&idc=1&ids=2";
    QTest::newRow("no port, no credentials") << "RTSP://cam.local/x" << true << "cam.local" << 554 << ""
                                             << ""
                                             << "rtsp://cam.local/x";
    QTest::newRow("no path") << "rtsp://10.0.0.2:99" << true << "10.0.0.2" << 99 << ""
                             << ""
                             << "rtsp://10.0.0.2:99/";
    QTest::newRow("IPv6") << "rtsp://u:p@[::1]:8554/s" << true << "::1" << 8554 << "u"
                          << "p"
                          << "rtsp://[::1]:8554/s";
    QTest::newRow("encoded password with @ and :") << "rtsp://u:p%40s%3As@h/s" << true << "h" << 554 << "u"
                                                   << "p@s:s"
                                                   << "rtsp://h/s";
    QTest::newRow("another scheme") << "http://h/s" << false << "" << 0 << ""
                                    << ""
                                    << "";
    QTest::newRow("no host") << "rtsp://u:p@:554/s" << false << "" << 0 << ""
                             << ""
                             << "";
    QTest::newRow("port out of range") << "rtsp://h:70000/s" << false << "" << 0 << ""
                                       << ""
                                       << "";
    QTest::newRow("line break in the path") << "rtsp://h/s\r\nX: y" << false << "" << 0 << ""
                                            << ""
                                            << "";
}

void RtspTextTest::readsUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, good);
    RtspUrl u;
    QCOMPARE(u.Parse(url.toStdString()), good);
    if (!good)
        return;
    QTEST(QString::fromStdString(u.host), "host");
    QTEST(u.port, "port");
    QTEST(QString::fromStdString(u.user), "user");
    QTEST(QString::fromStdString(u.password), "password");
    QTEST(QString::fromStdString(u.requestUri), "requestUri");
}

void RtspTextTest::readsMessageHeads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("status");
    const QByteArray ok = "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Length: 10\r\n\r\n";
    QTest::newRow("response") << ok + "v=0\r\nbody" << ok.size() << 200;
    QTest::newRow("not all in") << ok.left(20) << 0 << 0;
    const QByteArray request = "SET_PARAMETER rtsp://h/s RTSP/1.0\r\nCSeq: 1\r\n\r\n";
    QTest::newRow("request of the server") << request + "$" << request.size() << 0;
    QTest::newRow("no RTSP") << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << -1 << 0;
    QTest::newRow("status not a number") << QByteArray("RTSP/1.0 2x0 OK\r\n\r\n") << -1 << 0;
    QTest::newRow("status line cut") << QByteArray("RTSP/1.0\r\n\r\n") << -1 << 0;
    QTest::newRow("head without end") << QByteArray("RTSP/1.0 200 OK\r\n") + QByteArray(20000, 'x') << -1 << 0;
}

// Text from the server is read within bounds: a head that never ends or is no RTSP is refused, not waited for.
void RtspTextTest::readsMessageHeads()
{
    QFETCH(QByteArray, text);
    QFETCH(int, taken);
    RtspResponse r;
    QCOMPARE(int(ParseMessageHead(text.constData(), size_t(text.size()), &r)), taken);
    if (taken > 0) {
        QTEST(r.status, "status");
        QCOMPARE(r.Header("cseq"), std::string(r.status ? "3" : "1"));
    }
    if (taken > 0 && r.status)
        QCOMPARE(r.ContentLength(), size_t(10));
}

void RtspTextTest::readsTheStreamsOfADescription()
{
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=x\r\na=control:*\r\n"
        "m=audio 0 RTP/AVP 8\r\na=control:stream=0\r\n"
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
        "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0LAHpWgUAEA,aM48gA==;profile-level-id=42c01e\r\n"
        "a=control:stream=1\r\n"
        "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/48000/2\r\n";
    const SdpStreams s = ParseSdp(sdp);
    QCOMPARE(s.sessionControl, std::string("*"));
    QVERIFY(s.video.present && IsEncoding(s.video, "H264"));
    QCOMPARE(s.video.payloadType, 96);
    QCOMPARE(s.video.clockRate, 90000);
    QCOMPARE(s.video.control, std::string("stream=1"));
    QCOMPARE(H264PacketizationMode(s.video.fmtp), 1);
    const std::vector<uint8_t> sets = H264ParameterSets(s.video.fmtp);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sets.data()), int(sets.size())).toHex(),
             QByteArray("000000016742c01e95a05001000000000168ce3c80"));
    // The first audio section, named by its static payload type.
    QVERIFY(s.audio.present && IsEncoding(s.audio, "pcma"));
    QCOMPARE(s.audio.clockRate, 8000);
    QCOMPARE(s.audio.control, std::string("stream=0"));

    const SdpStreams other = ParseSdp("m=video 0 RTP/AVP 97\r\na=rtpmap:97 H265/90000\r\n"
                                      "m=audio 0 RTP/AVP 98\r\na=rtpmap:98 L16/16000/2\r\n");
    QVERIFY(other.video.present && IsEncoding(other.video, "H265"));
    QCOMPARE(other.audio.channels, 2);
    QVERIFY(!ParseSdp("m=audio 0 RTP/AVP 0\r\n").video.present);
    QVERIFY(!ParseSdp("m=video 0 RTP/AVP\r\nm=video 0 RTP/AVP 300\r\n").video.present);
}

void RtspTextTest::resolvesControls_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("relative") << "rtsp://h/live/"
                              << "*"
                              << "stream=0"
                              << "rtsp://h/live/stream=0";
    QTest::newRow("relative, base without slash") << "rtsp://h/live"
                                                  << ""
                                                  << "track1"
                                                  << "rtsp://h/live/track1";
    QTest::newRow("absolute") << "rtsp://h/live/"
                              << "*"
                              << "rtsp://h/other/t1"
                              << "rtsp://h/other/t1";
    QTest::newRow("whole session") << "rtsp://h/live/"
                                   << "*"
                                   << "*"
                                   << "rtsp://h/live/";
    QTest::newRow("absolute session") << "rtsp://h/live/"
                                      << "rtsp://h/s/"
                                      << "v"
                                      << "rtsp://h/s/v";
}

void RtspTextTest::resolvesControls()
{
    QFETCH(QString, base);
    QFETCH(QString, session);
    QFETCH(QString, control);
    QTEST(QString::fromStdString(ResolveControl(base.toStdString(), session.toStdString(), control.toStdString())),
          "resolved");
}

void RtspTextTest::answersChallenges()
{
    int count = 0;
    QCOMPARE(AnswerChallenge({"Basic realm=\"r\""}, "DESCRIBE", "rtsp://h/s", "user", "s3cret", &count),
             std::string("Basic dXNlcjpzM2NyZXQ="));
    // Digest is preferred, its password never sent; a Digest we cannot answer leaves Basic.
    const std::string digest = AnswerChallenge({"Basic realm=\"r\"", "Digest realm=\"r\", nonce=\"abc\", qop=\"auth\""},
                                               "DESCRIBE", "rtsp://h/s", "user", "s3cret", &count);
    QVERIFY2(QString::fromStdString(digest).startsWith("Digest username=\"user\""), digest.c_str());
    QVERIFY(digest.find("s3cret") == std::string::npos);
    QVERIFY(digest.find("nc=00000001") != std::string::npos);
    QCOMPARE(
        AnswerChallenge({"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512-256"}, "DESCRIBE", "u", "a", "b", &count),
        std::string());
    QCOMPARE(AnswerChallenge({"Bearer x"}, "DESCRIBE", "u", "a", "b", &count), std::string());
}

void RtspTextTest::readsTransportNumbersWithinBounds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("serverRtp");
    QTest::addColumn<int>("serverRtcp");
    QTest::addColumn<int>("channelRtp");
    QTest::addColumn<int>("channelRtcp");
    const QString udp = QStringLiteral("RTP/AVP;unicast;client_port=5000-5001;server_port=");
    const QString tcp = QStringLiteral("RTP/AVP/TCP;unicast;interleaved=");
    QTest::newRow("ports") << udp + "6970-6971" << 6970 << 6971 << -1 << -1;
    QTest::newRow("one port") << udp + "6970" << 6970 << 6971 << -1 << -1;
    QTest::newRow("ports at the top") << udp + "65534-65535" << 65534 << 65535 << -1 << -1;
    QTest::newRow("RTCP port past the top") << udp + "65535" << 0 << 0 << -1 << -1;
    QTest::newRow("port 0") << udp + "0-1" << 0 << 0 << -1 << -1;
    QTest::newRow("port past the top") << udp + "65536-65537" << 0 << 0 << -1 << -1;
    // Used to overflow int when the RTCP port was taken as the next one.
    QTest::newRow("port at int's top") << udp + "2147483647" << 0 << 0 << -1 << -1;
    QTest::newRow("port past int") << udp + "99999999999999999999-1" << 0 << 0 << -1 << -1;
    QTest::newRow("negative port") << udp + "-5-6" << 0 << 0 << -1 << -1;
    QTest::newRow("channels") << tcp + "0-1" << 0 << 0 << 0 << 1;
    QTest::newRow("channels at the top") << tcp + "254-255" << 0 << 0 << 254 << 255;
    QTest::newRow("RTCP channel past the top") << tcp + "255" << 0 << 0 << -1 << -1;
    QTest::newRow("channel past the top") << tcp + "256-257" << 0 << 0 << -1 << -1;
    QTest::newRow("channel at int's top") << tcp + "2147483647" << 0 << 0 << -1 << -1;
    QTest::newRow("channel with junk") << tcp + "2x-3" << 0 << 0 << -1 << -1;
}

// A Transport answer's numbers are taken only within their range; out of it they are not given.
void RtspTextTest::readsTransportNumbersWithinBounds()
{
    QFETCH(QString, value);
    QFETCH(int, serverRtp);
    QFETCH(int, serverRtcp);
    QFETCH(int, channelRtp);
    QFETCH(int, channelRtcp);
    const RtspTransport t = ParseTransport(value.toStdString());
    QCOMPARE(t.serverRtp, serverRtp);
    QCOMPARE(t.serverRtcp, serverRtcp);
    QCOMPARE(t.channelRtp, channelRtp);
    QCOMPARE(t.channelRtcp, channelRtcp);
}

void RtspTextTest::readsH265ParameterSets()
{
    const SdpStreams s =
        ParseSdp("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\n"
                 "a=fmtp:96 sprop-vps=QAwB//8=; sprop-sps=QgEB; sprop-pps=RAHA;sprop-max-don-diff=2\r\n");
    QVERIFY(IsEncoding(s.video, "h265"));
    const std::vector<uint8_t> sets = H265ParameterSets(s.video.fmtp);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sets.data()), int(sets.size())).toHex(),
             QByteArray("00000001400c01ffff00000001420101000000014401c0"));
    QCOMPARE(FmtpNumber(s.video.fmtp, "sprop-max-don-diff"), 2);
    QCOMPARE(FmtpNumber(s.video.fmtp, "sprop-depack-buf-nalus"), 0);
    QCOMPARE(FmtpNumber("sprop-max-don-diff=99999999999", "sprop-max-don-diff"), 0);
}

void RtspTextTest::readsServerNumbersWithoutOverflow_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("contentLength");
    QTest::addColumn<int>("timeout");
    QTest::newRow("plain") << QByteArray("CSeq: 4\r\nContent-Length: 12\r\nSession: ab;timeout=30") << 4 << 12 << 30;
    QTest::newRow("past int") << QByteArray("CSeq: 99999999999\r\nContent-Length: 9999999999\r\n"
                                            "Session: ab;timeout=99999999999")
                              << -1 << 0 << 60;
    QTest::newRow("signs and junk") << QByteArray("CSeq: -3\r\nContent-Length: +5\r\nSession: ab;timeout=-7") << -1 << 0
                                    << 60;
}

// What a server's answer counts is read only within what fits.
void RtspTextTest::readsServerNumbersWithoutOverflow()
{
    QFETCH(QByteArray, head);
    QFETCH(int, sequence);
    QFETCH(int, contentLength);
    QFETCH(int, timeout);
    const QByteArray text = "RTSP/1.0 200 OK\r\n" + head + "\r\n\r\n";
    RtspResponse r;
    QVERIFY(ParseMessageHead(text.constData(), size_t(text.size()), &r) > 0);
    QCOMPARE(r.Sequence(), sequence);
    QCOMPARE(int(r.ContentLength()), contentLength);
    int seconds = 0;
    QCOMPARE(ParseSession(r.Header("Session"), &seconds), std::string("ab"));
    QCOMPARE(seconds, timeout);
    const SdpStreams s = ParseSdp("m=video 0 RTP/AVP 99999999999\r\nm=audio 0 RTP/AVP 97\r\n"
                                  "a=rtpmap:97 PCMA/99999999999/99999999999\r\n");
    QVERIFY(!s.video.present);
    QCOMPARE(s.audio.clockRate, 0);
    QCOMPARE(s.audio.channels, 0);
}

QTEST_APPLESS_MAIN(RtspTextTest)
#include "tst_RtspText.moc"
