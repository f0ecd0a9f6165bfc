#include "DemoDisks.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "RtspTestServer.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The live road against a real RTSP server (GStreamer's, on a free loopback port): the login result of a good
// stream and of a refused one.
class TstLiveStream : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RtspTestServer m_server;
    int m_port = 0;
    MainWindow* m_window = nullptr;

    QString InfoLine() { return m_window->findChild<QLabel*>("labelFileInfo")->text(); }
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

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
        const QString clip = m_dir.filePath("live.mp4");
        QCOMPARE(DemoWriteSample(clip, 320, 240, 40, 5), 0);
        QVERIFY(StartServer(0));
        CPlayerConfig::GetInstance()->Load();
        m_window = new MainWindow();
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
        QTest::newRow("refused stream") << "nothing" << false;
    }
    void loginResult()
    {
        QFETCH(QString, path);
        QFETCH(bool, good);
        const QString url =
            QStringLiteral("rtsp://user:secret@127.0.0.1:%1/%2?mode=real&idc=1&ids=1").arg(m_port).arg(path);
        QString text = url;
        m_window->OnUrlAdd(&text);
        const int row = RowOf(url);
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
        QString text = url;
        m_window->OnUrlAdd(&text);
        const int row = RowOf(url);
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
        QCOMPARE(lost.at(0).at(2).toInt(), 1);
        QCOMPARE(lost.at(0).at(3).toInt(), 1000);
        QCOMPARE(lost.at(1).at(2).toInt(), 2);
        QCOMPARE(lost.at(1).at(3).toInt(), 2000);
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

        // lost again, then closed: nothing is retried any more
        StopServer();
        QTRY_VERIFY_WITH_TIMEOUT(State(0) & LXSTATE_RETRY, 25000);
        QCOMPARE(m_window->StopView(0), 0);
        const int told = lost.count() + login.count();
        QVERIFY(StartServer(port));
        QTest::qWait(2500);
        QCOMPARE(lost.count() + login.count(), told);
        QCOMPARE(State(0), 0u);
        QCoreApplication::removeTranslator(&english);
    }
};

QTEST_MAIN(TstLiveStream)
#include "tst_livestream.moc"
