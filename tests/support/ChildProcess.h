#pragma once

#include <QProcess>

// Ends a helper process a test or benchmark started: its input closed first, which ends the loopback servers
// cleanly, then killed when it does not end within seconds.
inline void StopChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}
