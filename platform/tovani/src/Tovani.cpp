#include "Tovani.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace
{
constexpr const char* kStateEnv = "NELTA_TOVANI_STATE_DIR";
}

QString Tovani::StateFolder()
{
    const QString overridden = qEnvironmentVariable(kStateEnv);
    if (!overridden.isEmpty())
        return overridden;
    // Test mode moves the configuration folders but not the runtime one.
    QString base = QStandardPaths::isTestModeEnabled()
                       ? QString()
                       : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("nelta-watchdog"));
}

QString Tovani::RegistrationFile(long pid)
{
    return QDir(StateFolder()).filePath(QStringLiteral("%1.reg").arg(pid));
}

bool Tovani::Init(const QString& exePath, long pid)
{
    if (exePath.isEmpty() || pid < 1)
        return false;
    if (!QDir().mkpath(StateFolder())) {
        std::fprintf(stderr, "Tovani::Init: cannot create %s\n", qPrintable(StateFolder()));
        return false;
    }
    QSaveFile file(RegistrationFile(pid));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "program=" << exePath << "\n";
    out << "pid=" << pid << "\n";
    out << "registered=" << QDateTime::currentDateTimeUtc().toString(Qt::ISODate) << "\n";
    out.flush();
    return file.commit();
}

void Tovani::TearDown(long pid)
{
    if (pid < 1)
        return;
    QFile::remove(RegistrationFile(pid));
}
