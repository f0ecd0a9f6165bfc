#pragma once

#include "ConsoleStartup.h"

#include <QString>

class QApplication;

// DalixServer's start-up steps, in the order main runs them.
namespace DalixStartup
{

// Before QApplication: starts the crash handler for the program's folder without waiting for it; the
// fallback dump when it cannot start or does not come up.
CrashHandlerStart StartCrashHandler(const QString& programPath);
// After QApplication: resources, record-server library, log mask, language, working folder, style sheets.
void PrepareApplication();
// Another instance runs: tells the operator, releases the record-server library; returns -1.
int RefuseSecondInstance(const QString& appName);
// Builds the window, waits for the crash handler, runs the event loop (registering with the watchdog after
// the first paint) and cleans up; the loop's code.
int Run(QApplication& app, const QString& programPath, CrashHandlerStart& crashHandler);

} // namespace DalixStartup
