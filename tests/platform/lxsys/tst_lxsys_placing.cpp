#include "LxSysFiles.h"
#include "PlainFileSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// How the child's file system lets a name be added (see PlaceNoReplace).
enum class Way { Rename, Link, ClaimAndRename, ClaimAndCopy };

LxSys::PlaceStep g_killStep = LxSys::PlaceStep::Noted;
int g_killAt = 1;
int g_seen = 0;

void KillAtStep(LxSys::PlaceStep step)
{
    if (step == g_killStep && ++g_seen == g_killAt)
        raise(SIGKILL);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

bool Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Three pieces of the copy buffer and a bit: a copy can be cut in its middle.
QByteArray Finished()
{
    QByteArray data((3 << 20) + 17, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 4096);
    return data;
}

} // namespace

// A finished file is placed so that a process ended at any step leaves the name it took empty, whole or our own
// claim, and the next start finishes what it left: the file under its name, no work file, no note, and the user's
// files as they were.
class TestPlacing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Places folder/a.mp4.part as a.mp4 in a child process that is ended at the step; false when the file system
    // filter cannot be set here.
    bool PlaceInChild(const QString& folder, Way way, LxSys::PlaceStep step, int at, int* status)
    {
        const std::string work = (folder + "/a.mp4.part").toStdString();
        const std::string wanted = (folder + "/a.mp4").toStdString();
        const pid_t child = fork();
        if (child == 0) {
            if (way != Way::Rename && !ActLikeAPlainFileSystem(way != Way::Link, way == Way::ClaimAndCopy))
                _exit(3);
            g_killStep = step;
            g_killAt = at;
            LxSys::SetPlaceStepHook(KillAtStep);
            std::string placed;
            _exit(LxSys::PlaceNoReplace(work, wanted, &placed) == 0 ? 0 : 4);
        }
        return child > 0 && waitpid(child, status, 0) == child;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void endedAtEachStep_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("at");
        using S = LxSys::PlaceStep;
        const struct {
            const char* name;
            Way way;
            S step;
            int at;
        } rows[] = {
            {"rename, name noted", Way::Rename, S::Noted, 1},
            {"rename, the taken name tried, the next noted", Way::Rename, S::Noted, 2},
            {"rename, placed", Way::Rename, S::Placed, 1},
            {"link, name noted", Way::Link, S::Noted, 2},
            {"link, linked", Way::Link, S::Linked, 1},
            {"link, placed", Way::Link, S::Placed, 1},
            {"claim, name noted", Way::ClaimAndRename, S::Noted, 2},
            {"claim, claimed", Way::ClaimAndRename, S::Claimed, 1},
            {"claim, placed", Way::ClaimAndRename, S::Placed, 1},
            {"copy, claimed", Way::ClaimAndCopy, S::Claimed, 1},
            {"copy, first piece", Way::ClaimAndCopy, S::Copying, 1},
            {"copy, half copied", Way::ClaimAndCopy, S::Copying, 3},
            {"copy, placed", Way::ClaimAndCopy, S::Placed, 1},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << int(r.way) << int(r.step) << r.at;
    }

    // Regression: a crash while placing on FAT, exFAT or a share left an empty or cut file under the final name,
    // and the next start neither cleaned up nor told.
    void endedAtEachStep()
    {
        QFETCH(int, way);
        QFETCH(int, step);
        QFETCH(int, at);
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray whole = Finished();
        QVERIFY(Write(folder + "/a.mp4", "the user's"));
        QVERIFY(Write(folder + "/a.mp4.part", whole));

        int status = 0;
        QVERIFY(PlaceInChild(folder, Way(way), LxSys::PlaceStep(step), at, &status));
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
            QSKIP("system call filters are not allowed here");
        // exFAT has no hard links: the file goes another way there, which rows of its own cover
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && LxSys::PlaceStep(step) == LxSys::PlaceStep::Linked)
            QSKIP("the file system here has no hard links");
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child did not reach the step");

        // Under the name: nothing, the whole file, or (where the name must be made new first) our claim.
        const QString name = folder + "/a (2).mp4";
        const QByteArray left = Read(name);
        const bool claims = Way(way) == Way::ClaimAndRename || Way(way) == Way::ClaimAndCopy;
        QVERIFY(left == "(none)" || left == whole || (claims && whole.startsWith(left)));
        QCOMPARE(Read(folder + "/a.mp4"), QByteArray("the user's"));

        const LxSys::PlaceRecovery recovery = LxSys::RecoverPlacing(folder.toStdString());
        QVERIFY(recovery.unplaced.empty() && recovery.doubtful.empty());
        QCOMPARE(Read(name), whole);
        QCOMPARE(Read(folder + "/a.mp4"), QByteArray("the user's"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"a (2).mp4", "a.mp4"}));
        QCOMPARE(recovery.placed.size(), LxSys::PlaceStep(step) == LxSys::PlaceStep::Placed ? size_t(0) : size_t(1));
    }

    // A note whose claim is not the file under that name (the user's file came after our claim went) leaves that
    // file alone; an empty file the note cannot prove ours is only told; a note a running placing holds is left.
    void recoveryTouchesNoUserFile()
    {
        const QString folder = m_dir.filePath("notes");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Write(folder + "/b.mp4.part", "finished"));
        QVERIFY(Write(folder + "/b.mp4", "the user's"));
        QVERIFY(Write(folder + "/b.mp4.part.placing", QByteArray("nelta-place 1\0b.mp4\0b.mp4\0claim\0"
                                                                 "1 1\0",
                                                                 32)));
        QVERIFY(Write(folder + "/c.mp4.part", "finished too"));
        QVERIFY(Write(folder + "/c.mp4", ""));
        QVERIFY(Write(folder + "/c.mp4.part.placing", QByteArray("nelta-place 1\0c.mp4\0c.mp4\0claim\0\0", 33)));
        QVERIFY(Write(folder + "/d.mp4.part", "being placed"));
        QVERIFY(Write(folder + "/d.mp4.part.placing", QByteArray("nelta-place 1\0d.mp4\0d.mp4\0move\0\0", 32)));
        const int held = open(QFile::encodeName(folder + "/d.mp4.part.placing").constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && flock(held, LOCK_EX) == 0);

        const LxSys::PlaceRecovery recovery = LxSys::RecoverPlacing(folder.toStdString());
        close(held);
        QCOMPARE(Read(folder + "/b.mp4"), QByteArray("the user's"));
        QCOMPARE(Read(folder + "/b (2).mp4"), QByteArray("finished"));
        QCOMPARE(Read(folder + "/c.mp4"), QByteArray());
        QCOMPARE(Read(folder + "/c (2).mp4"), QByteArray("finished too"));
        QCOMPARE(recovery.doubtful, std::vector<std::string>{(folder + "/c.mp4").toStdString()});
        QCOMPARE(Read(folder + "/d.mp4.part"), QByteArray("being placed"));
        QVERIFY(QFile::exists(folder + "/d.mp4.part.placing"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"b (2).mp4", "b.mp4", "c (2).mp4", "c.mp4", "d.mp4.part", "d.mp4.part.placing"}));
    }
};

QTEST_GUILESS_MAIN(TestPlacing)
#include "tst_lxsys_placing.moc"
