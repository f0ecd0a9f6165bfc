#include "DemoClip.h"
#include "LxMedia.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

class TstLxMedia : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    DemoClip m_clip;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_QUIET);
        QCOMPARE(m_clip.Encode(64, 48, 10, 20, 3), LXMEDIA_OK);
    }

    // Names that FFmpeg would read as protocols or options still name local files.
    void orvTagsRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "a.orv";
        QTest::newRow("colon") << "concat:b.orv";
        QTest::newRow("ampersand and equals") << "x&filename=y.orv";
    }
    void orvTagsRoundTrip()
    {
        QFETCH(QString, name);
        const std::string path = m_dir.filePath(name).toStdString();
        LxOrvInfo in;
        in.startMs = 1767000000123;
        in.channel = 7;
        in.stream = 1;
        in.recordType = 4;
        in.cuid = "CAM-7";
        QCOMPARE(m_clip.Write(path, &in), LXMEDIA_OK);
        LxOrvInfo out;
        QCOMPARE(LxOrvReadFileInfo(path.c_str(), &out), LXMEDIA_OK);
        QCOMPARE(out.startMs, in.startMs);
        QCOMPARE(out.channel, 7);
        QCOMPARE(out.stream, 1);
        QCOMPARE(out.recordType, 4);
        QCOMPARE(out.cuid, std::string("CAM-7"));
        AVFormatContext* ctx = nullptr;
        QCOMPARE(LxMediaOpenInput(&ctx, path.c_str(), false), LXMEDIA_OK);
        QCOMPARE(ctx->streams[0]->codecpar->codec_id, AV_CODEC_ID_H264);
        QCOMPARE(LxMediaVideoCodecCode(ctx->streams[0]->codecpar->codec_id), uint8_t(1));
        LxMediaCloseInput(&ctx);
        QVERIFY(!ctx);
    }

    void refusesProtocols_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("network");
        QTest::newRow("stream where a file is expected") << "rtsp://127.0.0.1:1/x" << false;
        QTest::newRow("concat") << "concat:/etc/hostname|/etc/hostname" << true;
        QTest::newRow("pipe") << "pipe:0" << true;
        QTest::newRow("data") << "data:text/plain;base64,AAAA" << true;
        QTest::newRow("subfile") << "subfile,,start,0,end,10,,:/etc/hostname" << true;
        QTest::newRow("missing file") << "/nonexistent/a.orv" << false;
    }
    void refusesProtocols()
    {
        QFETCH(QString, url);
        QFETCH(bool, network);
        AVFormatContext* ctx = nullptr;
        QVERIFY(LxMediaOpenInput(&ctx, url.toUtf8().constData(), network) < 0);
        QVERIFY(!ctx);
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray(4096, '\x5a');
        QFile f(m_dir.filePath("a.orv"));
        f.open(QIODevice::ReadOnly);
        QTest::newRow("truncated recording") << f.read(60);
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath("hostile.orv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        LxOrvInfo info;
        QVERIFY(LxOrvReadFileInfo(path.toUtf8().constData(), &info) < 0);
    }

    void plainFileIsNoRecording()
    {
        const std::string path = m_dir.filePath("plain.mp4").toStdString();
        QCOMPARE(m_clip.Write(path, nullptr), LXMEDIA_OK);
        LxOrvInfo info;
        QCOMPARE(LxOrvReadFileInfo(path.c_str(), &info), LXMEDIA_EFORMAT);
    }
};

QTEST_GUILESS_MAIN(TstLxMedia)
#include "tst_lxmedia.moc"
