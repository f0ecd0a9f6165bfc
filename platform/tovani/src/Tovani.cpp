/*
 * Registrations are named <pid>.reg and hold program, pid and UTC registration time as key=value
 * lines, written through QSaveFile. Init creates the state folder, prunes stale registrations and
 * then writes its own. A registration is stale when kill with signal 0 finds no process, or when
 * /proc/<pid>/exe resolves to another program than the one recorded.
 */
#include "Tovani.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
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
    // With no runtime location, the configuration folder is used.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("nelta-watchdog"));
}

QString Tovani::RegistrationFile(long pid)
{
    return QDir(StateFolder()).filePath(QStringLiteral("%1.reg").arg(pid));
}

namespace
{
// The program a registration names, or an empty string.
QString RegisteredProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Only the first 8 lines, each read up to 4096 bytes, are searched for the program line.
    for (int i = 0; i < 8 && !file.atEnd(); ++i) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(QLatin1String("program=")))
            return line.mid(8);
    }
    return QString();
}

// False only when the process is surely gone: no such process, or its number now runs another program.
bool StillRunning(long pid, const QString& program)
{
    // Signal 0 only probes. EPERM means the process exists under another user, so it counts as
    // running.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    // An unreadable /proc link or a registration without a program line keeps the file.
    if (running.isEmpty() || program.isEmpty())
        return true;
    const QString registered = QFileInfo(program).canonicalFilePath();
    // Canonical paths resolve links before comparing. A registered program no longer on disk
    // yields an empty path and keeps the file.
    return registered.isEmpty() || registered == running;
}
} // namespace

int Tovani::RemoveStale(long keepPid)
{
    // Example: "123.reg" gives pid 123, while a name like "abc.reg" fails the match and is
    // skipped.
    static const QRegularExpression name(QStringLiteral("^([0-9]{1,10})\\.reg$"));
    QDir folder(StateFolder());
    int removed = 0;
    for (const QString& entry : folder.entryList({QStringLiteral("*.reg")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(entry);
        bool ok = false;
        const long pid = match.hasMatch() ? match.captured(1).toLong(&ok) : 0;
        // The caller's own pid is skipped so its registration is left alone.
        if (!ok || pid < 1 || pid == keepPid)
            continue;
        const QString path = folder.filePath(entry);
        if (!StillRunning(pid, RegisteredProgram(path)) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

bool Tovani::Init(const QString& exePath, long pid)
{
    if (exePath.isEmpty() || pid < 1)
        return false;
    if (!QDir().mkpath(StateFolder())) {
        qWarning("Tovani::Init: cannot create %s", qPrintable(StateFolder()));
        return false;
    }
    RemoveStale(pid);
    QSaveFile file(RegistrationFile(pid));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "program=" << exePath << "\n";
    out << "pid=" << pid << "\n";
    out << "registered=" << QDateTime::currentDateTimeUtc().toString(Qt::ISODate) << "\n";
    out.flush();
    // commit replaces the file in one step, so a reader never sees a half-written registration. It
    // returns false if writing failed.
    return file.commit();
}

void Tovani::TearDown(long pid)
{
    if (pid < 1)
        return;
    QFile::remove(RegistrationFile(pid));
}
