#include "CLxFile.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "TestClip.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Files that cannot play, met through the window: the operator is told which file and why, on the information
// line and in a notice, the row is greyed with the reason, and a list goes on with its next playable file.
class TstUnplayable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
    QStringList m_notices;
    QTimer m_noticeCloser;
    QTranslator m_english;

    PlayListWidget* List() { return m_window->findChild<PlayListWidget*>("m_playfileList"); }
    QString InfoLine() { return m_window->findChild<QLabel*>("labelFileInfo")->text(); }
    int RowOf(const QString& name)
    {
        for (int i = 0; i < List()->count(); ++i)
            if (List()->GetItemName(i) == name)
                return i;
        return -1;
    }
    bool Noticed(const QString& name, const QString& reason) const
    {
        for (const QString& n : m_notices)
            if (n.contains(name) && n.contains(reason))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
        CPlayerConfig::GetInstance()->Load();
        // The operator reads the English texts, not the keys.
        QVERIFY(m_english.load(NELTA_PLAYER_DATA "/language/English.qm"));
        QCoreApplication::installTranslator(&m_english);
        m_window = new MainWindow();
        // Every notice is read and closed, as an operator would.
        m_noticeCloser.setInterval(20);
        connect(&m_noticeCloser, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            m_notices << texts.join(QLatin1Char('\n'));
            dialog->done(0);
        });
        m_noticeCloser.start();
    }

    void cleanupTestCase()
    {
        m_noticeCloser.stop();
        delete m_window;
    }

    void listPlaysOnWhenItsFirstFileIsGone()
    {
        const QString first = m_dir.filePath("first-gone.mp4");
        const QString second = m_dir.filePath("second-here.mp4");
        TestClip clip;
        QCOMPARE(clip.Write(first.toStdString()), 0);
        QCOMPARE(clip.Write(second.toStdString()), 0);
        m_window->AddLocalPaths({first, second}, false);
        const int row = RowOf("first-gone.mp4");
        QVERIFY(row >= 0);
        QVERIFY(QFile::remove(first));
        m_notices.clear();
        QCOMPARE(m_window->PlayRow(row), 0);
        CPlayControler* pc = CPlayControler::GetInstance();
        CLxFile* playing = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(pc->GetViewFile(0, &playing) == 0 && playing &&
                                     QByteArray(playing->name.GetBuffer()) == "second-here.mp4",
                                 10000);
        const QString reason = List()->item(row)->data(PlayListWidget::RoleUnplayable).toString();
        QVERIFY2(reason.contains("No such file or directory"), qPrintable(reason));
        QVERIFY(List()->item(row)->toolTip().contains(reason));
        QVERIFY(List()->item(RowOf("second-here.mp4"))->data(PlayListWidget::RoleUnplayable).toString().isEmpty());
        QTRY_VERIFY(Noticed("first-gone.mp4", reason));
        QCOMPARE(m_window->StopView(0), 0);
    }

    // A file met while the list plays is skipped; the reason stays on the information line once the list ends.
    void fileMetWhilePlayingIsToldAfterTheEnd()
    {
        const QString good = m_dir.filePath("plays-first.mp4");
        const QString bad = m_dir.filePath("empty-next.mp4");
        TestClip clip;
        clip.seconds = 2;
        QCOMPARE(clip.Write(good.toStdString()), 0);
        QCOMPARE(TestClip::WriteUnplayable("empty", bad.toStdString()), 0);
        CPlayControler* pc = CPlayControler::GetInstance();
        pc->SetPlayMode(m_window->Panel(), 1, LXPLAYMODE_LIST);
        m_window->AddLocalPaths({good, bad}, false);
        m_notices.clear();
        QCOMPARE(m_window->PlayRow(RowOf("plays-first.mp4")), 0);
        QTRY_VERIFY(m_window->PlayingViews() & 1);
        QCOMPARE(pc->PlayFaster(m_window->Panel(), 0, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->PlayingViews() & 1), 10000);
        QVERIFY2(InfoLine().contains("empty-next.mp4") && InfoLine().contains("0 bytes"), qPrintable(InfoLine()));
        QTRY_VERIFY(Noticed("empty-next.mp4", "0 bytes"));
        QVERIFY(!List()->item(RowOf("empty-next.mp4"))->data(PlayListWidget::RoleUnplayable).toString().isEmpty());
        pc->SetPlayMode(m_window->Panel(), 1, LXPLAYMODE_SINGLE);
    }

    void tellsWhyAFileCannotPlay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "never-there.mp4"
                                 << "No such file or directory";
        QTest::newRow("zero bytes") << "empty"
                                    << "zero.mp4"
                                    << "empty file (0 bytes)";
        QTest::newRow("cut at 60 %, index at the end") << "cut"
                                                       << "cut.mp4"
                                                       << "Invalid data found";
        QTest::newRow("sound only, as mp4") << "audio"
                                            << "sound.mp4"
                                            << "no video stream";
        QTest::newRow("sound only, as m4a") << "audio"
                                            << "sound.m4a"
                                            << "not a video recording";
        QTest::newRow("random bytes") << "noise"
                                      << "noise.avi"
                                      << "not a recording format";
    }
    void tellsWhyAFileCannotPlay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(name);
        if (kind != "missing")
            QCOMPARE(TestClip::WriteUnplayable(kind.toStdString(), path.toStdString()), 0);
        m_notices.clear();
        m_window->OpenCommandLineFile(path.toLocal8Bit().constData());
        QTRY_VERIFY2(InfoLine().contains(name) && InfoLine().contains(reason), qPrintable(InfoLine()));
        QTRY_VERIFY2(Noticed(name, reason), qPrintable(m_notices.join('|')));
        QVERIFY(!(m_window->PlayingViews() & 1));
        const int row = RowOf(name);
        if (QFileInfo(path).suffix() == "m4a") {
            QCOMPARE(row, -1);
            return;
        }
        QVERIFY(row >= 0);
        QVERIFY(List()->item(row)->data(PlayListWidget::RoleUnplayable).toString().contains(reason));
        // a file the engine cannot read is still listed with its size on disk
        QCOMPARE(List()->item(row)->data(PlayListWidget::RoleSize).toLongLong(), QFileInfo(path).size());
    }
};

QTEST_MAIN(TstUnplayable)
#include "tst_unplayable.moc"
