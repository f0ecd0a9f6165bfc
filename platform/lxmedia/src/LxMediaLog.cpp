/*
 * Formats into 512 bytes, cutting longer text, and writes one tagged line to stderr.
 */
#include "LxMediaLog.h"

#include <cstdarg>
#include <cstdio>

void LxMediaLog(const char* function, const char* format, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    fprintf(stderr, "[%s] %s\n", function, text);
}
