#pragma once

#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtDebug>

// GStreamer's RTSP server from Debian (tests/player/rtsp_server.py) on a loopback port, for as long as the object
// lives. Its arguments are the script's: a clip or "-", then its options.
class RtspTestServer
{
public:
    ~RtspTestServer() { Stop(); }

    bool Start(const QString& script, const QStringList& args)
    {
        // Debian's interpreter carries the GStreamer bindings.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_process.start(python, QStringList{script} + args);
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer wait;
        wait.start();
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running && wait.elapsed() < 10000)
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT ")) {
            qWarning() << "the RTSP server did not start:" << line << m_process.readAllStandardError();
            return false;
        }
        m_port = line.mid(5).toInt();
        return m_port > 0;
    }

    void Stop() { StopChild(m_process); }

    int Port() const { return m_port; }
    // Before Start: where another process's output is to be piped in (the server's "-" reads pictures there).
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    int m_port = 0;
};
