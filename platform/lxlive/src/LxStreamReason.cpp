/*
 * Maps an RTSP status code, or an FFmpeg error together with whether playback had begun, to a
 * LxStreamReason value, and anything not listed gives Other.
 */
#include "LxStreamReason.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

LxStreamReason LxStreamReasonOfStatus(int status)
{
    switch (status) {
    case 401:
    case 403:
        return LxStreamReason::Credentials;
    case 404:
        return LxStreamReason::NoStream;
    case 503:
        return LxStreamReason::Busy;
    default:
        return LxStreamReason::Other;
    }
}

LxStreamReason LxStreamReasonOfError(int averror, bool playing)
{
    switch (averror) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return LxStreamReason::Credentials;
    case AVERROR_HTTP_NOT_FOUND:
        return LxStreamReason::NoStream;
    // FFmpeg folds every 5xx answer into this one; a camera out of sessions answers 503.
    case AVERROR_HTTP_SERVER_ERROR:
        return LxStreamReason::Busy;
    case AVERROR_STREAM_NOT_FOUND:
        return LxStreamReason::NoPicture;
    case AVERROR_EOF:
        return LxStreamReason::Ended;
    // A timeout once playback had begun reads as the stream going silent; before that, it reads as
    // the server never answering.
    case AVERROR(ETIMEDOUT):
        return playing ? LxStreamReason::Silent : LxStreamReason::NoAnswer;
    case AVERROR(ECONNREFUSED):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
    case AVERROR(EHOSTDOWN):
        return LxStreamReason::NoAnswer;
    // A reset or broken connection after playback began reads as the stream's end; before it, the
    // cause is left as Other.
    case AVERROR(ECONNRESET):
    case AVERROR(EPIPE):
        return playing ? LxStreamReason::Ended : LxStreamReason::Other;
    default:
        return LxStreamReason::Other;
    }
}
