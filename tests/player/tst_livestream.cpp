#include "DemoDisks.h"
#include "LxStreamReason.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "ReconnectPolicy.h"
#include "RtspTestServer.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <signal.h>

using lxcore::ReconnectPolicy;

// The live road against a real RTSP server (GStreamer's, on a free loopback port): the login result of a good
// stream, a stream that comes back, and why one is away, as the view and the information line tell it.
class TstLiveStream : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RtspTestServer m_server;
    int m_port = 0;
    MainWindow* m_window = nullptr;

    QString InfoLine() { return m_window->findChild<QLabel*>("labelFileInfo")->text(); }
    // The line view 0 shows over its picture, empty when none.
    QString ViewNote()
    {
        const QList<QLabel*> notes = m_window->findChildren<QLabel*>("viewNote");
        return notes.isEmpty() || notes.first()->isHidden() ? QString() : notes.first()->text();
    }
    unsigned State(int view)
    {
        unsigned state = 0;
        CPlayControler::GetInstance()->GetState(m_window->Panel(), view, &state);
        return state;
    }
    bool StartServer(int port)
    {
        QStringList args{m_dir.filePath("live.mp4")};
        if (port > 0)
            args << QString::number(port);
        if (!m_server.Start(QStringLiteral(NELTA_RTSP_SERVER), args))
            return false;
        m_port = m_server.Port();
        return true;
    }
    void StopServer() { m_server.Stop(); }

    int RowOf(const QString& url)
    {
        // the row shows the URL with its password masked; the list entry keeps it whole
        return m_window->FindRowByUrl(url.toUtf8().constData());
    }
    // Adds a stream to the list as the add-URL dialog does; its row.
    int AddStream(const QString& url)
    {
        QString text = url;
        m_window->OnUrlAdd(&text);
        return RowOf(url);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
        const QString clip = m_dir.filePath("live.mp4");
        QCOMPARE(DemoWriteSample(clip, 320, 240, 40, 5), 0);
        QCOMPARE(DemoWriteSample(m_dir.filePath("short.mp4"), 320, 240, 3, 6), 0);
        QVERIFY(StartServer(0));
        CPlayerConfig::GetInstance()->Load();
        m_window = new MainWindow();
    }

    // A case that failed half-way leaves no stream playing nor its language behind.
    void cleanup()
    {
        m_window->StopView(0);
        qApp->setLayoutDirection(Qt::LeftToRight);
    }

    void cleanupTestCase()
    {
        delete m_window;
        StopServer();
    }

    void loginResult_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("good");
        QTest::newRow("good stream") << "live" << true;
    }
    void loginResult()
    {
        QFETCH(QString, path);
        QFETCH(bool, good);
        const QString url =
            QStringLiteral("rtsp://user:secret@127.0.0.1:%1/%2?mode=real&idc=1&ids=1").arg(m_port).arg(path);
        const int row = AddStream(url);
        QVERIFY(row >= 0);
        QSignalSpy login(m_window, &MainWindow::onLoginResult);
        QCOMPARE(m_window->PlayRow(row), 0);
        QTRY_VERIFY_WITH_TIMEOUT(login.count() >= 1, 15000);
        const QList<QVariant> args = login.first();
        QCOMPARE(args.at(0).toInt(), 0);
        QCOMPARE(args.at(2).toUInt() == 0, good);
        CPlayControler* pc = CPlayControler::GetInstance();
        CLxFile* f = nullptr;
        if (good) {
            QTRY_VERIFY(pc->GetViewFile(0, &f) == 0 && f && f->kind == kLxFileLive);
            QTRY_VERIFY(m_window->findChild<PlayListWidget*>("m_playfileList")
                            ->GetItemFlags(m_window->findChild<PlayListWidget*>("m_playfileList")->item(row)) &
                        1);
            QTRY_VERIFY(m_window->findChild<QPushButton*>("btnSnap")->isEnabled());
            // neither the row, its tool tip nor the status line shows the password
            PlayListWidget* list = m_window->findChild<PlayListWidget*>("m_playfileList");
            auto* info = m_window->findChild<QLabel*>("labelFileInfo");
            QTRY_VERIFY(!info->text().isEmpty());
            for (const QString& shown :
                 {info->text(), info->toolTip(), list->GetItemName(row), list->item(row)->toolTip()})
                QVERIFY2(!shown.contains("secret"), qPrintable(shown));
            QVERIFY(list->GetItemName(row).contains("user:***@"));
            QVERIFY(m_window->StopView(0) == 0);
        } else {
            QTRY_VERIFY(!(m_window->PlayingViews() & 1));
            pc->GetViewFile(0, &f);
            QVERIFY(!f);
            QCOMPARE(m_window->findChild<QLabel*>("labelFileInfo")->text(), QString("login_failed"));
        }
    }

    // A stream whose server stops is told as lost and reopened by itself, with growing waits, once the server is
    // back on the same port; closing the view ends the retries.
    void reconnectsWhenTheServerComesBack()
    {
        QTranslator english;
        QVERIFY(english.load(NELTA_PLAYER_DATA "/language/English.qm"));
        QCoreApplication::installTranslator(&english);
        const QString url = QStringLiteral("rtsp://user:secret@127.0.0.1:%1/live?mode=real&idc=1&ids=2").arg(m_port);
        const int row = AddStream(url);
        QVERIFY(row >= 0);
        QSignalSpy login(m_window, &MainWindow::onLoginResult);
        QSignalSpy lost(m_window, &MainWindow::onStreamLost);
        QCOMPARE(m_window->PlayRow(row), 0);
        QTRY_VERIFY_WITH_TIMEOUT(login.count() == 1, 15000);
        QCOMPARE(login.first().at(2).toUInt(), 0u);

        const int port = m_port;
        StopServer();
        QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 2, 25000);
        QVERIFY2(InfoLine().startsWith("Stream lost: rtsp://***@127.0.0.1:"), qPrintable(InfoLine()));
        QVERIFY(!InfoLine().contains("secret"));
        // the shipped waits: half a second, then twice that, each up to a fifth longer
        QCOMPARE(lost.at(0).at(2).toInt(), 1);
        QVERIFY(lost.at(0).at(3).toInt() >= ReconnectPolicy::WaitMs(1, 0));
        QVERIFY(lost.at(0).at(3).toInt() <= ReconnectPolicy::WaitMs(1, 1));
        QCOMPARE(lost.at(0).at(4).toInt(), int(LxStreamReason::Ended));
        QCOMPARE(lost.at(1).at(2).toInt(), 2);
        QVERIFY(lost.at(1).at(3).toInt() >= ReconnectPolicy::WaitMs(2, 0));
        QVERIFY(lost.at(1).at(3).toInt() <= ReconnectPolicy::WaitMs(2, 1));
        QCOMPARE(lost.at(1).at(4).toInt(), int(LxStreamReason::NoAnswer));
        // the view stays open meanwhile: the timer does not close it and its row stays marked
        QVERIFY(State(0) & LXSTATE_RETRY);
        QVERIFY(m_window->PlayingViews() & 1);
        QCOMPARE(login.count(), 1);

        QVERIFY(StartServer(port));
        QCOMPARE(m_port, port);
        QTRY_VERIFY_WITH_TIMEOUT(login.count() == 2, 30000);
        QCOMPARE(login.last().at(2).toUInt(), 0u);
        QTRY_VERIFY2(InfoLine().startsWith("Stream back: rtsp://***@127.0.0.1:"), qPrintable(InfoLine()));
        QTRY_VERIFY(!(State(0) & LXSTATE_RETRY));
        QVERIFY(m_window->PlayingViews() & 1);
        QCOMPARE(ViewNote(), QString());
        // "Stream back" is news for a few seconds, not for good
        QTRY_VERIFY_WITH_TIMEOUT(!InfoLine().startsWith("Stream back") && !InfoLine().isEmpty(), 10000);

        // lost again, then closed: nothing is retried any more
        StopServer();
        QTRY_VERIFY_WITH_TIMEOUT(State(0) & LXSTATE_RETRY, 25000);
        QCOMPARE(m_window->StopView(0), 0);
        const int told = lost.count() + login.count();
        QVERIFY(StartServer(port));
        QTest::qWait(2500);
        QCOMPARE(lost.count() + login.count(), told);
        QCOMPARE(State(0), 0u);
        QCOMPARE(ViewNote(), QString());
        QCoreApplication::removeTranslator(&english);
    }

    void tellsWhyAStreamIsAway_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("credentials");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("reason");
        const QStringList password{"--auth", "digest", "user", "s3cret"};
        for (const char* language : {"English", "Hebrew"}) {
            QTest::addRow("%s: wrong password", language) << language << password << "user:guess@"
                                                          << "live" << int(LxStreamReason::Credentials);
            QTest::addRow("%s: no such stream", language) << language << QStringList() << ""
                                                          << "nothing" << int(LxStreamReason::NoStream);
            QTest::addRow("%s: busy", language) << language << QStringList{"--answer", "503"} << ""
                                                << "live" << int(LxStreamReason::Busy);
            QTest::addRow("%s: nothing listening", language) << language << QStringList{"nothing"} << ""
                                                             << "live" << int(LxStreamReason::NoAnswer);
            QTest::addRow("%s: sound only", language) << language << QStringList{"--no-video"} << ""
                                                      << "live" << int(LxStreamReason::NoPicture);
            QTest::addRow("%s: the camera ends the stream", language) << language << QStringList{"--once"} << ""
                                                                      << "live" << int(LxStreamReason::Ended);
            QTest::addRow("%s: the camera falls silent", language) << language << QStringList{"silent"} << ""
                                                                   << "live" << int(LxStreamReason::Silent);
        }
    }

    // Each reason a stream is away reaches the view and the information line, in the operator's language, the
    // address a left-to-right run; a refused password is told once and not tried again.
    void tellsWhyAStreamIsAway()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, options);
        QFETCH(QString, credentials);
        QFETCH(QString, path);
        QFETCH(int, reason);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(NELTA_PLAYER_DATA "/language/%1.qm").arg(language)));
        QCoreApplication::installTranslator(&translator);
        const bool rtl = language == "Hebrew";
        qApp->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);

        RtspTestServer server;
        QTcpServer probe;
        int port = 0;
        const bool silent = options == QStringList{"silent"};
        if (options == QStringList{"nothing"}) {
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
            probe.close();
        } else {
            QVERIFY(server.Start(QStringLiteral(NELTA_RTSP_SERVER),
                                 QStringList{m_dir.filePath(options.contains("--once") ? "short.mp4" : "live.mp4")} +
                                     (silent ? QStringList() : options)));
            port = server.Port();
        }
        const QString url =
            "rtsp://" + credentials + QStringLiteral("127.0.0.1:%1/%2?mode=real&idc=1&ids=3").arg(port).arg(path);
        const int row = AddStream(url);
        QVERIFY(row >= 0);
        QSignalSpy login(m_window, &MainWindow::onLoginResult);
        QSignalSpy lost(m_window, &MainWindow::onStreamLost);
        QSignalSpy refused(m_window, &MainWindow::onStreamRefused);
        QCOMPARE(m_window->PlayRow(row), 0);
        if (silent || options.contains("--once"))
            QTRY_VERIFY_WITH_TIMEOUT(login.count() == 1 && login.first().at(2).toUInt() == 0, 15000);
        if (silent)
            QCOMPARE(kill(pid_t(server.Process().processId()), SIGSTOP), 0);

        const QString why = MainWindow::ReasonText(reason);
        QVERIFY(!why.startsWith("K75"));
        if (reason == int(LxStreamReason::Credentials)) {
            QTRY_VERIFY_WITH_TIMEOUT(login.count() == 1, 15000);
            QVERIFY(login.first().at(2).toUInt() != 0);
            QCOMPARE(refused.count(), 1);
            QCOMPARE(refused.first().at(2).toInt(), reason);
            QTRY_VERIFY(!(m_window->PlayingViews() & 1));
            // the view may close at its end before the window has read the refusal that is on its way
            QTRY_COMPARE(ViewNote(), QCoreApplication::translate("MainWindow", "K7531_ViewRefused").arg(why));
        } else {
            // a camera falls silent for 10 s before it is given up
            QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 1, 30000);
            QCOMPARE(lost.first().at(4).toInt(), reason);
            QVERIFY(State(0) & LXSTATE_RETRY);
            QTRY_COMPARE(ViewNote(), QCoreApplication::translate("MainWindow", "K7530_ViewLost").arg(why));
        }
        const QString line = InfoLine();
        QVERIFY2(line.contains(why), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("127.0.0.1:%1").arg(port)), qPrintable(line));
        QVERIFY2(!line.contains("guess"), qPrintable(line));
        // right to left, the address stays a left-to-right run
        const QChar isolate(0x2066), popIsolate(0x2069);
        QCOMPARE(line.contains(isolate + QStringLiteral("rtsp://")), rtl);
        QCOMPARE(line.contains(popIsolate), rtl);
        if (reason == int(LxStreamReason::Credentials)) {
            // the account is not knocked at again: nothing more comes, the text stays until the operator acts
            const int told = login.count() + lost.count();
            QTest::qWait(ReconnectPolicy::kMostWaitMs + 1000);
            QCOMPARE(login.count() + lost.count(), told);
            QCOMPARE(InfoLine(), line);
        }
        if (silent)
            QCOMPARE(kill(pid_t(server.Process().processId()), SIGCONT), 0);
        QCOMPARE(m_window->StopView(0), 0);
        QCOMPARE(ViewNote(), QString());
        QCOMPARE(InfoLine(), QString());
        qApp->setLayoutDirection(Qt::LeftToRight);
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TstLiveStream)
#include "tst_livestream.moc"
