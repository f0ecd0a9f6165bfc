/*
 * Table-driven checks that LxStreamReasonOfStatus turns a server status, and LxStreamReasonOfError
 * turns an FFmpeg error code plus whether playback had begun, into an LxStreamReason. Each *_data
 * slot builds rows that QtTest then feeds one at a time to the slot of the same name through
 * QFETCH, which compares the mapped value with the expected one.
 */
#include "LxStreamReason.h"

#include <QtTest>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

// Registers the enum with QMetaType so it can be a QTest column type and a QFETCH target; without
// it addColumn<LxStreamReason> does not compile.
Q_DECLARE_METATYPE(LxStreamReason)

// What a camera's answer or FFmpeg's error code means to the person at the screen.
class StreamReasonTest : public QObject
{
    Q_OBJECT

private slots:
    void ofStatus_data();
    void ofStatus();
    void ofError_data();
    void ofError();
};

void StreamReasonTest::ofStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<LxStreamReason>("reason");
    QTest::newRow("401 Unauthorized") << 401 << LxStreamReason::Credentials;
    QTest::newRow("403 Forbidden") << 403 << LxStreamReason::Credentials;
    QTest::newRow("404 Not Found") << 404 << LxStreamReason::NoStream;
    QTest::newRow("503 Service Unavailable") << 503 << LxStreamReason::Busy;
    // Statuses without a dedicated reason, here 400, 454 and 500, must fall to Other; 503 is the
    // only 5xx status in this table that gives Busy.
    QTest::newRow("400 Bad Request") << 400 << LxStreamReason::Other;
    QTest::newRow("454 Session Not Found") << 454 << LxStreamReason::Other;
    QTest::newRow("500 Internal Server Error") << 500 << LxStreamReason::Other;
}

void StreamReasonTest::ofStatus()
{
    QFETCH(int, status);
    QFETCH(LxStreamReason, reason);
    QCOMPARE(LxStreamReasonOfStatus(status), reason);
}

void StreamReasonTest::ofError_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<LxStreamReason>("reason");
    QTest::newRow("401") << AVERROR_HTTP_UNAUTHORIZED << false << LxStreamReason::Credentials;
    QTest::newRow("403") << AVERROR_HTTP_FORBIDDEN << false << LxStreamReason::Credentials;
    QTest::newRow("404") << AVERROR_HTTP_NOT_FOUND << false << LxStreamReason::NoStream;
    // FFmpeg folds every 5xx answer into this one code, so on this path any server error reads as
    // Busy, even though status 500 by itself maps to Other.
    QTest::newRow("5xx") << AVERROR_HTTP_SERVER_ERROR << false << LxStreamReason::Busy;
    QTest::newRow("refused") << AVERROR(ECONNREFUSED) << false << LxStreamReason::NoAnswer;
    QTest::newRow("unreachable") << AVERROR(EHOSTUNREACH) << false << LxStreamReason::NoAnswer;
    QTest::newRow("no answer in time") << AVERROR(ETIMEDOUT) << false << LxStreamReason::NoAnswer;
    // The same ETIMEDOUT is NoAnswer before playback and Silent once it has started, so the
    // playing flag alone picks the reason.
    QTest::newRow("silent while playing") << AVERROR(ETIMEDOUT) << true << LxStreamReason::Silent;
    QTest::newRow("no video stream") << AVERROR_STREAM_NOT_FOUND << false << LxStreamReason::NoPicture;
    QTest::newRow("ended") << AVERROR_EOF << true << LxStreamReason::Ended;
    // ECONNRESET splits the same way: Ended while playing, Other while still opening.
    QTest::newRow("reset while playing") << AVERROR(ECONNRESET) << true << LxStreamReason::Ended;
    QTest::newRow("reset while opening") << AVERROR(ECONNRESET) << false << LxStreamReason::Other;
    QTest::newRow("damaged") << AVERROR_INVALIDDATA << false << LxStreamReason::Other;
}

void StreamReasonTest::ofError()
{
    QFETCH(int, error);
    QFETCH(bool, playing);
    QFETCH(LxStreamReason, reason);
    QCOMPARE(LxStreamReasonOfError(error, playing), reason);
}

QTEST_GUILESS_MAIN(StreamReasonTest)
#include "tst_StreamReason.moc"
