#pragma once

// Result codes of the engine's calls; the live input under the engine answers with them too.
constexpr int LXERR_OK = 0;
constexpr int LXERR_FAIL = -1;
constexpr int LXERR_ARG = -4;        // null or closed handle, bad argument, view out of range
constexpr int LXERR_OPEN = -5;       // the source cannot be opened
constexpr int LXERR_FORMAT = -6;     // not a playable recording
constexpr int LXERR_BUSY = -7;       // already running, or at the end
constexpr int LXERR_NOSOURCE = -9;   // nothing to take (no picture, no source)
constexpr int LXERR_NOLIST = -11;    // no play list of that name
constexpr int LXERR_DENIED = -13;    // protocol or scheme not allowed
constexpr int LXERR_EXISTS = -17;    // a play list of that name, or that URL in the list, is already there
constexpr int LXERR_DISKFULL = -22;  // the target disk is full
constexpr int LXERR_QUEUEFULL = -27; // every export slot runs a task
constexpr int LXERR_NOREPLACE = -30; // the target's file system cannot add a file without replacing one
