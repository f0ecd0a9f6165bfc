#include "LxSServer.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

const char kPassword[] = "s3cret-Pass";

} // namespace

// Whatever sits where the server keeps a file of its own (the known addresses, its identity, the log-on log) never
// keeps it from starting and letting the operator in: what is no file is set aside, not opened, not removed, and the
// log says so.
class TestLxSServerFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_socket = -1;
    int m_row = 0;

    // Puts a thing of the kind at path.
    bool Make(const QString& kind, const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("FIFO"))
            return ::mkfifo(native.constData(), 0600) == 0;
        if (kind == QLatin1String("folder"))
            return QDir().mkpath(path + QStringLiteral("/inside"));
        if (kind == QLatin1String("link to a FIFO")) {
            const QString target = path + QStringLiteral(".target");
            return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0 && QFile::link(target, path);
        }
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_socket < 0 || size_t(native.size()) >= sizeof(address.sun_path))
            return false;
        qstrcpy(address.sun_path, native.constData());
        return ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The program's own Qt messages go to its log, as NeltaServer has them.
        NeltaDBG_CaptureQtMessages();
        LxSInitialize();
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
    }

    void cleanup()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    void cleanupTestCase()
    {
        LxSInvalidate();
        NeltaDBG_SetLogFile(nullptr);
    }

    void oddThingInPlace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char* file : {"logon-addresses.txt", "identity.pem", "server-logons.log"})
            for (const char* kind : {"FIFO", "folder", "socket", "link to a FIFO"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(file, kind))) << file << kind;
    }

    // A FIFO where the known addresses go held the console's start for good: nothing listened, nothing was logged.
    void oddThingInPlace()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        const QString folder = m_dir.filePath(QString::number(++m_row));
        QVERIFY(QDir().mkpath(folder));
        const QString log = folder + QStringLiteral("/server.log");
        NeltaDBG_SetLogFile(QFile::encodeName(log).constData());
        LxSSetIdentityFile(QFile::encodeName(folder + QStringLiteral("/identity.pem")).constData());
        const QString path = folder + QLatin1Char('/') + file;
        QVERIFY(Make(kind, path));
        struct stat before;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

        QElapsedTimer clock;
        clock.start();
        void* server = LxSCreateServer(0);
        const auto release = qScopeGuard([server] { LxSReleaseServer(server); });
        // Files are what this case is about: no time-out of the server's or the client's cuts it short on a slow
        // machine.
        LxSConnectionLimits limits;
        limits.handshakeTimeoutMs = 600000;
        QCOMPARE(LxSSetConnectionLimits(server, limits), 0);
        QCOMPARE(LxSStartServer(server), 0);
        LxSClient client;
        client.TrustAnyCertificate(true);
        QCOMPARE(client.Connect(QStringLiteral("127.0.0.1"), LxSServerPort(server), 600000), int(LxSClient::Ok));
        QCOMPARE(client.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword), 600000), 0);
        qInfo("%s: the operator logged on %lld ms after the server was made", QTest::currentDataTag(), clock.elapsed());
        client.Abort();
        LxSStopServer(server);

        // Set aside as it was, under a name of its own; a file of the server's own in its place.
        const QString aside = path + QStringLiteral(".aside");
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QVERIFY2(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), qPrintable(path));
        if (file == QLatin1String("logon-addresses.txt"))
            QVERIFY(LxsReadFile(path).startsWith("127.0.0.1 "));
        if (file == QLatin1String("server-logons.log"))
            QVERIFY(LxsReadFile(path).contains("logged on as"));
        const QByteArray said = LxsReadFile(log);
        QVERIFY2(said.contains(QFile::encodeName(path) + " was ") &&
                     said.contains("set aside as " + QFile::encodeName(aside)),
                 said.constData());
    }
};

QTEST_GUILESS_MAIN(TestLxSServerFiles)
#include "tst_lxsserver_files.moc"
