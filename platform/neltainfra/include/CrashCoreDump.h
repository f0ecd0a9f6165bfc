#pragma once

// Fallback crash report, for when the crash handler process cannot run. Installs handlers for
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that write a short text report (signal, thread,
// time, backtrace) to <folder>/crash-<pid>-<seconds>.txt and then let the process die as it would
// have. The folder is the one set last, else <program folder>/crashdump. Returns 0, -1 on failure.
int CrashCoreDump();
// Sets the report folder (created when missing); call before or after CrashCoreDump().
int CrashCoreDumpSetFolder(const char* folder);
const char* CrashCoreDumpGetFolder();
