// Starts each staged console, then NeltaPlayer, and the bare window program alternately, and prints the median
// time from launch to the first painted window of each, and their ratios to the bare program: once as they
// start, once with Qt's OpenGL driver kept out of both. Then each program's resident memory 10 s after a full
// start (its service running, from a copy of its staged folder with the service on a free port), and the OpenGL
// driver's libraries it maps by then.
//
//   bench_console_startup [runs (default 7)] [stage folder (default build/stage)] [program …]
//
// The programs must be staged first (cmake --build build --target stage_DalixServer stage_NeltaServer
// stage_TamsuServer stage_NeltaPlayer). They run on the display (e.g. under xvfb-run), offscreen when there is
// none, with NELTA_STARTUP_MARK=exit, so each ends at its first paint without starting its service or playing.
#include "ConsolePort.h"
#include "OpenGlDriver.h"
#include "ServerPort.h"
#include "StagedPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kWaitMs = 30000;
constexpr int kMemoryRuns = 3;
constexpr unsigned long kSettleMs = 10000;

// Milliseconds from start to the "painted" line, or -1.
double TimeToPaint(const QString& program, bool withoutGl)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NELTA_STARTUP_MARK"), QStringLiteral("exit"));
    if (withoutGl)
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    double ms = -1;
    while (clock.elapsed() < kWaitMs && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(100))
            continue;
        if (process.readAllStandardOutput().contains("painted")) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return ms;
}

// The resident set of a process in MB, -1 when unreadable.
double ResidentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The resident memory in MB of the staged program 10 s after it started as an operator starts it, from a copy of
// its folder with settings, logs and home of its own; -1 when it did not run that long. driver gets the OpenGL
// driver's libraries it mapped by then.
double ResidentAfterStart(const QString& stagedFolder, const QString& name, QStringList* driver)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(name);
    if (!dir.isValid() || !CopyTree(stagedFolder, folder))
        return -1;
    SetServicePort(folder, name, FreeServerPort());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("NELTA_STARTUP_MARK"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "NELTA_LOG_DIR", "NELTA_TOVANI_STATE_DIR"}) {
        const QString path = dir.filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(variable), path);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(folder + QLatin1Char('/') + name, QStringList());
    double mb = -1;
    if (process.waitForStarted(kWaitMs) && !process.waitForFinished(int(kSettleMs))) {
        mb = ResidentMb(process.processId());
        *driver = OpenGlDriverMapped(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return mb;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? qBound(1, args.at(1).toInt(), 101) : 7;
    // Absolute, since each program starts in its own folder.
    const QString stage = QFileInfo(args.size() > 2 ? args.at(2) : QStringLiteral(NELTA_STAGE_DIR)).absoluteFilePath();
    const QString bare = QStringLiteral(NELTA_BARE_WINDOW);
    QTextStream out(stdout);
    int failures = 0;
    QStringList programs = args.mid(3);
    if (programs.isEmpty())
        programs = QStringList{"DalixServer", "NeltaServer", "TamsuServer", "NeltaPlayer"};
    for (const QString& name : programs) {
        const QString program = stage + QLatin1Char('/') + name + QLatin1Char('/') + name;
        if (!QFileInfo(program).isExecutable()) {
            out << name << ": not staged at " << program << "\n";
            ++failures;
            continue;
        }
        // The programs never load the OpenGL driver that a bare window loads with its first window; the
        // second line compares the two with the driver kept out of both.
        for (const bool withoutGl : {false, true}) {
            std::vector<double> console, yardstick;
            for (int run = 0; run < runs; ++run) {
                yardstick.push_back(TimeToPaint(bare, withoutGl));
                console.push_back(TimeToPaint(program, withoutGl));
            }
            if (std::count(console.begin(), console.end(), -1.0) ||
                std::count(yardstick.begin(), yardstick.end(), -1.0)) {
                out << name << ": a run never painted\n";
                ++failures;
                break;
            }
            const double c = Median(console), b = Median(yardstick);
            out << QStringLiteral("%1: median %2 ms, bare window %3 ms, ratio %4x (%5 runs%6)\n")
                       .arg(name)
                       .arg(c, 0, 'f', 1)
                       .arg(b, 0, 'f', 1)
                       .arg(c / b, 0, 'f', 2)
                       .arg(runs)
                       .arg(withoutGl ? QStringLiteral(", both without the OpenGL driver") : QString());
            out.flush();
        }
    }
    for (const QString& name : programs) {
        const QString folder = stage + QLatin1Char('/') + name;
        if (!QFileInfo(folder + QLatin1Char('/') + name).isExecutable())
            continue;
        std::vector<double> resident;
        QStringList driver;
        for (int run = 0; run < kMemoryRuns; ++run)
            resident.push_back(ResidentAfterStart(folder, name, &driver));
        if (std::count(resident.begin(), resident.end(), -1.0)) {
            out << name << ": a run ended before " << kSettleMs / 1000 << " s\n";
            ++failures;
            continue;
        }
        out << QStringLiteral("%1: %2 MB resident %3 s after start (median of %4), OpenGL driver mapped: %5\n")
                   .arg(name)
                   .arg(Median(resident), 0, 'f', 1)
                   .arg(kSettleMs / 1000)
                   .arg(kMemoryRuns)
                   .arg(driver.isEmpty() ? QStringLiteral("none") : driver.join(QLatin1Char(' ')));
        out.flush();
    }
    return failures ? 1 : 0;
}
