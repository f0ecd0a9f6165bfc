#pragma once

// Why a stream could not be opened, or why one that played ended. Named where it happens (the live input, FFmpeg's
// path in the engine) and carried with the engine's stream events, so that the player words it and decides whether to
// try again; the log keeps the technical detail.
enum class LxStreamReason : int {
    None = 0,
    Credentials, // the camera refused the user name or password (401, 403)
    NoStream,    // no such stream at this address (404)
    Busy,        // the camera is busy (503)
    NoAnswer,    // nothing answers at this address (refused, unreachable, no answer in time)
    NoPicture,   // the stream has no picture the player can show
    Ended,       // the camera ended the stream (BYE, or it closed the connection)
    Silent,      // no packets for 10 s
    Other,       // anything else: the log says what
};

// The reason an RTSP or HTTP status other than 200 stands for.
LxStreamReason LxStreamReasonOfStatus(int status);
// The reason FFmpeg's error code stands for, when opening (playing false) or reading a stream.
LxStreamReason LxStreamReasonOfError(int averror, bool playing);
