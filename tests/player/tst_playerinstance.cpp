#include "CLxFileDescList.h"
#include "CLxPlayFileList.h"
#include "DemoDisks.h"
#include "MainWindow.h"
#include "NoticeReader.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerInstance.h"
#include "SingleApp.h"
#include "StagedPlayer.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One player owns the lists: a later NeltaPlayer start hands its names to the running one and ends, also when the
// socket it would use was left by a player that crashed. A running player that does not answer lets the later one
// start, and the list file is then merged, not written over.
class TstPlayerInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime;
    QString m_program;
    NoticeReader m_noticeCloser{0};

    QString XmlDir() const { return QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir()); }
    QString ListFile() const { return XmlDir() + "/Playlist.xml"; }
    static PlayListWidget* Rows(MainWindow* w) { return w->findChild<PlayListWidget*>("m_playfileList"); }
    QString Clip(const QString& name)
    {
        const QString path = m_dir.filePath("clips/" + name);
        if (!QFile::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // long enough to be seen playing after the later start has ended, also in a sanitizer build
            if (DemoWriteSample(path, 160, 90, 4, 1) != 0)
                return QString();
        }
        return path;
    }

    // NeltaPlayer itself, as the operator starts it a second time, in a home of its own.
    void StartPlayer(QProcess* player, const QStringList& names, const QString& folder = QString())
    {
        player->setWorkingDirectory(folder.isEmpty() ? m_dir.path() : folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", m_runtime);
        env.insert("HOME", m_dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
        env.insert("NELTA_LOG_DIR", m_dir.filePath("log"));
        env.remove("NELTA_STARTUP_MARK");
        player->setProcessEnvironment(env);
        player->setProcessChannelMode(QProcess::MergedChannels);
        player->start(m_program, names);
        QVERIFY(player->waitForStarted(10000));
    }
    static void Stop(QProcess* player)
    {
        if (player->state() == QProcess::NotRunning)
            return;
        player->kill();
        player->waitForFinished(5000);
    }

    // The owner's window, as main() makes it: its names come from later starts.
    std::unique_ptr<MainWindow> OpenWindow(PlayerInstance* owner)
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_currentList.RemoveAll();
        config->m_currentListName = QStringLiteral("Playlist");
        config->Load();
        auto window = std::make_unique<MainWindow>();
        window->show();
        MainWindow* w = window.get();
        if (owner)
            owner->Listen([w](const QStringList& paths) { w->OpenCommandLineNames(paths); });
        return window;
    }
    // A later start, from a thread of its own, hands name over to the owner that fills taken, past a crowd of silent
    // peers; each of them is let go after the time a start is given.
    static void HandsOverPast(const std::vector<std::unique_ptr<QLocalSocket>>& crowd, const QStringList& taken,
                              const QString& name)
    {
        bool handed = false;
        std::thread start([&handed, name] { handed = PlayerInstance().HandOver({name}); });
        QTRY_COMPARE_WITH_TIMEOUT(taken, QStringList{name}, 10000);
        start.join();
        QVERIFY(handed);
        for (const auto& peer : crowd)
            QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QLocalSocket::UnconnectedState, PlayerInstance::kAnswerMs + 5000);
    }
    static void Close(std::unique_ptr<MainWindow> window)
    {
        QTest::mouseClick(window->findChild<QAbstractButton*>("btnClose"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        window.reset();
        CPlayControler::GetInstance()->ClearList("Playlist");
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath("runtime");
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        const QString folder = m_dir.filePath("NeltaPlayer");
        QVERIFY(CopyTree(QStringLiteral(NELTA_SOURCE_DIR "/player/stage"), folder));
        QVERIFY(CopyTree(QStringLiteral(NELTA_PLAYER_DATA), folder + "/data"));
        m_program = folder + "/NeltaPlayer";
        QVERIFY(QFile::copy(QStringLiteral(NELTA_PLAYER_EXE), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_noticeCloser.start();
    }
    void init() { QDir(XmlDir()).removeRecursively(); }
    void cleanupTestCase() { m_noticeCloser.stop(); }

    // The socket sits in the user's own runtime folder, named for the user.
    void socketIsTheUsers()
    {
        // a folder others may enter is made the user's alone before a socket goes in, or not used
        QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                     QFile::ExeOther));
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QCOMPARE(QFileInfo(owner.SocketPath()).absolutePath(), QFileInfo(m_runtime).absoluteFilePath());
        QVERIFY(owner.SocketPath().contains(QString::number(getuid())));
        QVERIFY(owner.Listen([](const QStringList&) {}));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(m_runtime).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        // a second guard in this process is no owner
        PlayerInstance second;
        QVERIFY(!second.IsOwner());
    }

    void peerThatIsNoStartIsClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("short and not a handover") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false;
        QTest::newRow("not a handover") << QByteArray("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n") << true;
        QTest::newRow("length past the bound") << QByteArray("NeltaPlayer names 1\n\x7f\xff\xff\xff", 24) << true;
        QTest::newRow("cut short") << QByteArray("NeltaPlayer names 1\n\x00\x00\x00\x10/tmp", 28) << false;
    }
    // A peer that sends no handover, or one past the bound, is closed within the time a start is given, takes
    // nothing, and the next start is served as before.
    void peerThatIsNoStartIsClosed()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, atOnce);
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QStringList taken;
        QVERIFY(owner.Listen([&taken](const QStringList& paths) { taken += paths; }));
        QLocalSocket peer;
        peer.connectToServer(owner.SocketPath());
        QVERIFY(peer.waitForConnected(1000));
        peer.write(sent);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QLocalSocket::UnconnectedState, 5000);
        QVERIFY(clock.elapsed() < (atOnce ? PlayerInstance::kAnswerMs / 2 : PlayerInstance::kAnswerMs + 1000));
        QVERIFY(taken.isEmpty());
        // a start meanwhile (its answer comes from this thread's loop, so it is made from another)
        const QString name = m_dir.filePath("after.mp4");
        bool handed = false;
        std::thread later([&handed, name] { handed = PlayerInstance().HandOver({name}); });
        QTRY_COMPARE_WITH_TIMEOUT(taken, QStringList{name}, 5000);
        later.join();
        QVERIFY(handed);
    }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<bool>("ownerCrashedBefore");
        QTest::newRow("owner running") << false;
        QTest::newRow("socket left by a crashed owner") << true;
    }
    // Start one, start a second with two files and a folder, the last two named relative to the folder the second
    // starts in: the second ends at once, the first shows the files and plays the first; after the close the list
    // file holds them all.
    void secondStartHandsOver()
    {
        QFETCH(bool, ownerCrashedBefore);
        const QString a = Clip("a.mp4"), b = Clip("b.mp4"), c = Clip("folder/c.mp4"), d = Clip("folder/d.mp4");
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty() && !d.isEmpty());
        if (ownerCrashedBefore) {
            QProcess crashed;
            StartPlayer(&crashed, {});
            QTRY_VERIFY_WITH_TIMEOUT(!QDir(m_runtime).entryList({"NeltaPlayer-*.socket"}, QDir::System).isEmpty(),
                                     15000);
            crashed.kill();
            QVERIFY(crashed.waitForFinished(5000));
            QCOMPARE(QDir(m_runtime).entryList({"NeltaPlayer-*.socket"}, QDir::System).size(), 1);
        }
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        std::unique_ptr<MainWindow> window = OpenWindow(&owner);
        QProcess second;
        QElapsedTimer clock;
        clock.start();
        StartPlayer(&second, {a, "b.mp4", "folder"}, QFileInfo(b).absolutePath());
        // the first player answers from its event loop, which these waits run
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
        const qint64 handedMs = clock.elapsed();
        qInfo("second start handed its names over and ended after %lld ms", handedMs);
        Stop(&second);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(Rows(window.get())->count(), 4);
        QStringList names;
        for (int i = 0; i < 4; ++i)
            names << Rows(window.get())->GetItemName(i);
        QCOMPARE(names, (QStringList{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
        // played as a drop plays
        QTRY_VERIFY_WITH_TIMEOUT(window->PlayingViews() & 1, 60000);
        Close(std::move(window));
        const QByteArray list = Read(ListFile());
        QCOMPARE(list.count("<FileItem>"), 4);
        for (const QString& f : {a, b, c, d})
            QVERIFY2(list.contains(QFile::encodeName(f)), qPrintable(f));
        // and after a restart the window holds them all
        window = OpenWindow(nullptr);
        QCOMPARE(Rows(window.get())->count(), 4);
        Close(std::move(window));
    }

    // A running player that does not answer: the later start gives up after 2 s and starts as well. Both read the
    // list; each adds and deletes entries of its own; after both saves the list holds what each added and nothing
    // either deleted, in order.
    void silentOwnerThenMerge()
    {
        SingleApp lock(QStringLiteral("NeltaPlayer"), nullptr, PlayerInstance::RuntimeFolder());
        QVERIFY(lock.IsHolding());
        QLocalServer silent;
        silent.setSocketOptions(QLocalServer::UserAccessOption);
        const QString socket = PlayerInstance().SocketPath();
        QVERIFY(!socket.isEmpty());
        QVERIFY(silent.listen(socket));

        const QString a = Clip("a.mp4"), b = Clip("b.mp4"), c = Clip("folder/c.mp4"), d = Clip("folder/d.mp4");
        const QString e = Clip("e.mp4"), f = Clip("f.mp4");
        PlayerInstance later;
        QVERIFY(!later.IsOwner());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!later.HandOver({e}));
        const qint64 waited = clock.elapsed();
        qInfo("the later start waited %lld ms for a silent owner", waited);
        QVERIFY2(waited >= PlayerInstance::kAnswerMs - 50 && waited < PlayerInstance::kAnswerMs + 1000,
                 qPrintable(QString::number(waited)));

        // both players read a, b and f; the silent one deletes f, adds c and d and saves; this one deletes b, adds e
        // and closes
        std::unique_ptr<MainWindow> seed = OpenWindow(nullptr);
        seed->OpenCommandLineNames({a, b, f});
        Close(std::move(seed));
        std::unique_ptr<MainWindow> window = OpenWindow(nullptr);
        QCOMPARE(Rows(window.get())->count(), 3);
        const QByteArray before = Read(ListFile());
        QByteArray other = before;
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        {
            CLxPlayFileList theirs("Playlist", false);
            config->ReadPlayListText(before, &theirs);
            QCOMPARE(int(theirs.GetCount()), 3);
            CLxFile* gone = theirs.First();
            while (gone && !QFile::decodeName(gone->url.GetBuffer()).endsWith("f.mp4"))
                gone = theirs.Next(gone);
            QVERIFY(gone);
            QCOMPARE(theirs.Remove(gone), 0);
            delete gone;
            CLxFileDescList descs;
            QVERIFY(MainWindow::MakeLocalFileDesc(c, &descs));
            QVERIFY(MainWindow::MakeLocalFileDesc(d, &descs));
            QCOMPARE(theirs.AddFileDescList(&descs, nullptr), 0);
            other = CPlayerConfig::PlayListText(&theirs, "Playlist");
        }
        QVERIFY(CPlayerConfig::WriteFileAtomically(ListFile(), other));
        window->OnItemDeleted(Rows(window.get())->model()->index(1, 0));
        window->OpenCommandLineNames({e});
        QCOMPARE(Rows(window.get())->count(), 3);
        Close(std::move(window));
        const QByteArray list = Read(ListFile());
        QCOMPARE(list.count("<FileItem>"), 4);
        int at = -1;
        for (const QString& kept : {a, c, d, e}) {
            const int found = list.indexOf(QFile::encodeName(kept));
            QVERIFY2(found > at, qPrintable(kept));
            at = found;
        }
        for (const QString& deleted : {b, f})
            QVERIFY2(!list.contains(QFile::encodeName(deleted)), qPrintable(deleted));
    }

    // The owner's loop is busy past the time a start waits (its window is still being built): the start gives up
    // and opens its own player; the owner, free again, must not open the names as well.
    void startThatGaveUpIsNotTaken()
    {
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QStringList taken;
        QVERIFY(owner.Listen([&taken](const QStringList& paths) { taken += paths; }));
        bool handed = true;
        const QString name = m_dir.filePath("late.mp4");
        std::thread later([&handed, name] { handed = PlayerInstance().HandOver({name}); });
        later.join();
        QVERIFY(!handed);
        QTest::qWait(PlayerInstance::kAnswerMs + 500);
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(' ')));
        // and the next start is served
        std::thread next([&handed, name] { handed = PlayerInstance().HandOver({name}); });
        QTRY_COMPARE_WITH_TIMEOUT(taken, QStringList{name}, 5000);
        next.join();
        QVERIFY(handed);
    }

    // Peers of the user that connect and say nothing (more than a start's crowd) hold no start off.
    void silentCrowdHoldsNoStartOff()
    {
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QStringList taken;
        QVERIFY(owner.Listen([&taken](const QStringList& paths) { taken += paths; }));
        std::vector<std::unique_ptr<QLocalSocket>> crowd;
        for (int i = 0; i < 16; ++i) {
            crowd.push_back(std::make_unique<QLocalSocket>());
            crowd.back()->connectToServer(owner.SocketPath());
            QVERIFY(crowd.back()->waitForConnected(1000));
        }
        QTest::qWait(200);
        for (const auto& peer : crowd)
            QCOMPARE(peer->state(), QLocalSocket::ConnectedState);
        HandsOverPast(crowd, taken, m_dir.filePath("through.mp4"));
    }

    void silentPeersBeyondTheSlots_data()
    {
        QTest::addColumn<int>("peers");
        QTest::newRow("one more than the slots") << PlayerInstance::kMaxOpenPeers + 1;
        QTest::newRow("twice the slots") << 2 * PlayerInstance::kMaxOpenPeers;
    }
    // Regression: 65 peers that connected and never spoke made a later start open a second window.
    void silentPeersBeyondTheSlots()
    {
        QFETCH(int, peers);
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QStringList taken;
        QVERIFY(owner.Listen([&taken](const QStringList& paths) { taken += paths; }));
        std::vector<std::unique_ptr<QLocalSocket>> crowd;
        for (int i = 0; i < peers; ++i) {
            crowd.push_back(std::make_unique<QLocalSocket>());
            crowd.back()->connectToServer(owner.SocketPath());
        }
        // every slot is taken once the owner has let the ones beyond go
        auto dropped = [&crowd] {
            return std::count_if(crowd.begin(), crowd.end(),
                                 [](const auto& p) { return p->state() == QLocalSocket::UnconnectedState; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(int(dropped()), peers - PlayerInstance::kMaxOpenPeers, 10000);
        HandsOverPast(crowd, taken, m_dir.filePath("past the crowd.mp4"));
    }

    // Without the session's runtime folder the lock and the socket go to a folder in the user's own home, never to
    // a name in the shared temporary folder that another user could make first.
    void withoutSessionFolderStaysInTheUsersOwn()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), home = qgetenv("HOME");
        const QString ownHome = m_dir.filePath("own-home");
        QVERIFY(QDir().mkpath(ownHome));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", QFile::encodeName(ownHome));
        auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("HOME", home);
        });
        const QString folder = PlayerInstance::RuntimeFolder();
        QVERIFY2(folder.startsWith(ownHome + "/"), qPrintable(folder));
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, getuid());
        PlayerInstance owner;
        QVERIFY(owner.IsOwner());
        QCOMPARE(QFileInfo(owner.SocketPath()).absolutePath(), folder);
        QVERIFY(owner.Listen([](const QStringList&) {}));
        QVERIFY(!QDir(folder).entryList({"*.lock"}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!PlayerInstance().IsOwner());
        std::atomic<bool> done{false};
        bool handed = false;
        std::thread start([&handed, &done] {
            handed = PlayerInstance().HandOver({"/x.mp4"});
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        start.join();
        QVERIFY(handed);
    }
};

QTEST_MAIN(TstPlayerInstance)
#include "tst_playerinstance.moc"
