#pragma once

#include "LxsAttacker.h"
#include "ServerDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// An attack from a process of its own: the program starts itself again with LxsAttackArguments, and its main hands
// those to LxsRunAttack. What the server under test does is then measured apart from what its attacker costs.

inline QStringList LxsAttackArguments(Attack attack, quint16 port, int scale, int seconds, int slice = 0,
                                      int slices = 1)
{
    return {QStringLiteral("--attack"), QString::number(int(attack)), QString::number(port),  QString::number(scale),
            QString::number(seconds),   QString::number(slice),       QString::number(slices)};
}

inline bool LxsIsAttack(int argc, char** argv)
{
    return argc == 8 && QByteArray(argv[1]) == "--attack";
}

inline void LxsRaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The attacker's side: prints "in place" once the flood stands (Attacker::InPlace), and at its end, after the seconds
// given or once its input pipe closes, what it sent and saw: made, answered, the slowest answer and the answers later
// than the server promises. Then it exits at once, which closes every connection it holds together.
inline int LxsRunAttack(int argc, char** argv)
{
    // Thousands of client sockets on one thread: Qt's own loop would hand them all to poll() on every turn, and the
    // flood would be as slow as its sender instead of the server.
    QCoreApplication::setEventDispatcher(new lxs::ServerDispatcher);
    QCoreApplication app(argc, argv);
    LxsRaiseDescriptorLimit();
    Attacker attacker(Attack(std::atoi(argv[2])), quint16(std::atoi(argv[3])), std::atoi(argv[4]), 1000,
                      std::atoi(argv[6]), std::atoi(argv[7]));
    const auto finish = [&attacker] {
        std::printf("%d %d %lld %d\n", attacker.Made(), attacker.Answers(), attacker.SlowestAnswerMs(),
                    attacker.LateAnswers());
        std::fflush(stdout);
        ::_exit(0);
    };
    QTimer::singleShot(std::atoi(argv[5]) * 1000, finish);
    std::unique_ptr<QSocketNotifier> input;
    struct stat in {
    };
    if (fstat(STDIN_FILENO, &in) == 0 && S_ISFIFO(in.st_mode)) {
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [finish] {
            char bytes[256];
            if (::read(STDIN_FILENO, bytes, sizeof(bytes)) <= 0)
                finish();
        });
    }
    QTimer standing;
    QObject::connect(&standing, &QTimer::timeout, [&attacker, &standing] {
        if (!attacker.InPlace())
            return;
        std::printf("in place\n");
        std::fflush(stdout);
        standing.stop();
    });
    standing.start(20);
    attacker.Begin();
    return QCoreApplication::exec();
}

// An attacker process that dies with the test. Once its flood stands, the test sets it to the lowest scheduling
// priority: the attackers a flood models are other machines, so on a test machine's few cores the flood must take none
// of the time the server under test would have. It sets the flood up at the usual priority, as a loaded machine would
// starve it at the lowest.
class LxsAttackerProcess : public QProcess
{
public:
    // Every thread of the process at SCHED_IDLE and nice 19; false when neither could be set.
    bool Idle() { return Schedule(SCHED_IDLE, 19); }
    // Back to the usual priority where the system lets us (root, or a nice limit that allows it), so that ending
    // the attacker is not left to what idle time a loaded machine has. Only the test's length depends on it.
    void Usual() { Schedule(SCHED_OTHER, 0); }

protected:
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGKILL); }

private:
    bool Schedule(int policy, int nice)
    {
        bool any = false;
        const QStringList threads =
            QDir(QStringLiteral("/proc/%1/task").arg(processId())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& thread : threads) {
            const pid_t tid = pid_t(thread.toInt());
            const sched_param param{};
            const bool scheduled = sched_setscheduler(tid, policy, &param) == 0;
            const bool niced = setpriority(PRIO_PROCESS, id_t(tid), nice) == 0;
            any = scheduled || niced || any;
        }
        return any;
    }
};
