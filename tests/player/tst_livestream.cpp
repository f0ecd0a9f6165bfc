#include "DemoDisks.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The live road against a real RTSP server (GStreamer's, on a free loopback port): the login result of a good
// stream and of a refused one.
class TstLiveStream : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    MainWindow* m_window = nullptr;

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
        QCOMPARE(DemoWriteSample(clip, 320, 240, 4, 5), 0);
        // Debian's interpreter carries the GStreamer bindings
        QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable("python3");
        m_server.start(python, {QStringLiteral(NELTA_RTSP_SERVER), clip});
        QVERIFY(m_server.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine() || m_server.state() != QProcess::Running, 10000);
        const QByteArray line = m_server.readLine().trimmed();
        QVERIFY2(line.startsWith("PORT "), line.constData());
        m_port = line.mid(5).toInt();
        QVERIFY(m_port > 0);
        CPlayerConfig::GetInstance()->Load();
        m_window = new MainWindow();
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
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
};

QTEST_MAIN(TstLiveStream)
#include "tst_livestream.moc"
