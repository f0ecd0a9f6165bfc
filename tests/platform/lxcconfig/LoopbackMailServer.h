/*
 * Used by the SMTP tests to run a mail server they control. MakeCertificates runs once per folder,
 * before any Start that passes the resulting cert and key. Each Start launches the server script
 * with the system Python, giving it a new JSONL output file, and learns the port from its READY
 * line. Records and Mails read that file back after a send. The destructor stops the child
 * process.
 */
#pragma once

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// A real SMTP server (python3-aiosmtpd) on a free loopback port for the time of a test, and the test's
// own CA with a server certificate for 127.0.0.1 made by openssl. The server records what it receives.
class LoopbackMailServer
{
public:
    ~LoopbackMailServer() { Stop(); }

    // The CA and server certificate in dir: false when openssl fails.
    static bool MakeCertificates(const QString& dir)
    {
        const QDir d(dir);
        QFile ext(d.filePath("ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // Three openssl runs in order: a self-signed CA, a server key with its signing request,
        // then the CA signs that request with the extension file. The && chain stops at the first
        // failure.
        return Run(d, QStringList{"req", "-x509"} + ec +
                          QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Test CA"}) &&
               Run(d, QStringList{"req"} + ec +
                          QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
               Run(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                       "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
    }

    bool Start(const QString& dir, const QStringList& arguments)
    {
        // The counter gives each Start its own file, so records from an earlier server in the same
        // folder don't mix in.
        m_out = QDir(dir).filePath(QStringLiteral("received-%1.jsonl").arg(++s_count));
        m_process.setProgram(QStringLiteral(NELTA_SYSTEM_PYTHON));
        m_process.setArguments(QStringList{QStringLiteral(NELTA_SMTP_SERVER_SCRIPT), "--out", m_out} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray line;
        // Reads until a whole line has arrived, or until 10 seconds pass with no output.
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        // The script must announce "READY " and then its port; anything else means it did not come
        // up.
        if (!line.startsWith("READY "))
            return false;
        port = quint16(line.mid(6).trimmed().toUInt());
        // A port that does not parse gives 0 and counts as failure.
        return port != 0;
    }

    void Stop() { StopChild(m_process); }

    // Empty when the file is missing. Each non-blank line is one JSON object, and a line that is
    // not valid JSON becomes an empty object.
    QList<QJsonObject> Records() const
    {
        QList<QJsonObject> records;
        QFile file(m_out);
        if (!file.open(QIODevice::ReadOnly))
            return records;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                records << QJsonDocument::fromJson(line).object();
        }
        return records;
    }

    // Only records with a "from" field are mails, which excludes the other records the server
    // writes, such as those with a "mechanism" field.
    QList<QJsonObject> Mails() const
    {
        QList<QJsonObject> mails;
        for (const QJsonObject& record : Records()) {
            if (record.contains("from"))
                mails << record;
        }
        return mails;
    }

    quint16 port = 0;

private:
    static bool Run(const QDir& dir, const QStringList& arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        // Succeeds only if openssl ends within 20 seconds, on its own, with exit code 0.
        return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    static inline int s_count = 0;
    QProcess m_process;
    QString m_out;
};
