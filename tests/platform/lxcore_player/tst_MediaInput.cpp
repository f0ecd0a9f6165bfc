#include "FrameRender.h"
#include "MediaInput.h"
#include "SeekCatchUp.h"
#include "TestClip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

using lxcore::BandScaler;
using lxcore::FrameScaler;
using lxcore::MediaInput;

namespace
{

// Cuts the unit of a length-prefixed H.264 packet that holds the packet's middle short there, with its length told
// as cut, as a stream that lost the tail of a picture hands it on.
void CutAtHalf(AVPacket* packet, int lengthSize)
{
    const int half = packet->size / 2;
    for (int at = 0; at + lengthSize <= packet->size;) {
        uint32_t length = 0;
        for (int i = 0; i < lengthSize; ++i)
            length = length << 8 | packet->data[at + i];
        const int end = at + lengthSize;
        if (length > uint32_t(packet->size - end) || end + int(length) > half) {
            uint32_t kept = half > end ? half - end : 0;
            for (int i = lengthSize - 1; i >= 0; --i, kept >>= 8)
                packet->data[at + i] = uint8_t(kept);
            packet->size = std::max(half, end);
            return;
        }
        at = end + int(length);
    }
}

// Copies a clip with its n-th picture cut short in the middle of a slice: the decoder runs out of the slice's bits
// whatever the encoder made of the picture, and conceals the rows it lost. Zeros over the tail decoded as a valid
// picture in some encodings, and the encoder's output differs with the cores it has.
int CopyWithPictureCut(const QString& from, const QString& to, int n)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.toLocal8Bit().constData(), nullptr, nullptr) != 0)
        return -1;
    AVFormatContext* out = nullptr;
    int r = avformat_find_stream_info(in, nullptr);
    if (r >= 0)
        r = avformat_alloc_output_context2(&out, nullptr, "mp4", to.toLocal8Bit().constData());
    for (unsigned i = 0; r >= 0 && i < in->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(out, nullptr);
        r = st ? avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar) : -1;
        if (r >= 0) {
            st->codecpar->codec_tag = 0;
            st->time_base = in->streams[i]->time_base;
        }
    }
    if (r >= 0)
        r = avio_open(&out->pb, to.toLocal8Bit().constData(), AVIO_FLAG_WRITE);
    if (r >= 0)
        r = avformat_write_header(out, nullptr);
    AVPacket* packet = av_packet_alloc();
    bool cut = false;
    for (int pictures = 0; r >= 0 && av_read_frame(in, packet) == 0; av_packet_unref(packet)) {
        const AVCodecParameters* par = in->streams[packet->stream_index]->codecpar;
        if (par->codec_id == AV_CODEC_ID_H264 && ++pictures == n && par->extradata_size > 4) {
            CutAtHalf(packet, (par->extradata[4] & 3) + 1);
            cut = true;
        }
        av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base,
                             out->streams[packet->stream_index]->time_base);
        r = av_interleaved_write_frame(out, packet);
    }
    if (r >= 0)
        r = av_write_trailer(out);
    av_packet_free(&packet);
    if (out && out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return r < 0 ? r : cut ? 0 : -1;
}

} // namespace

class MediaInputTest : public QObject
{
    Q_OBJECT

private slots:
    void seekGivesThePicturePlayThroughGives_data();
    void seekGivesThePicturePlayThroughGives();
    void bandsGiveTheWholePicturesImage_data();
    void bandsGiveTheWholePicturesImage();
    void readyDecoderStaysWhileItsStreamPlays();
    void readyDecoderServesAnotherCameraOfItsSize_data();
    void readyDecoderServesAnotherCameraOfItsSize();

private:
    QString Clip(const QString& name, int bFrames);

    QTemporaryDir m_dir;
};

// A camera-like clip of 320 x 180: its pictures are coded 192 lines high, so the decoder's buffers hold more
// lines than the picture.
QString MediaInputTest::Clip(const QString& name, int bFrames)
{
    const QString path = m_dir.filePath(name);
    if (!QFile::exists(path)) {
        TestClip clip;
        clip.width = 320;
        clip.height = 180;
        clip.seconds = 2;
        clip.bFrames = bFrames;
        clip.detail = true;
        clip.preset = "veryfast";
        if (clip.Write(path.toStdString()) != 0)
            return QString();
    }
    return path;
}

void MediaInputTest::seekGivesThePicturePlayThroughGives_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("targetMs");
    QTest::addColumn<bool>("catchUp");

    // A key frame every 2 s at 25 a second: 48 pictures past it, or 2.
    for (const char* container : {"mp4", "orv"}) {
        QTest::addRow("%s, far, frame threads", container) << container << 1920 << true;
        QTest::addRow("%s, far, one thread", container) << container << 3920 << false;
        QTest::addRow("%s, near", container) << container << 2080 << true;
    }
}

// The pictures before a seek's target that nothing refers to are left out; the target must not change by it,
// in a camera-like clip with B-pictures and 4 references.
void MediaInputTest::seekGivesThePicturePlayThroughGives()
{
    QFETCH(QString, container);
    QFETCH(int, targetMs);
    QFETCH(bool, catchUp);
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: no B-pictures");
    const QString path = m_dir.filePath("b." + container);
    if (!QFile::exists(path)) {
        TestClip clip;
        clip.seconds = 4;
        clip.gopSeconds = 2;
        clip.bFrames = 3;
        clip.references = 4;
        clip.detail = true;
        clip.preset = "veryfast";
        clip.container = container.toStdString();
        QCOMPARE(clip.Write(path.toStdString()), 0);
    }

    MediaInput input;
    QCOMPARE(input.Open(path.toStdString(), false), 0);
    std::map<int64_t, uint32_t> played;
    for (MediaInput::Result r; (r = input.Next()) != MediaInput::End;) {
        QVERIFY(r != MediaInput::Error);
        if (r == MediaInput::Video)
            played[input.FrameMs()] = TestClip::Checksum(input.Frame());
    }
    QVERIFY(played.count(targetMs));

    // Twice: the second seek's catch-up takes the decoder the first one left ready.
    for (int seek = 0; seek < 2; ++seek) {
        QCOMPARE(input.SeekMs(targetMs, catchUp), 0);
        // As a view does: pictures from half a picture before the target on are shown.
        for (MediaInput::Result r; (r = input.Next()) != MediaInput::Video || input.FrameMs() < targetMs - 20;)
            QVERIFY(r != MediaInput::Error && r != MediaInput::End);
        QCOMPARE(input.FrameMs(), int64_t(targetMs));
        QCOMPARE(TestClip::Checksum(input.Frame()), played[targetMs]);
        // And the pictures after it.
        for (int i = 0; i < 5 && input.Next() == MediaInput::Video; ++i) {
            QVERIFY(played.count(input.FrameMs()));
            QCOMPARE(TestClip::Checksum(input.Frame()), played[input.FrameMs()]);
        }
    }
}

void MediaInputTest::bandsGiveTheWholePicturesImage_data()
{
    QTest::addColumn<int>("bFrames");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("flags");
    // The line from which the pool has a free image (the picture before painted), -1 from the start.
    QTest::addColumn<int>("freeFrom");

    for (const QSize& size : {QSize(100, 56), QSize(333, 201), QSize(640, 360)}) {
        const int flags = size.width() * 3 <= 320 ? SWS_POINT : SWS_FAST_BILINEAR;
        QTest::addRow("%dx%d", size.width(), size.height()) << 0 << false << size << flags << -1;
    }
    QTest::addRow("pool free halfway") << 0 << false << QSize(100, 56) << int(SWS_POINT) << 90;
    QTest::addRow("pool never free") << 0 << false << QSize(100, 56) << int(SWS_POINT) << 1000;
    QTest::addRow("damaged packet") << 0 << true << QSize(100, 56) << int(SWS_POINT) << -1;
    QTest::addRow("B-pictures") << 3 << false << QSize(100, 56) << int(SWS_POINT) << -1;
}

// A picture scaled band by band as it is decoded is exactly the one scaled whole; a picture whose rows changed
// after their band (concealment of a damaged packet) or that comes out after others were decoded (B-pictures) is
// left to the whole scaling.
void MediaInputTest::bandsGiveTheWholePicturesImage()
{
    QFETCH(int, bFrames);
    QFETCH(bool, damaged);
    QFETCH(QSize, size);
    QFETCH(int, flags);
    QFETCH(int, freeFrom);
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: only H.264 decoders tell bands");
    QString path = Clip(bFrames > 0 ? "bands-b.mp4" : "bands-p.mp4", bFrames);
    QVERIFY(!path.isEmpty());
    if (damaged) {
        const QString cut = m_dir.filePath("bands-damaged.mp4");
        QCOMPARE(CopyWithPictureCut(path, cut, 10), 0);
        path = cut;
    }

    MediaInput input;
    QCOMPARE(input.Open(path.toStdString(), false), 0);
    BandScaler bands;
    QImage pool[2] = {FrameScaler::AlignedImage(size), FrameScaler::AlignedImage(size)};
    QImage painting[2];
    int told = 0;
    input.SetBandHook([&](const MediaInput::Band& band) {
        ++told;
        QCOMPARE(band.width, 320);
        QCOMPARE(band.height, 180);
        if (band.y == 0) {
            painting[0] = pool[0];
            painting[1] = pool[1];
            bands.Begin(band.buffer, QSize(band.width, band.height), size, flags, pool, 2);
        }
        if (band.y >= freeFrom)
            painting[0] = painting[1] = QImage();
        bands.Add(band.buffer, band.y, band.rows);
    });
    int pictures = 0, banded = 0, broken = 0;
    for (MediaInput::Result r; (r = input.Next()) != MediaInput::End;) {
        QVERIFY(r != MediaInput::Error);
        if (r != MediaInput::Video)
            continue;
        ++pictures;
        const AVFrame* frame = input.Frame();
        const bool concealed = frame->decode_error_flags != 0;
        broken += concealed;
        painting[0] = painting[1] = QImage();
        const QImage image = bands.Take(frame);
        if (image.isNull())
            continue;
        QVERIFY2(!concealed, "a concealed picture must be scaled whole");
        ++banded;
        const QImage whole = FrameScaler().Render(frame, size, flags);
        QCOMPARE(image.size(), size);
        for (int y = 0; y < size.height(); ++y)
            QVERIFY2(memcmp(image.constScanLine(y), whole.constScanLine(y), size.width() * 4) == 0,
                     qPrintable(QStringLiteral("picture %1, line %2").arg(pictures).arg(y)));
    }
    QVERIFY(pictures > 40);
    if (bFrames > 0) {
        QCOMPARE(told, 0);
    } else if (freeFrom > 180) {
        QCOMPARE(banded, 0);
    } else if (damaged) {
        QVERIFY(broken > 0);
        QCOMPARE(banded, pictures - broken);
    } else {
        QCOMPARE(banded, pictures);
    }
}

// Views of two kinds of camera play side by side. The decoder made ready for a seek in one kind's stream stays while
// that stream plays: making one ready at each key frame of either would open and warm a frame-threaded decoder
// several times a second.
void MediaInputTest::readyDecoderStaysWhileItsStreamPlays()
{
    // Made ready only with two or more cores left free beside the views.
    if (lxcore::CatchUpThreads::Cores() < 4)
        QSKIP("fewer than 4 cores: no decoder is made ready for seeks");
    QStringList paths;
    for (const QSize& size : {QSize(320, 240), QSize(352, 288)}) {
        TestClip clip;
        clip.width = size.width();
        clip.height = size.height();
        clip.seconds = 8;
        const QString path = m_dir.filePath(QStringLiteral("camera_%1.mp4").arg(size.width()));
        QCOMPARE(clip.Write(path.toStdString()), 0);
        paths << path;
    }
    MediaInput inputs[2];
    for (int i = 0; i < 2; ++i)
        QCOMPARE(inputs[i].Open(paths[i].toStdString(), false), 0);
    const int before = lxcore::SeekCatchUp::DecodersMadeReady();
    // A key frame a second in each; paced as views play, as the cores the views leave free, measured over their
    // last seconds of play, size the decoder.
    int ended = 0;
    while (ended < 2) {
        ended = 0;
        for (MediaInput& input : inputs) {
            MediaInput::Result r = MediaInput::Audio;
            while (r == MediaInput::Audio)
                r = input.Next();
            QVERIFY(r != MediaInput::Error);
            ended += r == MediaInput::End;
        }
        QThread::msleep(40);
    }
    const int made = lxcore::SeekCatchUp::DecodersMadeReady() - before;
    QVERIFY2(made >= 1 && made <= 2, QByteArray::number(made));
}

void MediaInputTest::readyDecoderServesAnotherCameraOfItsSize_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QStringList>("options");
    // CAVLC against CABAC with 8x8 transforms.
    QTest::addRow("H.264") << "libx264" << QStringList{"", ""};
    // Sample offsets, sign hiding and intra smoothing on against off.
    QTest::addRow("H.265") << "libx265"
                           << QStringList{"sao=0:signhide=0:strong-intra-smoothing=0",
                                          "sao=1:signhide=1:strong-intra-smoothing=1"};
}

// Two cameras of one size whose encoders set their streams up differently. Seeks in one and the other, in turn,
// take the decoder the seek before left ready, and each gives the picture playing through gives: decoding one
// camera's stream with the other's parameter sets would not.
void MediaInputTest::readyDecoderServesAnotherCameraOfItsSize()
{
    QFETCH(QString, encoder);
    QFETCH(QStringList, options);
    if (!avcodec_find_encoder_by_name(encoder.toLatin1().constData()))
        QSKIP("the encoder is missing");
    constexpr int64_t kTargetMs = 1920;
    MediaInput inputs[2];
    std::map<int64_t, uint32_t> played[2];
    const char* presets[2] = {"ultrafast", "veryfast"};
    for (int i = 0; i < 2; ++i) {
        TestClip clip;
        clip.seconds = 4;
        clip.gopSeconds = 2;
        clip.detail = true;
        clip.encoder = encoder.toStdString();
        clip.preset = presets[i];
        clip.encoderOptions = options[i].toStdString();
        const QString path = m_dir.filePath(QStringLiteral("kind_%1_%2.mp4").arg(encoder, presets[i]));
        QCOMPARE(clip.Write(path.toStdString()), 0);
        QCOMPARE(inputs[i].Open(path.toStdString(), false), 0);
        for (MediaInput::Result r; (r = inputs[i].Next()) != MediaInput::End;) {
            QVERIFY(r != MediaInput::Error);
            if (r == MediaInput::Video)
                played[i][inputs[i].FrameMs()] = TestClip::Checksum(inputs[i].Frame());
        }
        QVERIFY(played[i].count(kTargetMs));
    }
    QVERIFY(played[0][kTargetMs] != played[1][kTargetMs]);

    const int opened = lxcore::SeekCatchUp::DecodersOpenedForSeeks();
    for (int seek = 0; seek < 4; ++seek) {
        MediaInput& input = inputs[seek % 2];
        QCOMPARE(input.SeekMs(kTargetMs, true), 0);
        for (MediaInput::Result r; (r = input.Next()) != MediaInput::Video || input.FrameMs() < kTargetMs - 20;)
            QVERIFY(r != MediaInput::Error && r != MediaInput::End);
        if (!input.CatchingUp())
            QSKIP("too few cores free for a seek's frame threads");
        QCOMPARE(input.FrameMs(), kTargetMs);
        QVERIFY2(TestClip::Checksum(input.Frame()) == played[seek % 2][kTargetMs], presets[seek % 2]);
        // Its decoder is ready for the next seek once its catch-up ends, at the next key frame.
        while (input.CatchingUp())
            QVERIFY(input.Next() != MediaInput::Error);
    }
    // The first seek may find none ready.
    const int own = lxcore::SeekCatchUp::DecodersOpenedForSeeks() - opened;
    QVERIFY2(own <= 1, QByteArray::number(own));
}

QTEST_GUILESS_MAIN(MediaInputTest)
#include "tst_MediaInput.moc"
