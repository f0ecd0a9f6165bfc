#pragma once

// One log line naming the function it comes from.
void LxMediaLog(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
