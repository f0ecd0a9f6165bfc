#include "TrayDesktop.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

QByteArray ReadLine(int fd, int timeoutMs)
{
    QByteArray line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!line.contains('\n')) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return QByteArray();
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return QByteArray();
        line.append(buffer, int(n));
    }
    return line.left(line.indexOf('\n')).trimmed();
}

// A child process that dies with this one, even when this one is killed by the test runner's timeout.
// keepFd stays open in the child (the other end of a pipe); -1 for none. -1 when it could not start.
pid_t SpawnTied(const QStringList& args, int keepFd = -1)
{
    std::vector<QByteArray> bytes;
    for (const QString& arg : args)
        bytes.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Asks a child to end, then kills it if it has not gone within 5 s.
void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

TrayDesktop::~TrayDesktop()
{
    StopChild(m_windowManager);
    StopChild(m_tray);
    StopChild(m_server);
}

bool TrayDesktop::Start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    m_trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    // The tests look at the windows and click them through xdotool.
    if (xvfb.isEmpty() || m_trayer.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        m_missing = QStringLiteral("needs Xvfb, trayer and xdotool (packages xvfb, trayer, xdotool) on PATH");
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_problem = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
    m_server = SpawnTied({xvfb, QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")},
                         fds[1]);
    close(fds[1]);
    const QByteArray display = ReadLine(fds[0], 20000);
    close(fds[0]);
    if (m_server < 0 || display.isEmpty()) {
        m_problem = QStringLiteral("Xvfb did not start");
        return false;
    }
    qputenv("DISPLAY", ":" + display);
    if (!StartPanel()) {
        m_problem = QStringLiteral("trayer did not start");
        return false;
    }
    return true;
}

void TrayDesktop::StopPanel()
{
    StopChild(m_tray);
    m_tray = -1;
}

bool TrayDesktop::StartPanel()
{
    if (m_tray < 0)
        m_tray = SpawnTied({m_trayer, QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("28")});
    return m_tray >= 0;
}

bool TrayDesktop::StartWindowManager()
{
    if (m_windowManager >= 0)
        return true;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    m_windowManager = SpawnTied({openbox, QStringLiteral("--sm-disable")});
    if (m_windowManager < 0)
        return false;
    // A window manager names itself on the root window once it manages the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
