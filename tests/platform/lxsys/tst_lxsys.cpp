/*
 * Tests LxSys's platform helpers: autostart desktop entries, the choice of interface and local
 * IPv4 from a route table, hand-offs to the desktop, numbered names and placing files without
 * replacing any, the reason shown for a failed write, and how OpenOwnFile deals with a path that
 * holds something other than a regular file. initTestCase must run first, because it points
 * QStandardPaths and XDG_CONFIG_HOME into one temporary folder that the slots then share. Slots
 * keep apart by using their own names or subfolders inside it. Some tests fork a child that
 * installs a system call filter, and some restrict a folder; each skips itself when the system
 * refuses.
 */
#include "LxSys.h"
#include "PlainFileSystem.h"
#include "RestrictedFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Registered as the handler for file URLs, so desktop hand-offs are recorded instead of launching
// anything; QDesktopServices calls it by the slot name "open", so that name must stay.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed off, in call order.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestLxSys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void autostartOnOff_data();
    void autostartOnOff();
    void autostartRefusesLineBreaks();
    void routeInterface_data();
    void routeInterface();
    void bestAddressWithoutRoute();
    void desktopHandOffs();
    void numbersAName_data();
    void numbersAName();
    void placesWithoutReplacing();
    void placesWhereRenameCannotRefuse_data();
    void placesWhereRenameCannotRefuse();
    void writeFailureSaysWhy_data();
    void writeFailureSaysWhy();
    void ownFileSetsAsideWhatIsNoFile_data();
    void ownFileSetsAsideWhatIsNoFile();
    void ownFileReadsAndWritesFiles();
    void writeFailureLearnedAfterward_data();
    void writeFailureLearnedAfterward();

private:
    // One temporary folder for the whole run, holding the config home and every slot's files.
    QTemporaryDir m_dir;
};

void TestLxSys::initTestCase()
{
    // Test mode and the XDG_CONFIG_HOME below must be set before any autostart call, so that
    // AutostartEntryPath resolves into m_dir/config.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // XDG_CONFIG_HOME points at m_dir/config, so the autostart entry is expected at
    // m_dir/config/autostart.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
}

void TestLxSys::autostartOnOff_data()
{
    QTest::addColumn<QString>("program");
    // These paths hold a space, quotes, a dollar sign, a percent sign and a backslash;
    // RunAtLogOnProgram must give each one back exactly as it was written.
    QTest::newRow("space") << "/opt/Nelta Suite/DalixServer";
    QTest::newRow("quote, dollar, percent, backslash") << "/opt/a \"b\" $HOME 100%/c\\d";
}

void TestLxSys::autostartOnOff()
{
    QFETCH(QString, program);
    const QString entry = m_dir.filePath("config/autostart/DalixServer.desktop");
    QCOMPARE(LxSys::AutostartEntryPath("DalixServer"), entry);
    // The shared config folder has no entry yet, and the rows do not interfere because each row
    // ends by removing its entry.
    QVERIFY(!LxSys::IsRunAtLogOn("DalixServer"));

    QVERIFY(LxSys::SetRunAtLogOn("DalixServer", program, true));
    QVERIFY(LxSys::IsRunAtLogOn("DalixServer"));
    QCOMPARE(LxSys::RunAtLogOnProgram("DalixServer"), program);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // The Exec value begins with a quote, so the program path is written quoted.
    QVERIFY(text.contains("\nExec=\""));
    file.close();

    // Only the entry of that name counts; another name still reads as off.
    QVERIFY(!LxSys::IsRunAtLogOn("TamsuServer"));
    QVERIFY(LxSys::SetRunAtLogOn("DalixServer", program, false));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!LxSys::IsRunAtLogOn("DalixServer"));
    // Turning off an entry that is already gone still succeeds.
    QVERIFY(LxSys::SetRunAtLogOn("DalixServer", program, false));
}

void TestLxSys::autostartRefusesLineBreaks()
{
    // A line break in the program or in the name is refused, since it would start a new key, such
    // as Hidden=true, in the entry; nothing may be written then.
    QVERIFY(!LxSys::SetRunAtLogOn("DalixServer", "/opt/a\nHidden=true", true));
    QVERIFY(!LxSys::SetRunAtLogOn("Dalix\nX=1", "/opt/a", true));
    QVERIFY(!QFile::exists(LxSys::AutostartEntryPath("DalixServer")));
}

void TestLxSys::routeInterface_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");
    // The rows use the /proc/net/route layout: hexadecimal fields, a metric, and flags in which
    // bit 1 marks the route as up.
    const QByteArray header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    const QByteArray lan = "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const QByteArray def = "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const QByteArray wifiDef = "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    // Unlike the other rows, this one lacks the up flag, even though its metric of 1 is the
    // lowest.
    const QByteArray downDef = "eth9\t00000000\t0100000A\t0002\t0\t0\t1\t00000000\t0\t0\t0\n";
    QTest::newRow("default route") << header + lan + def << "1.1.1.1"
                                   << "eth0";
    QTest::newRow("lower metric wins") << header + wifiDef + def << "1.1.1.1"
                                       << "eth0";
    QTest::newRow("longer prefix wins") << header + wifiDef + lan << "192.168.1.20"
                                        << "eth0";
    // A route that is not up is skipped even with the lowest metric, so no interface is found.
    QTest::newRow("route that is down") << header + downDef << "1.1.1.1"
                                        << "";
    QTest::newRow("no default route") << header + lan << "1.1.1.1"
                                      << "";
    QTest::newRow("empty table") << header << "1.1.1.1"
                                 << "";
    // A malformed line yields no interface rather than a failure.
    QTest::newRow("garbage") << header + "x y z\n"
                             << "1.1.1.1"
                             << "";
}

void TestLxSys::routeInterface()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    // One file name serves every row; Truncate keeps a longer earlier table from leaving its tail
    // behind.
    QFile file(m_dir.filePath("route"));
    // Truncate means no earlier row's lines remain in the file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(table);
    file.close();
    QCOMPARE(LxSys::RouteInterface(QHostAddress(destination), file.fileName()), expected);
}

void TestLxSys::bestAddressWithoutRoute()
{
    // A route file that cannot be read yields a null address.
    QVERIFY(LxSys::BestLocalIPv4(m_dir.filePath("missing")).isNull());
    QFile file(m_dir.filePath("route-unknown"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The default route goes through an interface that does not exist here, so no local address
    // can be found for it and the result is null.
    file.write("Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
               "nosuchif0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    file.close();
    QVERIFY(LxSys::BestLocalIPv4(file.fileName()).isNull());
    // On the real system the machine may have no route at all, so only the kind of address is
    // checked.
    const QHostAddress real = LxSys::BestLocalIPv4();
    QVERIFY(real.isNull() || real.protocol() == QAbstractSocket::IPv4Protocol);
}

void TestLxSys::desktopHandOffs()
{
    UrlCatcher catcher;
    // The handler is installed before the calls and removed before the checks; ShowInFileManager
    // hands off the containing folder, and OpenWithDefaultApplication hands off the file itself.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const QString file = m_dir.filePath("folder with space/clip.mp4");
    // Only the folder is made; the file need not exist for either hand-off.
    QVERIFY(QDir().mkpath(m_dir.filePath("folder with space")));
    QVERIFY(LxSys::ShowInFileManager(file));
    QVERIFY(LxSys::OpenWithDefaultApplication(file));
    // An empty path is refused without a hand-off, which is why exactly two URLs are caught.
    QVERIFY(!LxSys::OpenWithDefaultApplication(QString()));
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls[0].toLocalFile(), m_dir.filePath("folder with space"));
    QCOMPARE(catcher.urls[1].toLocalFile(), file);
}

void TestLxSys::numbersAName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("numbered");
    // Number 1 keeps the name unchanged; from 2 on, " (n)" goes before the last suffix.
    QTest::newRow("first keeps its name") << "/d/a.mp4" << 1 << "/d/a.mp4";
    QTest::newRow("second") << "/d/a.mp4" << 2 << "/d/a (2).mp4";
    // With "a.b.mp4" only ".mp4" counts as the suffix, giving "a.b (3).mp4".
    QTest::newRow("last suffix only") << "/d/a.b.mp4" << 3 << "/d/a.b (3).mp4";
    QTest::newRow("no suffix") << "/d/a" << 2 << "/d/a (2)";
    // A dot in a folder name is not taken as a suffix of the file.
    QTest::newRow("dot in the folder only") << "/d.x/a" << 2 << "/d.x/a (2)";
    // A leading dot does not start a suffix, so ".a" is numbered as a whole.
    QTest::newRow("hidden file") << "/d/.a" << 2 << "/d/.a (2)";
    QTest::newRow("bare name") << "a.jpg" << 10 << "a (10).jpg";
}

void TestLxSys::numbersAName()
{
    QFETCH(QString, path);
    QFETCH(int, n);
    QFETCH(QString, numbered);
    QCOMPARE(QString::fromStdString(LxSys::NumberedPath(path.toStdString(), n)), numbered);
}

void TestLxSys::placesWithoutReplacing()
{
    const std::string wanted = m_dir.filePath("keep/a.mp4").toStdString();
    QVERIFY(QDir().mkpath(m_dir.filePath("keep")));
    auto write = [](const std::string& path, const QByteArray& data) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    auto read = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    QVERIFY(write(wanted, "mine"));
    // A work file is made new, beside a taken one.
    std::string work;
    // "a.mp4" is taken but "a.mp4.part" is free, so the work file gets exactly wanted plus the
    // suffix.
    int fd = LxSys::CreateNoReplace(wanted, ".part", &work);
    QVERIFY(fd >= 0);
    QCOMPARE(QString::fromStdString(work), QString::fromStdString(wanted + ".part"));
    QCOMPARE(::write(fd, "one", 3), ssize_t(3));
    ::close(fd);
    std::string second;
    // With "a.mp4.part" now taken, the number goes before ".mp4", giving "a (2).mp4.part" rather
    // than a numbered suffix.
    fd = LxSys::CreateNoReplace(wanted, ".part", &second);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(QString::fromStdString(second), m_dir.filePath("keep/a (2).mp4.part"));
    QCOMPARE(read(work), QByteArray("one"));

    std::string placed;
    // "a.mp4" is taken, so the work lands on the first free number, "a (2).mp4", and the work file
    // is gone afterward; the second placing then moves on to "a (3).mp4".
    QCOMPARE(LxSys::PlaceNoReplace(work, wanted, &placed), 0);
    QCOMPARE(QString::fromStdString(placed), m_dir.filePath("keep/a (2).mp4"));
    QCOMPARE(read(wanted), QByteArray("mine"));
    QCOMPARE(read(placed), QByteArray("one"));
    QVERIFY(!QFile::exists(QString::fromStdString(work)));
    QVERIFY(write(second, "two"));
    // The previous call took "a (2).mp4", so the next free number is 3.
    QCOMPARE(LxSys::PlaceNoReplace(second, wanted, &placed), 0);
    QCOMPARE(QString::fromStdString(placed), m_dir.filePath("keep/a (3).mp4"));
    QCOMPARE(read(placed), QByteArray("two"));
    // A work file that is gone is an error, not a name taken.
    QCOMPARE(LxSys::PlaceNoReplace(second, wanted, &placed), -1);
    // The same work file was already moved, so the call fails with ENOENT.
    QCOMPARE(errno, ENOENT);
    // Exactly a.mp4, a (2).mp4 and a (3).mp4 are left: the failed call claimed no name, and no
    // .part files remain.
    QCOMPARE(QDir(m_dir.filePath("keep")).entryList(QDir::Files).size(), 3);
}

void TestLxSys::placesWhereRenameCannotRefuse_data()
{
    QTest::addColumn<bool>("linkRefused");
    QTest::addColumn<bool>("renameRefused");
    // In every row the no-replace rename is refused; the rows add a refused hard link, and then a
    // refused rename onto an existing file.
    QTest::newRow("hard links claim the name") << false << false;
    QTest::newRow("no hard links: the name is made new, the work goes over it") << true << false;
    QTest::newRow("nor a rename onto a file: the work is written into it") << true << true;
}

// A file system without the no-replace rename used to get a plain rename, which replaced the file of that name; one
// without hard links either (FAT, exFAT, network shares) then got nothing saved at all.
void TestLxSys::placesWhereRenameCannotRefuse()
{
    QFETCH(bool, linkRefused);
    QFETCH(bool, renameRefused);
    // Each row gets its own folder named from its flags, e.g. "plain-1-0", so the rows never see
    // each other's files.
    const QString folder = m_dir.filePath(QStringLiteral("plain-%1-%2").arg(linkRefused).arg(renameRefused));
    QVERIFY(QDir().mkpath(folder));
    const std::string wanted = (folder + "/a.mp4").toStdString();
    const std::string free = (folder + "/b.mp4").toStdString();
    const std::string work = wanted + ".part", work2 = free + ".part";
    auto write = [](const std::string& path, const QByteArray& data) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    // The second work file is 3 << 20 bytes (3 MiB), so a placing that writes the work into a new
    // name must carry all of it.
    QVERIFY(write(wanted, "mine") && write(work, "cut") && write(work2, QByteArray(3 << 20, 'x')));
    // In a child of its own: the filter stays with the process that set it. Each step answers with its own code.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Exit code 3 means the kernel refused the filter, and the parent skips the test on it.
        if (!ActLikeAPlainFileSystem(linkRefused, renameRefused))
            _exit(3);
        std::string placed;
        // "a.mp4" is taken, so the work must land on NumberedPath(wanted, 2), "a (2).mp4".
        if (LxSys::PlaceNoReplace(work, wanted, &placed) != 0 || placed != LxSys::NumberedPath(wanted, 2))
            _exit(10);
        // "b.mp4" is free, so the work must land on that name unchanged.
        if (LxSys::PlaceNoReplace(work2, free, &placed) != 0 || placed != free)
            _exit(11);
        // a work file that is gone: an error, and no name left taken
        if (LxSys::PlaceNoReplace(work, wanted, &placed) != -1 || errno != ENOENT)
            _exit(12);
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // Code 3 means the filter could not be installed, not that placing failed.
    if (WEXITSTATUS(status) == 3)
        QSKIP("system call filters are not allowed here");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(read(folder + "/a.mp4"), QByteArray("mine"));
    QCOMPARE(read(folder + "/a (2).mp4"), QByteArray("cut"));
    QCOMPARE(read(folder + "/b.mp4"), QByteArray(3 << 20, 'x'));
    // Hidden files are listed too, so a leftover work file or temporary of any kind would fail the
    // check.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"a (2).mp4", "a.mp4", "b.mp4"}));
}

void TestLxSys::writeFailureSaysWhy_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("key");
    // Read-only, permission, space and name-length errors each map to one key; EPERM shares
    // EACCES's key, and EDQUOT and EFBIG share ENOSPC's key.
    QTest::newRow("read-only") << int(EROFS) << "K7101_WriteReadOnly";
    QTest::newRow("no permission") << int(EACCES) << "K7102_WriteNoPermission";
    QTest::newRow("not permitted") << int(EPERM) << "K7102_WriteNoPermission";
    QTest::newRow("full") << int(ENOSPC) << "K7103_WriteDiskFull";
    QTest::newRow("over quota") << int(EDQUOT) << "K7103_WriteDiskFull";
    QTest::newRow("too big for the file system") << int(EFBIG) << "K7103_WriteDiskFull";
    QTest::newRow("name too long") << int(ENAMETOOLONG) << "K7104_WriteNameTooLong";
    // An errno with no mapping, and 0, both give an empty key.
    QTest::newRow("a reason the operator cannot act on") << int(EIO) << QString();
    QTest::newRow("none") << 0 << QString();
}

// One mapping from errno to the reason the operator reads, after the message of what failed.
void TestLxSys::writeFailureSaysWhy()
{
    QFETCH(int, error);
    QFETCH(QString, key);
    QCOMPARE(QString::fromLatin1(LxSys::WriteFailureKey(error)), key);
    // With a key, the message, a space and the key are joined; with none, the message is returned
    // unchanged.
    QCOMPARE(LxSys::WithWriteFailure(QStringLiteral("Not saved."), error),
             key.isEmpty() ? QStringLiteral("Not saved.") : QStringLiteral("Not saved. ") + key);
}

void TestLxSys::ownFileSetsAsideWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writing");
    // Each kind that is not a regular file is tried both for reading and for appending.
    for (const char* kind : {"FIFO", "folder", "socket", "link to a device", "link to a FIFO"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, read").arg(kind))) << QString::fromLatin1(kind) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, appended to").arg(kind))) << QString::fromLatin1(kind) << true;
    }
    // A link to a regular file is set aside only when appended to; reading through such a link is
    // tested in ownFileReadsAndWritesFiles.
    QTest::newRow("link to a file, appended to") << QStringLiteral("link to a file") << true;
}

// A FIFO where a program keeps a list of its own held its start for good: opening it waited for a writer.
void TestLxSys::ownFileSetsAsideWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, writing);
    // The folder is named after the data tag, with spaces replaced, so each row starts from an
    // empty folder.
    const QString folder = m_dir.filePath(QStringLiteral("own-%1-%2").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/list.txt");
    const QByteArray native = QFile::encodeName(path);
    int socketFd = -1;
    if (kind == QLatin1String("FIFO")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (kind == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path has a fixed size, so the path must fit with its terminator rather than be cut
        // short.
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        qstrcpy(address.sun_path, native.constData());
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    } else if (kind == QLatin1String("link to a device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("link to a FIFO")) {
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/elsewhere")).constData(), 0600), 0);
        QVERIFY(QFile::link(folder + QStringLiteral("/elsewhere"), path));
    } else {
        QFile target(folder + QStringLiteral("/elsewhere"));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write("theirs\n") == 7);
        target.close();
        QVERIFY(QFile::link(target.fileName(), path));
    }
    struct stat before;
    // lstat is used rather than stat, so for links the inode recorded is that of the link itself.
    QCOMPARE(::lstat(native.constData(), &before), 0);
    const QString aside = path + QStringLiteral(".aside");
    // The warning is declared before the call; QTest fails the test if it is never emitted, and
    // this check also fixes the "set aside as" wording.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^LxSys::OpenOwnFile: %1 was .*: set aside as %2$")
                               .arg(QRegularExpression::escape(native), QRegularExpression::escape(aside))));
    QFile file;
    // Only appending succeeds: it makes a new regular file in place of what was set aside, while
    // reading finds nothing left to open.
    QCOMPARE(LxSys::OpenOwnFile(file, path, writing ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::ReadOnly),
             writing);
    // Moved, not opened nor removed: the same thing under the new name.
    struct stat after;
    // Only the thing that was at path, now under the .aside name, would have this inode.
    QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    if (writing) {
        QCOMPARE(file.write("ours\n"), qint64(5));
        file.close();
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("ours\n"));
    } else {
        // After a read, nothing is left at the path, not even a dangling link.
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    }
    if (socketFd >= 0)
        ::close(socketFd);
    // The next one takes the next free name.
    QCOMPARE(::mkfifo(native.constData(), 0600), writing ? -1 : 0);
    if (!writing) {
        // "list.txt.aside" is already taken, so the second FIFO goes to "list.txt (2).aside".
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("set aside as .*list.txt \\(2\\).aside$")));
        QVERIFY(!LxSys::OpenOwnFile(file, path, QIODevice::ReadOnly));
        QVERIFY(QFileInfo(path + QStringLiteral(" (2).aside")).exists());
    }
}

// Files, and links to files for reading, are opened as they are; nothing there is a file made only for writing.
void TestLxSys::ownFileReadsAndWritesFiles()
{
    const QString folder = m_dir.filePath(QStringLiteral("own-files"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/list.txt");
    QFile file;
    // A missing file opened for reading fails with ENOENT and creates nothing.
    QVERIFY(!LxSys::OpenOwnFile(file, path, QIODevice::ReadOnly));
    QCOMPARE(errno, ENOENT);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(LxSys::OpenOwnFile(file, path, QIODevice::WriteOnly));
    QCOMPARE(file.write("one\n"), qint64(4));
    file.close();
    // Append keeps the "one" line written before.
    QVERIFY(LxSys::OpenOwnFile(file, path, QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write("two\n"), qint64(4));
    file.close();
    QVERIFY(QFile::link(path, folder + QStringLiteral("/link.txt")));
    QFile linked;
    // A link to a regular file is read through, not set aside.
    QVERIFY(LxSys::OpenOwnFile(linked, folder + QStringLiteral("/link.txt"), QIODevice::ReadOnly));
    QCOMPARE(linked.readAll(), QByteArray("one\ntwo\n"));
    // WriteOnly without Append truncates the file, leaving size 0.
    QVERIFY(LxSys::OpenOwnFile(file, path, QIODevice::WriteOnly));
    file.close();
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    // Only the file and the link remain; no .aside entry was made.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"link.txt", "list.txt"}));
    // With a regular file at the path, ClearOwnFileName returns the path as given.
    QCOMPARE(LxSys::ClearOwnFileName(path), path);
}

void TestLxSys::writeFailureLearnedAfterward_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("writable") << "settings.ini" << 0;
    QTest::newRow("read-only folder") << "ro/settings.ini" << int(EROFS);
    QTest::newRow("full disk") << "ro/settings.ini" << int(ENOSPC);
    // The name of 250 n's plus ".ini" is expected to give ENAMETOOLONG.
    QTest::newRow("file name too long") << QString(250, QLatin1Char('n')) + ".ini" << int(ENAMETOOLONG);
    // A folder name of 300 characters is over the usual Linux limit of 255 for one name.
    QTest::newRow("folder name too long") << QString(300, QLatin1Char('f')) + "/settings.ini" << int(ENAMETOOLONG);
    // Each part is 201 characters, under that per-name limit, but the 21 of them plus
    // "settings.ini" make 4233 characters, over the usual Linux path limit of 4096.
    QTest::newRow("path too long") << (QString(200, QLatin1Char('p')) + '/').repeated(21) + "settings.ini"
                                   << int(ENAMETOOLONG);
    // "file" is created below as a regular file, so a path through it gives ENOTDIR; "none" is
    // never created, so that path gives ENOENT.
    QTest::newRow("a file where the folder should be") << "file/settings.ini" << int(ENOTDIR);
    QTest::newRow("no folder") << "none/settings.ini" << int(ENOENT);
}

// A writer that hides its errno (QSettings, QSaveFile) still gets the reason, learned from the folder; the folder
// keeps no file of the look.
void TestLxSys::writeFailureLearnedAfterward()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    // Each row has its own temporary folder, so restrictions and probes never touch m_dir.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The top folder's listing is taken before the probe, so any file the probe leaves behind
    // shows up in the comparison.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::unique_ptr<RestrictedFolder> restricted;
    // Only the read-only and full rows need "ro" restricted; the test skips where RestrictedFolder
    // reports a problem.
    if (error == EROFS || error == ENOSPC) {
        restricted = std::make_unique<RestrictedFolder>(
            dir.filePath(QStringLiteral("ro")), error == EROFS ? RestrictedFolder::ReadOnly : RestrictedFolder::Full);
        if (!restricted->Problem().isEmpty())
            QSKIP(qPrintable(restricted->Problem()));
    }
    // "ro" is listed only after it has been restricted, so the later comparison is against its
    // state under the restriction.
    const QStringList inFolder =
        QDir(dir.filePath(QStringLiteral("ro"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(LxSys::WriteFailureErrno(dir.filePath(name)), error);
    // Both listings must be unchanged, so whatever WriteFailureErrno creates to learn the errno
    // must be gone afterward.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("ro"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             inFolder);
}

QTEST_MAIN(TestLxSys)
#include "tst_lxsys.moc"
