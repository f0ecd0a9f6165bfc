#pragma once

#include "DemoDisks.h"
#include "LxSRecord.h"
#include "NeltaInfraAPI.h"
#include "ServerPort.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

// A program folder like the staged one: demo disks, a third disk "many" with 300 recordings per stream of
// channel 5 (CUID "CAM-0006"), the engine bound to loopback, a free port and the language files. It becomes
// the working directory and the program folder of the helpers.
class DalixTestFolder
{
public:
    static constexpr int kManyPerStream = 300;

    bool Create()
    {
        if (!CreateBare())
            return false;
        const QString root = m_dir.path();
        QString error;
        if (DemoGenerate(root, &error) != 0) {
            qWarning("demo data: %s", qPrintable(error));
            return false;
        }
        m_manyStart = QDateTime(QDate::currentDate().addDays(-2), QTime(6, 0));
        if (DemoWriteDisk(root + "/disks/many", "many", 5, 1, m_manyStart.toMSecsSinceEpoch(),
                          m_manyStart.addSecs(kManyPerStream * 60).toMSecsSinceEpoch(), 1, &error) != 0) {
            qWarning("many: %s", qPrintable(error));
            return false;
        }
        {
            QSettings engine(EnginePath(), QSettings::IniFormat);
            engine.setValue("engine/listen", "127.0.0.1");
            engine.setValue("disks/size", 3);
            engine.setValue("disks/3/path", "disks/many");
        }
        return true;
    }

    // The program folder without demo data: the caller writes the engine settings (EnginePath).
    bool CreateBare()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_ERROR);
        if (!m_dir.isValid())
            return false;
        const QString root = m_dir.path();
        const QDir languages(QStringLiteral(NELTA_LANGUAGE_DIR));
        QDir().mkpath(root + "/Languages");
        for (const QString& file : languages.entryList(QDir::Files))
            QFile::copy(languages.filePath(file), root + "/Languages/" + file);
        QDir::setCurrent(root);
        NeltaUtility::SetModuleFolder(root);
        LxSRSetConfigFile(EnginePath().toUtf8().constData());
        SetPort(FreePort());
        return true;
    }

    QString Path(const QString& name = QString()) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }
    QString EnginePath() const { return m_dir.filePath("dalixengine.ini"); }
    QString ConfigPath() const { return m_dir.filePath("dalixconfig.ini"); }
    QDateTime ManyStart() const { return m_manyStart; }

    void SetPort(int port) const
    {
        QSettings config(ConfigPath(), QSettings::IniFormat);
        config.setValue("port", port);
    }
    int StoredPort() const { return QSettings(ConfigPath(), QSettings::IniFormat).value("port").toInt(); }

    static int FreePort() { return FreeServerPort(); }

private:
    QTemporaryDir m_dir;
    QDateTime m_manyStart;
};
