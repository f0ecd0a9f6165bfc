#include "H264Packets.h"
#include "LxMedia.h"
#include "TestClip.h"

#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using lxlive::NothingRefersTo;

namespace
{

// The pictures decoded from the clip at `path` with that skip; the video packets it holds, and those this reader
// finds nothing refers to (never a key frame), into *packets and *found.
int Decode(const QString& path, AVDiscard skip, int* packets, int* found)
{
    *packets = *found = 0;
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.toLocal8Bit().constData(), false) != 0)
        return -1;
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt->streams[video]->codecpar;
    AVCodecContext* c = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    avcodec_parameters_to_context(c, par);
    c->thread_count = 1;
    c->skip_frame = skip;
    avcodec_open2(c, c->codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int decoded = 0;
    for (bool more = true; more;) {
        more = av_read_frame(fmt, pkt) == 0;
        if (more && pkt->stream_index != video) {
            av_packet_unref(pkt);
            continue;
        }
        if (more) {
            ++*packets;
            if (NothingRefersTo(par, pkt))
                *found += (pkt->flags & AV_PKT_FLAG_KEY) ? 1000 : 1;
        }
        avcodec_send_packet(c, more ? pkt : nullptr);
        av_packet_unref(pkt);
        while (avcodec_receive_frame(c, frame) == 0) {
            ++decoded;
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    LxMediaCloseInput(&fmt);
    return decoded;
}

} // namespace

class H264PacketsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsNalUnits_data();
    void readsNalUnits();
    void agreesWithTheDecoder_data();
    void agreesWithTheDecoder();

private:
    QTemporaryDir m_dir;
};

void H264PacketsTest::readsNalUnits_data()
{
    QTest::addColumn<int>("lengthSize");
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("dropped");

    // 0x01: a slice nothing refers to; 0x41 and 0x65: referenced; 0x09 delimiter, 0x06 SEI, 0x67 parameter set.
    const QByteArray slice = QByteArray::fromHex("019a0c0e");
    QTest::newRow("length-prefixed slice") << 4 << QByteArray::fromHex("00000004") + slice << true;
    QTest::newRow("two-byte lengths") << 2 << QByteArray::fromHex("0004") + slice << true;
    QTest::newRow("delimiter and slice") << 4 << QByteArray::fromHex("00000002091000000004") + slice << true;
    QTest::newRow("referenced slice") << 4 << QByteArray::fromHex("00000004419a0c0e") << false;
    QTest::newRow("SEI beside") << 4 << QByteArray::fromHex("00000002060500000004") + slice << false;
    QTest::newRow("delimiter only") << 4 << QByteArray::fromHex("000000020910") << false;
    QTest::newRow("length past the end") << 4 << QByteArray::fromHex("00000009") + slice << false;
    QTest::newRow("zero length") << 4 << QByteArray::fromHex("00000000") + slice << false;
    QTest::newRow("cut length field") << 4 << QByteArray::fromHex("00000004") + slice + QByteArray::fromHex("0000")
                                      << false;
    QTest::newRow("forbidden bit") << 4 << QByteArray::fromHex("00000004819a0c0e") << false;
    QTest::newRow("start code") << 0 << QByteArray::fromHex("000001") + slice << true;
    QTest::newRow("long start code, delimiter") << 0 << QByteArray::fromHex("00000001091000000001") + slice << true;
    QTest::newRow("start code, key slice") << 0 << QByteArray::fromHex("00000165888400") << false;
    QTest::newRow("start code, parameter set first") << 0 << QByteArray::fromHex("0000016742000001") + slice << false;
    QTest::newRow("bytes before the start code") << 0 << QByteArray::fromHex("ff000001") + slice << false;
    QTest::newRow("no start code") << 0 << slice << false;
}

void H264PacketsTest::readsNalUnits()
{
    QFETCH(int, lengthSize);
    QFETCH(QByteArray, packet);
    QFETCH(bool, dropped);

    AVCodecParameters* par = avcodec_parameters_alloc();
    par->codec_id = AV_CODEC_ID_H264;
    if (lengthSize > 0) {
        // The start of an avcC record: version, profile, compatibility, level, length size less one.
        const QByteArray avcc =
            QByteArray::fromHex("01640028") + char(0xfc | (lengthSize - 1)) + QByteArray::fromHex("e100");
        par->extradata = static_cast<uint8_t*>(av_malloc(size_t(avcc.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        memset(par->extradata, 0, size_t(avcc.size()) + AV_INPUT_BUFFER_PADDING_SIZE);
        memcpy(par->extradata, avcc.constData(), size_t(avcc.size()));
        par->extradata_size = avcc.size();
    }
    AVPacket* pkt = av_packet_alloc();
    // Borrowed bytes: the packet owns no buffer, so freeing it leaves them alone.
    pkt->data = reinterpret_cast<uint8_t*>(packet.data());
    pkt->size = packet.size();
    QCOMPARE(NothingRefersTo(par, pkt), dropped);
    // Another codec's packet is never read as H.264.
    par->codec_id = AV_CODEC_ID_HEVC;
    QVERIFY(!NothingRefersTo(par, pkt));
    av_packet_free(&pkt);
    avcodec_parameters_free(&par);
}

void H264PacketsTest::agreesWithTheDecoder_data()
{
    QTest::addColumn<QString>("container");
    // MP4 and Matroska hold length-prefixed packets, AVI start codes.
    QTest::newRow("mp4") << "mp4";
    QTest::newRow("avi") << "avi";
    QTest::newRow("orv") << "orv";
}

// Every picture the decoder leaves out when told to skip what nothing refers to is one this reader finds, and
// none other: a picture left out wrongly would spoil those that refer to it.
void H264PacketsTest::agreesWithTheDecoder()
{
    QFETCH(QString, container);
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: no B-pictures");
    TestClip clip;
    clip.seconds = 2;
    clip.bFrames = 3;
    clip.references = 4;
    clip.preset = "veryfast";
    clip.container = container.toStdString();
    const QString path = m_dir.filePath("b." + container);
    QCOMPARE(clip.Write(path.toStdString()), 0);

    int pictures = 0, found = 0;
    const int played = Decode(path, AVDISCARD_DEFAULT, &pictures, &found);
    QCOMPARE(pictures, clip.fps * clip.seconds);
    QVERIFY2(found > pictures / 4, qPrintable(QString::number(found)));
    QCOMPARE(Decode(path, AVDISCARD_NONREF, &pictures, &found), played - found);
}

QTEST_GUILESS_MAIN(H264PacketsTest)
#include "tst_H264Packets.moc"
