// Starts each staged console, then NeltaPlayer, and the bare window program alternately, and prints the median
// time from launch to the first painted window of each, and their ratios to the bare program: once as they
// start, once with Qt's OpenGL driver kept out of both.
//
//   bench_console_startup [runs (default 7)] [stage folder (default build/stage)] [program …]
//
// The programs must be staged first (cmake --build build --target stage_DalixServer stage_NeltaServer
// stage_TamsuServer stage_NeltaPlayer). They run on the display (e.g. under xvfb-run), offscreen when there is
// none, with NELTA_STARTUP_MARK=exit, so each ends at its first paint without starting its service or playing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kWaitMs = 30000;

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
    return failures ? 1 : 0;
}
