#include "LxStreamReason.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "TestClip.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>

// What the window tells the operator of the roads that add files and of a stream that dropped.
class TstPlayerNotices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
    QTranslator m_english;

    PlayListWidget* List() { return m_window->findChild<PlayListWidget*>("m_playfileList"); }
    QString InfoLine() { return m_window->findChild<QLabel*>("labelFileInfo")->text(); }

    // Runs step on every modal dialog that opens until it returns true, then stops.
    static void DriveDialogs(std::function<bool(QDialog*)> step)
    {
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && step(dialog)) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
        CPlayerConfig::GetInstance()->Load();
        QVERIFY(m_english.load(NELTA_PLAYER_DATA "/language/English.qm"));
        QCoreApplication::installTranslator(&m_english);
        m_window = new MainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() { delete m_window; }

    void addRoadsNameWhatTheyRefuse_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("files typed into the Add files dialog") << "files";
        QTest::newRow("a folder") << "folder";
    }
    // The files dialog's own filter keeps only the names it lists; the names typed past it, like a folder's other
    // files, are named in one notice with the reason, and the recordings are added.
    void addRoadsNameWhatTheyRefuse()
    {
        QFETCH(QString, road);
        const QString folder = m_dir.filePath(road);
        QVERIFY(QDir().mkpath(folder));
        TestClip clip;
        clip.seconds = 1;
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            QCOMPARE(clip.Write(QDir(folder).filePath(name).toStdString()), 0);
        for (const char* name : {"d.m4a", "e.mp3"}) {
            QFile other(QDir(folder).filePath(name));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("not a video recording");
        }
        const int rows = List()->count();
        QString notice;
        int buttons = 0;
        bool chosen = false;
        DriveDialogs([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                if (chosen)
                    return false;
                files->setDirectory(folder);
                if (road == "folder") {
                    chosen = true;
                    static_cast<QDialog*>(files)->accept();
                    return false;
                }
                // typed once the dialog lists the folder: it then selects the names its filter shows
                auto* view = files->findChild<QListView*>("listView");
                if (!view || view->model()->rowCount(view->rootIndex()) < 3)
                    return false;
                chosen = true;
                files->findChild<QLineEdit*>("fileNameEdit")
                    ->setText("\"a.mp4\" \"b.mp4\" \"c.mp4\" \"d.m4a\" \"e.mp3\"");
                files->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
                return false;
            }
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            notice = texts.join('\n');
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons += button->isVisible();
            dialog->done(1);
            return true;
        });
        QAction action(road == "folder" ? "Add folder" : "Add files");
        m_window->OnMenuAddFilesTriggered(&action);
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isEmpty(), 20000);
        QCOMPARE(List()->count(), rows + 3);
        QVERIFY2(notice.contains("d.m4a") && notice.contains("e.mp3"), qPrintable(notice));
        QVERIFY2(notice.contains("not a video recording the player plays"), qPrintable(notice));
        QVERIFY2(!notice.contains("a.mp4"), qPrintable(notice));
        // nothing to decide: OK alone
        QCOMPARE(buttons, 1);
    }

    // "Reconnecting in 16 s" counts down while the operator waits.
    void streamLineCountsDown()
    {
        const QString path = m_dir.filePath("view.mp4");
        TestClip clip;
        clip.seconds = 5;
        QCOMPARE(clip.Write(path.toStdString()), 0);
        qint64 now = 50000;
        m_window->SetClock([&now] { return now; });
        m_window->AddLocalPaths({path}, true);
        CPlayControler* pc = CPlayControler::GetInstance();
        QTRY_VERIFY(m_window->PlayingViews() & 1);
        QCOMPARE(pc->Pause(m_window->Panel(), 0), 0);
        emit m_window->onStreamLost(0, "rtsp://127.0.0.1:9/live?mode=real&idc=1&ids=1", 4, 16000,
                                    int(LxStreamReason::Busy));
        QTRY_VERIFY2(InfoLine().contains("Reconnecting in 16 s (attempt 4)"), qPrintable(InfoLine()));
        QVERIFY2(InfoLine().contains("(the camera is busy)"), qPrintable(InfoLine()));
        now += 1000;
        QTRY_VERIFY2(InfoLine().contains("Reconnecting in 15 s"), qPrintable(InfoLine()));
        now += 5500;
        QTRY_VERIFY2(InfoLine().contains("Reconnecting in 10 s"), qPrintable(InfoLine()));
        m_window->StopView(0);
        m_window->SetClock([] { return qint64(0); });
    }
};

QTEST_MAIN(TstPlayerNotices)
#include "tst_playernotices.moc"
