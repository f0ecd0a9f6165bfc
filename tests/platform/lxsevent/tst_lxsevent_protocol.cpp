/*
 * Checks the LxSE wire format from both ends: messages built by the Encode functions go into a
 * FrameReader, whose Next splits the byte stream into command and body, and the Decode functions
 * must give back the original fields. As the bad-body rows use them, frames start with a 4-byte
 * length and a 1-byte command before the body. A malformed frame header must put the reader into a
 * Broken state that later good data does not clear. Malformed bodies must make the decoders fail
 * even when the framing is sound.
 */
#include "LxSEProtocol.h"

#include <QtTest>

class TestLxSEventProtocol : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void splitDelivery();
    void badFrames_data();
    void badFrames();
    void badBodies_data();
    void badBodies();
};

void TestLxSEventProtocol::roundTrip()
{
    LxSE::RegisterMsg reg;
    reg.role = LxSE::RoleServer;
    reg.type = 51;
    reg.name = "cam-1";
    reg.user = "device";
    reg.password = QByteArray("\x00\x01\xff", 3);
    LxSE::EventMsg event;
    event.seq = 0xfffffffe;
    event.code = -3;
    event.time = 1765700000123;
    event.text = "door opened";
    event.picture = QByteArray(50000, 'p');

    LxSE::FrameReader reader;
    // Three frames arrive in one Append, so Next must stop exactly at each frame boundary and
    // return them in order.
    reader.Append(LxSE::EncodeRegister(reg) + LxSE::EncodeEvent(event) + LxSE::EncodeEventAck(7, 6));
    uint8_t command = 0;
    QByteArray body;
    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::Frame);
    QCOMPARE(command, uint8_t(LxSE::CmdRegister));
    LxSE::RegisterMsg reg2;
    QVERIFY(LxSE::DecodeRegister(body, &reg2));
    QCOMPARE(reg2.role, reg.role);
    QCOMPARE(reg2.type, reg.type);
    QCOMPARE(reg2.name, reg.name);
    QCOMPARE(reg2.password, reg.password);

    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::Frame);
    QCOMPARE(command, uint8_t(LxSE::CmdEvent));
    LxSE::EventMsg event2;
    QVERIFY(LxSE::DecodeEvent(body, &event2));
    QCOMPARE(event2.seq, event.seq);
    QCOMPARE(event2.code, event.code);
    QCOMPARE(event2.time, event.time);
    QCOMPARE(event2.text, event.text);
    QCOMPARE(event2.picture, event.picture);

    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::Frame);
    uint32_t seq = 0;
    int32_t result = 0;
    QVERIFY(LxSE::DecodeEventAck(body, &seq, &result));
    QCOMPARE(seq, 7u);
    QCOMPARE(result, 6);
    // Once all three are taken nothing is left: Next says NeedMore and the buffer is empty, with
    // no partial frame behind.
    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::NeedMore);
    QCOMPARE(reader.Buffered(), 0);
}

void TestLxSEventProtocol::splitDelivery()
{
    const QByteArray stream = LxSE::EncodePing(1) + LxSE::EncodePing(2) + LxSE::EncodePing(3);
    LxSE::FrameReader reader;
    QVector<uint32_t> tokens;
    // Appending one byte at a time makes Next see every partial header and body; it must answer
    // NeedMore until a frame is whole, and the tokens still come out as 1, 2, 3.
    for (char byte : stream) {
        reader.Append(&byte, 1);
        uint8_t command = 0;
        QByteArray body;
        while (reader.Next(&command, &body) == LxSE::FrameReader::Frame) {
            uint32_t token = 0;
            QVERIFY(LxSE::DecodeU32(body, &token));
            tokens << token;
        }
    }
    QCOMPARE(tokens, (QVector<uint32_t>{1, 2, 3}));
}

void TestLxSEventProtocol::badFrames_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("zero length") << QByteArray("\0\0\0\0", 4);
    QTest::newRow("beyond the frame limit") << QByteArray("\x7f\xff\xff\xff\x01", 5);
}

void TestLxSEventProtocol::badFrames()
{
    QFETCH(QByteArray, stream);
    LxSE::FrameReader reader;
    // A valid ping follows the bad header, yet the second Next still says Broken, so the reader
    // neither skips nor resyncs past a bad length.
    reader.Append(stream + LxSE::EncodePing(1));
    uint8_t command = 0;
    QByteArray body;
    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::Broken);
    QCOMPARE(reader.Next(&command, &body), LxSE::FrameReader::Broken);
}

void TestLxSEventProtocol::badBodies_data()
{
    QTest::addColumn<QByteArray>("frame");
    LxSE::RegisterMsg reg;
    reg.name = "cam";
    const QByteArray good = LxSE::EncodeRegister(reg);
    QTest::newRow("truncated register") << good.left(good.size() - 1);
    QTest::newRow("trailing byte") << good + 'x';
    reg.name.clear();
    QTest::newRow("empty name") << LxSE::EncodeRegister(reg);
    // The 5-byte header puts index 11 at body offset 6.
    QByteArray longText = good;
    longText[4 + 1 + 6] = char(0x7f); // name length far beyond what follows
    QTest::newRow("text past the end") << longText;
    LxSE::EventMsg event;
    event.picture = "abc";
    QByteArray picture = LxSE::EncodeEvent(event);
    // With the 3-byte picture last in the frame, size - 4 is the byte just before it.
    picture[picture.size() - 4] = char(0x10); // picture length larger than the frame
    QTest::newRow("picture past the end") << picture;
}

void TestLxSEventProtocol::badBodies()
{
    QFETCH(QByteArray, frame);
    // Re-frame the body with a length that matches, so only the body decoder judges it.
    QByteArray body = frame.mid(5);
    LxSE::RegisterMsg reg;
    LxSE::EventMsg event;
    // Every row except the last was made by EncodeRegister, so the command byte at offset 4 picks
    // the decoder.
    if (uint8_t(frame[4]) == LxSE::CmdRegister)
        QVERIFY(!LxSE::DecodeRegister(body, &reg));
    else
        QVERIFY(!LxSE::DecodeEvent(body, &event));
}

QTEST_APPLESS_MAIN(TestLxSEventProtocol)
#include "tst_lxsevent_protocol.moc"
