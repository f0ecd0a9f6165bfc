#include "LxMedia.h"
#include "PicturePool.h"
#include "PictureTally.h"
#include "TestClip.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using lxcore::PicturePool;
using lxcore::PictureTally;

namespace
{

// A checksum of each picture's visible pixels, decoded from `path` with that many frame threads; with a tally,
// into the pool's buffers, else into FFmpeg's own. Checks each pool picture's layout on the way.
std::vector<quint32> DecodeAll(const QString& path, int threads, PictureTally* tally)
{
    std::vector<quint32> sums;
    AVFormatContext* fmt = nullptr;
    if (LxMediaOpenInput(&fmt, path.toLocal8Bit().constData(), false) != 0)
        return sums;
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt->streams[video]->codecpar;
    AVCodecContext* c = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    avcodec_parameters_to_context(c, par);
    c->thread_count = threads;
    if (tally)
        tally->Attach(c);
    avcodec_open2(c, c->codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto collect = [&] {
        while (avcodec_receive_frame(c, frame) == 0) {
            if (tally) {
                for (int p = 0; p < 3; ++p) {
                    if (frame->linesize[p] % 64 != 0 || reinterpret_cast<uintptr_t>(frame->data[p]) % 64 != 0)
                        sums.push_back(0xbad);
                }
            }
            sums.push_back(TestClip::Checksum(frame));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, packet) == 0) {
        if (packet->stream_index == video)
            avcodec_send_packet(c, packet);
        av_packet_unref(packet);
        collect();
    }
    avcodec_send_packet(c, nullptr);
    collect();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    LxMediaCloseInput(&fmt);
    return sums;
}

} // namespace

class PicturePoolTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsIntoFFmpegsOwnBuffers_data();
    void decodesAsIntoFFmpegsOwnBuffers();
    void releasedPicturesServeTheNextDecoderThenGoBack();
    void keepsTheReserveOfADecoderMadeReady();

private:
    QString WriteClip(int width, int height, int bFrames = 0);

    QTemporaryDir m_dir;
};

QString PicturePoolTest::WriteClip(int width, int height, int bFrames)
{
    TestClip clip;
    clip.width = width;
    clip.height = height;
    clip.seconds = 2;
    clip.detail = true;
    clip.bFrames = bFrames;
    const QString path = m_dir.filePath(QStringLiteral("clip_%1x%2_%3.mp4").arg(width).arg(height).arg(bFrames));
    return clip.Write(path.toStdString()) == 0 ? path : QString();
}

void PicturePoolTest::decodesAsIntoFFmpegsOwnBuffers_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bFrames");
    QTest::addColumn<int>("threads");
    QTest::newRow("320x240, one thread") << 320 << 240 << 0 << 1;
    // Neither side a multiple of 16 or of the line alignment.
    QTest::newRow("322x182, B-pictures, frame threads") << 322 << 182 << 2 << 4;
    QTest::newRow("1280x720, frame threads") << 1280 << 720 << 0 << 4;
}

// The pool's buffers are laid out as the decoder needs them: the same pictures come out, every plane and line
// aligned, nothing written past a plane into the next.
void PicturePoolTest::decodesAsIntoFFmpegsOwnBuffers()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bFrames);
    QFETCH(int, threads);
    if (bFrames > 0 && !avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: no B-pictures");
    const QString path = WriteClip(width, height, bFrames);
    QVERIFY(!path.isEmpty());
    const std::vector<quint32> own = DecodeAll(path, threads, nullptr);
    auto tally = std::make_shared<PictureTally>();
    const std::vector<quint32> pooled = DecodeAll(path, threads, tally.get());
    QVERIFY(own.size() > 40);
    QCOMPARE(pooled, own);
    QCOMPARE(tally->Live(), 0);
}

// A decoder that goes leaves its pictures to the next one of their size, which then maps no memory of its own;
// what nobody takes goes back to the system a few seconds later.
void PicturePoolTest::releasedPicturesServeTheNextDecoderThenGoBack()
{
    const QString path = WriteClip(640, 360);
    QVERIFY(!path.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(PicturePool::IdleBytes(), size_t(0), PicturePool::KeepMs() + 2000);
    auto tally = std::make_shared<PictureTally>();
    const size_t before = PicturePool::BusyBytes() + PicturePool::IdleBytes();
    QVERIFY(!DecodeAll(path, 2, tally.get()).empty());
    const size_t mapped = PicturePool::BusyBytes() + PicturePool::IdleBytes();
    QVERIFY(mapped > before);
    QCOMPARE(PicturePool::BusyBytes(), size_t(0));
    QVERIFY(!DecodeAll(path, 2, tally.get()).empty());
    QCOMPARE(PicturePool::BusyBytes() + PicturePool::IdleBytes(), mapped);
    QTRY_COMPARE_WITH_TIMEOUT(PicturePool::IdleBytes(), size_t(0), PicturePool::KeepMs() + 2000);
}

// A decoder made ready for seeks keeps the pictures it will need beyond the view's, past the wait; the rest of
// what was released goes back, and the reserve too once it is withdrawn. A reserve beyond what was released is
// made up, and a decoder of that size then maps nothing of its own.
void PicturePoolTest::keepsTheReserveOfADecoderMadeReady()
{
    const QString path = WriteClip(640, 360);
    QVERIFY(!path.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(PicturePool::IdleBytes(), size_t(0), PicturePool::KeepMs() + 2000);
    AVFormatContext* fmt = nullptr;
    QCOMPARE(LxMediaOpenInput(&fmt, path.toLocal8Bit().constData(), false), 0);
    const AVCodecParameters* par =
        fmt->streams[av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)]->codecpar;
    AVCodecContext* ready = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    QCOMPARE(avcodec_parameters_to_context(ready, par), 0);
    LxMediaCloseInput(&fmt);
    PicturePool::Reserve(ready, 1);
    auto tally = std::make_shared<PictureTally>();
    QVERIFY(!DecodeAll(path, 4, tally.get()).empty());
    const size_t released = PicturePool::IdleBytes();
    QTest::qWait(PicturePool::KeepMs() + 1000);
    const size_t kept = PicturePool::IdleBytes();
    QVERIFY2(kept > 0 && kept * 3 < released, QByteArray::number(qulonglong(kept)));
    // A reserve larger than what was released is made up, once the decoders had the time to settle.
    PicturePool::Reserve(ready, 3);
    QCOMPARE(PicturePool::IdleBytes(), kept);
    QTRY_COMPARE_WITH_TIMEOUT(PicturePool::IdleBytes(), 3 * kept, PicturePool::KeepMs() + 2000);
    QVERIFY(!DecodeAll(path, 1, tally.get()).empty());
    QCOMPARE(PicturePool::BusyBytes() + PicturePool::IdleBytes(), 3 * kept);
    PicturePool::Reserve(nullptr, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PicturePool::IdleBytes(), size_t(0), PicturePool::KeepMs() + 2000);
    avcodec_free_context(&ready);
}

QTEST_GUILESS_MAIN(PicturePoolTest)
#include "tst_PicturePool.moc"
