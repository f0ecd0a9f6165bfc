#pragma once

#include <cstdarg>

// Debug log, the program's one log. A line is written when its mask shares a bit with the set mask and
// its level is at most the set level (1 failure, 2 warning, 3 notice, 4 information, 5 and up detail).
// Each line carries the local time, the level, the thread and the function, and goes to the log file:
// $NELTA_LOG_DIR/<program>.log, else <program folder>/log/<program>.log. Nothing reaches the terminal
// unless NELTA_LOG_STDERR=1 is set in the environment.
//
// The file rotates by size: past the limit it becomes <file>.1 (the older ones move up to .2, .3, …) and
// the oldest beyond the kept count is removed, so a program's log never holds more than
// maxBytes × (files + 1).

enum NeltaDbgLevel {
    NELTA_DBG_ERROR = 1,
    NELTA_DBG_WARNING = 2,
    NELTA_DBG_NOTICE = 3,
    NELTA_DBG_INFO = 4,
    NELTA_DBG_DETAIL = 5,
    NELTA_DBG_TRACE = 7,
};

// Every mask bit: the mask of lines that belong to no particular part.
constexpr unsigned NELTA_DBG_MASK_ALL = 0x7fff;

// Default rotation: files of 4 MiB, three older ones kept.
constexpr long long NELTA_DBG_ROTATE_BYTES = 4ll * 1024 * 1024;
constexpr int NELTA_DBG_ROTATE_FILES = 3;

void NeltaDBG_SetLevelMask(unsigned mask, int level);
void NeltaDBG_GetLevelMask(unsigned* mask, int* level);
// Sends the lines to this file instead (empty or null: back to the default); the folder is created.
void NeltaDBG_SetLogFile(const char* path);
// The file lines go to now.
const char* NeltaDBG_GetLogFile();
// Size of one file before it rotates, and how many rotated files are kept (0: none, the file starts anew).
void NeltaDBG_SetRotation(long long maxBytes, int files);
void NeltaDBG_Printf_f(unsigned mask, int level, const char* function, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
void NeltaDBG_VPrintf_f(unsigned mask, int level, const char* function, const char* format, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 0)))
#endif
    ;
// Qt's own messages (qDebug, qWarning, …, and Qt's internal warnings) go to this log from now on, at
// their level: debug 5, information 4, warning 2, critical and fatal 1. A program calls it first thing.
void NeltaDBG_CaptureQtMessages();

// The usual way to write a line: every mask bit, the calling function's name.
#define NELTA_LOG(level, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, (level), __func__, __VA_ARGS__)
