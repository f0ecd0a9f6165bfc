#pragma once

#include <QString>

class QApplication;

// DalixServer's start-up steps, in the order main runs them.
namespace DalixStartup
{

// Before QApplication: the crash handler for the program's folder, or the fallback dump.
void StartCrashHandler(const QString& programPath);
// After QApplication: resources, record-server library, log mask, language, working folder, style sheets.
void PrepareApplication();
// Another instance runs: tells the operator, releases the record-server library; returns -1.
int RefuseSecondInstance(const QString& appName);
// Builds the window, registers with the watchdog, runs the event loop and cleans up; the loop's code.
int Run(QApplication& app, const QString& programPath);

} // namespace DalixStartup
