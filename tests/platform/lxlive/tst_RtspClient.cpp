#include "RtspClient.h"

#include <QtTest>

#include <vector>

using lxlive::RtspClient;

namespace
{

// The bytes in a buffer of their own size, so that AddressSanitizer sees a read past them.
std::vector<uint8_t> Exact(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QByteArray Interleaved(int channel, const QByteArray& data)
{
    QByteArray out("$");
    out += char(channel);
    out += char(data.size() >> 8);
    out += char(data.size());
    return out + data;
}

const QByteArray kReport = QByteArray::fromHex("80c90001 00000007");
const QByteArray kBye = QByteArray::fromHex("81cb0001 00000007");

} // namespace

// What a server sends, read through the session's own readers without a socket.
class RtspClientTest : public QObject
{
    Q_OBJECT

private slots:
    void readsRtcpWithinItsPacket_data();
    void readsRtcpWithinItsPacket();
    void readsInterleavedFramesWithinBounds_data();
    void readsInterleavedFramesWithinBounds();
    void readsHostileAnswers_data();
    void readsHostileAnswers();
};

void RtspClientTest::readsRtcpWithinItsPacket_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("byes");
    QTest::newRow("a BYE") << kBye << 1;
    QTest::newRow("a report, then a BYE") << kReport + kBye << 1;
    QTest::newRow("a report alone") << kReport << 0;
    // Its length said 256 KiB: the walk read that far past the 64 KiB buffer.
    QTest::newRow("4 bytes whose length runs past the packet") << QByteArray::fromHex("80c8ffff") << 0;
    QTest::newRow("a BYE cut short") << kBye.left(6) << 0;
    QTest::newRow("a BYE behind a report whose length runs past")
        << QByteArray::fromHex("80c90004 00000007") + kBye << 0;
    QTest::newRow("a BYE of another version") << QByteArray::fromHex("41cb0001 00000007") << 0;
    QTest::newRow("a BYE with a stray byte after it") << kBye + QByteArray(1, '\x80') << 0;
    QTest::newRow("3 bytes") << QByteArray::fromHex("81cb00") << 0;
}

// A cut or malformed RTCP packet is passed over, never read past its end nor taken as the end of the stream.
void RtspClientTest::readsRtcpWithinItsPacket()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, byes);
    RtspClient client;
    const std::vector<uint8_t> datagram = Exact(packet);
    QCOMPARE(client.ReadForTest(datagram.data(), datagram.size(), nullptr), byes);
    // The same inside the connection, on the video's RTCP channel.
    const std::vector<uint8_t> frame = Exact(Interleaved(1, packet));
    QCOMPARE(client.ReadForTest(frame.data(), frame.size(), nullptr), byes);
}

void RtspClientTest::readsInterleavedFramesWithinBounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("packets");
    QTest::addColumn<int>("size");
    const QByteArray rtp = QByteArray::fromHex("80600001 00000000 00000007 41");
    QTest::newRow("two packets") << Interleaved(0, rtp) + Interleaved(2, rtp) << 2 << 26;
    QTest::newRow("a frame longer than what came") << Interleaved(0, rtp).left(8) << 0 << 0;
    QTest::newRow("a frame head alone") << QByteArray::fromHex("2400ffff") << 0 << 0;
    QTest::newRow("an empty frame, then a packet") << Interleaved(0, QByteArray()) + Interleaved(0, rtp) << 2 << 13;
    QTest::newRow("a frame of a channel not set up") << Interleaved(200, rtp) << 0 << 0;
    QTest::newRow("a frame of 64 KiB") << Interleaved(0, rtp + QByteArray(65535 - rtp.size(), 'x')) << 1 << 65535;
}

// An interleaved frame hands on only what lies inside it, and one that is not all in waits.
void RtspClientTest::readsInterleavedFramesWithinBounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, packets);
    QFETCH(int, size);
    RtspClient client;
    int taken = 0;
    size_t sizes = 0;
    const std::vector<uint8_t> data = Exact(bytes);
    client.ReadForTest(data.data(), data.size(), [&](int, const uint8_t*, size_t n, int64_t) {
        sizes += n;
        ++taken;
    });
    QCOMPARE(taken, packets);
    QCOMPARE(int(sizes), size);
}

void RtspClientTest::readsHostileAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray sdp = "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:track1\r\n";
    QTest::newRow("a description") << "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: " +
                                          QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp;
    QTest::newRow("a body longer than what came")
        << QByteArray("RTSP/1.0 200 OK\r\nContent-Length: 999999999\r\n\r\nv=0");
    QTest::newRow("a head of 20 KiB") << "RTSP/1.0 200 OK\r\nX: " + QByteArray(20000, 'x') + "\r\n\r\n";
    QTest::newRow("SETUP's answers with numbers past their range")
        << QByteArray("RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n"
                      "RTSP/1.0 200 OK\r\nCSeq: 99999999999\r\nSession: a;timeout=99999999999\r\n"
                      "Transport: RTP/AVP/TCP;interleaved=2147483647\r\n\r\n"
                      "RTSP/1.0 200 OK\r\nTransport: RTP/AVP;server_port=2147483647\r\n\r\n") +
               Interleaved(0, QByteArray::fromHex("80600001 00000000 00000007 41"));
    QTest::newRow("a control with a line break") << QByteArray("RTSP/1.0 200 OK\r\nContent-Length: 33\r\n\r\n"
                                                               "m=video 0 RTP/AVP 96\r\na=control:\r\n");
}

// Answers of any size and with any numbers are read within what came, without overflow.
void RtspClientTest::readsHostileAnswers()
{
    QFETCH(QByteArray, bytes);
    RtspClient client;
    const std::vector<uint8_t> data = Exact(bytes);
    QCOMPARE(client.ReadForTest(data.data(), data.size(), nullptr), 0);
}

QTEST_APPLESS_MAIN(RtspClientTest)
#include "tst_RtspClient.moc"
