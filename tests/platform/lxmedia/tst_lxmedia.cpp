/*
 * Exercises the LxMedia wrapper over FFmpeg: lazy loading of its libraries, ORV tag round trips,
 * refusal of protocols that reach past a plain file or stream, rejection of malformed recordings,
 * and probing a recording while it is still being written. initTestCase has to run first, because
 * it checks the libraries are not yet mapped, triggers their loading, and encodes the shared
 * DemoClip that later slots write out. A loopback PlaylistServer thread acts as a stream server
 * whose playlist points at a local file. All slots share one QTemporaryDir, so hostileFiles_data
 * reads a.orv left by the earlier orvTagsRoundTrip row.
 */
#include "DemoClip.h"
#include "LxMedia.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Answers every request on a loopback port with one playlist, as a hostile stream server would.
class PlaylistServer
{
public:
    // Binds loopback port 0 so the kernel picks a free port, read back through getsockname; on any
    // failure it returns with m_port still 0 and no thread, which tests catch through Port() > 0.
    explicit PlaylistServer(const QByteArray& playlist) : m_playlist(playlist)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 8) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // Started only after m_port and m_fd are final, so Run never sees a half-built server.
        m_thread = std::thread([this] { Run(); });
    }
    // m_stop must be set before join; when idle, Run notices it within one 100 ms poll timeout.
    ~PlaylistServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    int Port() const { return m_port; }

private:
    void Run()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // Polling with a timeout instead of blocking in accept is what lets the loop see
            // m_stop.
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            QByteArray request;
            char buf[1024];
            // Reads until the end of the headers, or until the peer closes or fails; the request
            // is never parsed, and every connection gets the same playlist.
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<int>(n));
            }
            const QByteArray answer = "HTTP/1.0 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\n"
                                      "Content-Length: " +
                                      QByteArray::number(m_playlist.size()) + "\r\n\r\n" + m_playlist;
            // HTTP/1.0 with Content-Length and a close gives one answer per connection;
            // MSG_NOSIGNAL keeps a client that hung up from raising SIGPIPE.
            send(c, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
            close(c);
        }
    }

    QByteArray m_playlist;
    int m_fd = -1;
    int m_port = 0;
    // Atomic because the destructor writes it on another thread while Run reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// True when a library of that name is mapped into this process.
bool Mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Searches the whole map text, so the name also matches versioned file names; an unreadable
    // map counts as not mapped.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

class TstLxMedia : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Encoded once in initTestCase, then written by several slots under different names and
    // containers.
    DemoClip m_clip;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // FFmpeg's libraries are neither linked nor mapped until the first call into them
        QVERIFY(!LxMediaLibrariesLoaded());
        QVERIFY(!Mapped("libavcodec.so"));
        // This is the first call into FFmpeg and so the one that loads it; after it, both
        // libavcodec and libswscale must be mapped.
        av_log_set_level(AV_LOG_QUIET);
        QVERIFY(LxMediaLibrariesLoaded());
        QVERIFY(Mapped("libavcodec.so"));
        QVERIFY(Mapped("libswscale.so"));
        // Must succeed before any slot writes m_clip.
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
        // filePath puts the name under the temporary directory, so "concat:b.orv" becomes an
        // absolute path with the colon mid-name, and the test expects it to open as a file rather
        // than through concat.
        const std::string path = m_dir.filePath(name).toStdString();
        LxOrvInfo in;
        // The trailing 123 checks that milliseconds survive the round trip, not just whole
        // seconds.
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
        // Opening it as plain input also shows the tags left the container readable, with an H.264
        // first stream that LxMediaVideoCodecCode reports as 1.
        QCOMPARE(LxMediaOpenInput(&ctx, path.c_str(), false), LXMEDIA_OK);
        QCOMPARE(ctx->streams[0]->codecpar->codec_id, AV_CODEC_ID_H264);
        QCOMPARE(LxMediaVideoCodecCode(ctx->streams[0]->codecpar->codec_id), uint8_t(1));
        LxMediaCloseInput(&ctx);
        // LxMediaCloseInput must null the caller's pointer.
        QVERIFY(!ctx);
    }

    void refusesProtocols_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("network");
        // With network false only local input is allowed, so RTSP is refused; the protocol rows
        // pass true to show that even network mode refuses concat, pipe, data and subfile.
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
        // A refusal must leave ctx null, so a caller has nothing to free.
        QVERIFY(!ctx);
    }

    // A stream server must not make the engine read this machine's files through its playlist.
    void networkPlaylistCannotReachLocalFiles()
    {
        const QString segment = m_dir.filePath("local.ts");
        QCOMPARE(m_clip.Write(QFile::encodeName(segment).toStdString(), nullptr), LXMEDIA_OK);
        AVFormatContext* ctx = nullptr;
        // Proves the segment plays when opened directly, so a failure through the playlist comes
        // from the protocol gate and not from a bad file.
        QCOMPARE(LxMediaOpenInput(&ctx, QFile::encodeName(segment).constData(), false), LXMEDIA_OK);
        LxMediaCloseInput(&ctx);

        // The playlist names the segment with a file: URL, which is how a network open could reach
        // local disk.
        PlaylistServer server("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile:" +
                              QFile::encodeName(segment) + "\n#EXT-X-ENDLIST\n");
        QVERIFY(server.Port() > 0);
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.Port()) + "/live.m3u8";
        const int r = LxMediaOpenInput(&ctx, url.constData(), true);
        // Refusal, or an open that found no streams, both pass; the short-circuit keeps ctx from
        // being read when the open failed.
        const bool reachedFile = r == LXMEDIA_OK && ctx->nb_streams > 0;
        LxMediaCloseInput(&ctx);
        QVERIFY(!reachedFile);
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray(4096, '\x5a');
        QFile f(m_dir.filePath("a.orv"));
        f.open(QIODevice::ReadOnly);
        // First 60 bytes of a.orv from orvTagsRoundTrip's plain row; if that file were missing,
        // read would return nothing and this row would repeat "empty".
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
        // Every such file must give a negative code instead of a crash or made-up tags.
        QVERIFY(LxOrvReadFileInfo(path.toUtf8().constData(), &info) < 0);
    }

    void plainFileIsNoRecording()
    {
        const std::string path = m_dir.filePath("plain.mp4").toStdString();
        QCOMPARE(m_clip.Write(path, nullptr), LXMEDIA_OK);
        LxOrvInfo info;
        // A valid MP4 without ORV tags is its own case: both the tag reader and the prober must
        // return LXMEDIA_EFORMAT, not a generic failure.
        QCOMPARE(LxOrvReadFileInfo(path.c_str(), &info), LXMEDIA_EFORMAT);
        LxOrvProbe probe;
        QCOMPARE(LxOrvProbeFile(path.c_str(), &probe), LXMEDIA_EFORMAT);
    }

    // While a recording is written, what is on disk already plays up to a second before the last packet written
    // (a crash loses no more); a file killed before its first cluster closed holds nothing to play.
    void recordingPlaysWhileWritten()
    {
        DemoClip clip;
        // The final checks expect width 96, 25 fps and 100 frames from this clip.
        QCOMPARE(clip.Encode(96, 64, 25, 100, 5), LXMEDIA_OK);
        const std::string source = m_dir.filePath("source.mp4").toStdString();
        QCOMPARE(clip.Write(source, nullptr), LXMEDIA_OK);
        AVFormatContext* in = nullptr;
        QCOMPARE(LxMediaOpenInput(&in, source.c_str(), false), LXMEDIA_OK);

        const std::string path = m_dir.filePath("growing.orv").toStdString();
        LxOrvInfo tags;
        tags.startMs = 1767000000000;
        tags.cuid = "CAM-C";
        AVFormatContext* out = nullptr;
        // LxOrvCreateOutput prepares the container and tags; the test then adds the stream and
        // opens the file itself, as a recorder would.
        QCOMPARE(LxOrvCreateOutput(&out, path.c_str(), tags), LXMEDIA_OK);
        AVStream* os = avformat_new_stream(out, nullptr);
        QVERIFY(os && avcodec_parameters_copy(os->codecpar, in->streams[0]->codecpar) >= 0);
        // Clearing the source container's codec tag lets the muxer choose its own; a tag foreign
        // to the output can make avformat_write_header fail.
        os->codecpar->codec_tag = 0;
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", LXMEDIA_LOCAL_PROTOCOLS, 0);
        // Opened with the local-only whitelist and an explicit file: prefix, so the path cannot be
        // taken for another protocol.
        QVERIFY(avio_open2(&out->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &opts) >= 0);
        av_dict_free(&opts);
        QVERIFY(avformat_write_header(out, nullptr) >= 0);

        const std::string copy = m_dir.filePath("copy.orv").toStdString();
        AVPacket* pkt = av_packet_alloc();
        uint32_t written = 0;
        while (av_read_frame(in, pkt) >= 0) {
            av_packet_rescale_ts(pkt, in->streams[0]->time_base, os->time_base);
            // The input byte offset means nothing in the new file, so it is dropped.
            pkt->pos = -1;
            QVERIFY(av_write_frame(out, pkt) >= 0);
            // av_write_frame leaves the packet to its caller.
            av_packet_unref(pkt);
            ++written;
            // What a crash now would leave.
            QFile::remove(QString::fromStdString(copy));
            QVERIFY(QFile::copy(QString::fromStdString(path), QString::fromStdString(copy)));
            LxOrvProbe p;
            const int r = LxOrvProbeFile(copy.c_str(), &p);
            // A cluster holds up to 1 s (26 frames here) before it reaches the file.
            const uint32_t onDisk = r == LXMEDIA_OK ? p.frames : 0;
            // At 40 ms a frame, one second is 25 frames; the slack of 27 covers a full 26-frame
            // cluster plus the packet just written, so after 30 writes at least 3 frames must
            // probe.
            QVERIFY2(onDisk + 27 >= written, qPrintable(QString("%1 of %2 frames").arg(onDisk).arg(written)));
            // Until the first cluster reaches disk the probe fails, which the check above allows
            // only while written is 27 or less.
            if (r != LXMEDIA_OK)
                continue;
            QCOMPARE(p.startMs, tags.startMs);
            // Each probed frame spans 40 ms, so 10 frames must give 400 ms.
            QCOMPARE(p.endMs - p.startMs, int64_t(p.frames) * 40);
            QCOMPARE(p.info.cuid, std::string("CAM-C"));
        }
        av_packet_free(&pkt);
        QVERIFY(av_write_trailer(out) >= 0);
        // avformat_free_context does not close pb, so it is closed first.
        avio_closep(&out->pb);
        avformat_free_context(out);
        LxMediaCloseInput(&in);
        LxOrvProbe whole;
        QCOMPARE(LxOrvProbeFile(path.c_str(), &whole), LXMEDIA_OK);
        // Only after the trailer must the whole file give all 100 frames and exactly the clip's
        // duration.
        QCOMPARE(whole.frames, 100u);
        QCOMPARE(whole.endMs - whole.startMs, clip.DurationMs());
        QCOMPARE(int(whole.width), 96);
        QCOMPARE(int(whole.frameRate), 25);
    }
};

QTEST_GUILESS_MAIN(TstLxMedia)
#include "tst_lxmedia.moc"
