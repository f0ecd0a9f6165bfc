#pragma once

// Debug log. A line is written when its mask shares a bit with the set mask and its level is at
// most the set level (1 failure, 2 warning, 3 notice, 4 information, 5 and up detail).
// Each line carries the local time, the level, the thread and the function, and goes to stderr
// and to the log file: $NELTA_LOG_DIR/<program>.log, else <program folder>/log/<program>.log.

enum NeltaDbgLevel {
    NELTA_DBG_ERROR = 1,
    NELTA_DBG_WARNING = 2,
    NELTA_DBG_NOTICE = 3,
    NELTA_DBG_INFO = 4,
    NELTA_DBG_DETAIL = 5,
    NELTA_DBG_TRACE = 7,
};

void NeltaDBG_SetLevelMask(unsigned mask, int level);
void NeltaDBG_GetLevelMask(unsigned* mask, int* level);
// Sends the lines to this file instead (empty or null: back to the default); the folder is created.
void NeltaDBG_SetLogFile(const char* path);
// The file lines go to now.
const char* NeltaDBG_GetLogFile();
void NeltaDBG_Printf_f(unsigned mask, int level, const char* function, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
