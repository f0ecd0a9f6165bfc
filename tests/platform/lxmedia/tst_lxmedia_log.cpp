/*
 * Checks that FFmpeg's log lines reach the file set by NeltaDBG_SetLogFile, tagged with the FFmpeg
 * component name, and that nothing reaches stderr. The single slot writes a cut MP4, points
 * descriptor 2 at a temporary file, opens the MP4 so FFmpeg logs an error, then restores stderr
 * and checks both outputs.
 */
#include "LxMedia.h"
#include "NeltaDebug.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavformat/avformat.h>
}

#include <unistd.h>

// FFmpeg's own messages reach the program's debug log, under the name of the part that wrote them,
// and not the terminal.
class TestLxMediaLog : public QObject
{
    Q_OBJECT

private slots:
    void ffmpegMessagesJoinTheLog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An MP4 cut after its first box: the reader says the index is missing.
        const QString media = dir.filePath(QStringLiteral("cut.mp4"));
        QFile file(media);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length 24 is needed because the literal contains NUL bytes, which would
        // otherwise end it at its first byte.
        file.write(QByteArray("\0\0\0\x18"
                              "ftypisom\0\0\x02\0isomiso2",
                              24) +
                   QByteArray(4000, '\x11'));
        file.close();

        const QString log = dir.filePath(QStringLiteral("media.log"));
        const QString terminal = dir.filePath(QStringLiteral("stderr.txt"));
        NeltaDBG_SetLogFile(QFile::encodeName(log).constData());
        // Flushing before dup2 keeps earlier buffered stderr text out of the capture file.
        fflush(stderr);
        // The saved copy of descriptor 2 is what restores the real stderr afterwards.
        const int saved = dup(2);
        FILE* sink = fopen(QFile::encodeName(terminal).constData(), "w");
        QVERIFY(sink);
        dup2(fileno(sink), 2);
        AVFormatContext* ctx = nullptr;
        const int rc = LxMediaOpenInput(&ctx, QFile::encodeName(media).constData(), false);
        LxMediaCloseInput(&ctx);
        // Flushed again so anything FFmpeg wrote during the open lands in the capture before
        // descriptor 2 is restored.
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        fclose(sink);
        NeltaDBG_SetLogFile(nullptr);

        QVERIFY(rc < 0);
        QFile text(log);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QByteArray lines = text.readAll();
        // The demuxer's comma-separated name list is the component name FFmpeg logs under.
        QVERIFY2(lines.contains("[ERROR]") && lines.contains("mov,mp4,m4a,3gp,3g2,mj2: moov atom not found"),
                 lines.constData());
        QFile err(terminal);
        QVERIFY(err.open(QIODevice::ReadOnly));
        // Any byte here means a message escaped to the terminal.
        QCOMPARE(err.readAll(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestLxMediaLog)
#include "tst_lxmedia_log.moc"
