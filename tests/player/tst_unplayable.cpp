#include "CLxFile.h"
#include "CLxFileDescList.h"
#include "LxPlayListItemDelegate.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "NoticeReader.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "TestClip.h"

#include "ContrastRatio.h"
#include "StagedSkin.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

namespace
{
// The colour of a drawn text line: the pixel that stands out most from the row's empty corner.
QRgb InkOf(const QImage& image, const QRect& row, const QRect& line)
{
    const QRgb background = image.pixel(row.left() + 8, row.top() + 2);
    QRgb ink = background;
    double best = 1.0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            if (ContrastRatio(image.pixel(x, y), background) > best) {
                best = ContrastRatio(image.pixel(x, y), background);
                ink = image.pixel(x, y);
            }
    return ink;
}

int PixelsNear(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            n += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 30;
        }
    return n;
}
} // namespace

// Files that cannot play, met through the window: the operator is told which file and why, on the information
// line and in a notice, the row is greyed with the reason, and a list goes on with its next playable file.
class TstUnplayable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
    NoticeReader m_noticeCloser{1};
    QStringList& m_notices = m_noticeCloser.notices;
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
    int NoticesNaming(const QString& name) const
    {
        int count = 0;
        for (const QString& n : m_notices)
            count += n.contains(name);
        return count;
    }
    // Every event posted so far has run and no notice is open.
    bool Settled()
    {
        bool reached = false;
        QMetaObject::invokeMethod(
            this, [&reached] { reached = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&reached] { return reached && !QApplication::activeModalWidget(); }, 10000);
    }
    QString Reason(int row) { return List()->item(row)->data(PlayListWidget::RoleUnplayable).toString(); }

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
        // the list drawn as the player stages it
        QVERIFY(ApplyStagedStyleSheet());
        m_window = new MainWindow();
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
        QVERIFY2(reason.contains("the file is gone"), qPrintable(reason));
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
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->PlayingViews() & 1), 60000);
        QVERIFY2(InfoLine().contains("empty-next.mp4") && InfoLine().contains("0 bytes"), qPrintable(InfoLine()));
        QTRY_VERIFY(Noticed("empty-next.mp4", "0 bytes"));
        QVERIFY(!List()->item(RowOf("empty-next.mp4"))->data(PlayListWidget::RoleUnplayable).toString().isEmpty());
        pc->SetPlayMode(m_window->Panel(), 1, LXPLAYMODE_SINGLE);
    }

    // The operator's words for the causes the engine tells apart; FFmpeg's own words go to the log.
    void tellsWhyAFileCannotPlay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "never-there.mp4"
                                 << "the file is gone (moved or deleted)";
        QTest::newRow("unreadable") << "denied"
                                    << "locked.mp4"
                                    << "no permission to read the file";
        QTest::newRow("zero bytes") << "empty"
                                    << "zero.mp4"
                                    << "the file is empty (0 bytes)";
        QTest::newRow("cut at 60 %, index at the end") << "cut"
                                                       << "cut.mp4"
                                                       << "the recording is cut short or damaged (no index)";
        QTest::newRow("sound only, as mp4") << "audio"
                                            << "sound.mp4"
                                            << "no video in the file (sound only)";
        QTest::newRow("sound only, as m4a") << "audio"
                                            << "sound.m4a"
                                            << "not a video recording";
        QTest::newRow("random bytes") << "noise"
                                      << "noise.avi"
                                      << "not a recording format the player reads";
    }
    void tellsWhyAFileCannotPlay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(name);
        if (kind == "denied") {
            if (geteuid() == 0)
                QSKIP("the superuser reads every file");
            QCOMPARE(TestClip().Write(path.toStdString()), 0);
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind != "missing") {
            QCOMPARE(TestClip::WriteUnplayable(kind.toStdString(), path.toStdString()), 0);
        }
        m_notices.clear();
        m_window->OpenCommandLineFile(path.toLocal8Bit().constData());
        QTRY_VERIFY2(InfoLine().contains(name) && InfoLine().contains(reason), qPrintable(InfoLine()));
        QTRY_VERIFY2(Noticed(name, reason), qPrintable(m_notices.join('|')));
        QVERIFY(!(m_window->PlayingViews() & 1));
        const int row = RowOf(name);
        // a name that is not there, or no recording, is refused and told: it never becomes a row
        if (QFileInfo(path).suffix() == "m4a" || kind == "missing") {
            QCOMPARE(row, -1);
            return;
        }
        QVERIFY(row >= 0);
        QVERIFY(List()->item(row)->data(PlayListWidget::RoleUnplayable).toString().contains(reason));
        QVERIFY(List()->item(row)->toolTip().contains(reason));
        // a file the engine cannot read is still listed with its size on disk
        QCOMPARE(List()->item(row)->data(PlayListWidget::RoleSize).toLongLong(), QFileInfo(path).size());
    }
    void toldOncePerList_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("told");
        QTest::newRow("played again, unchanged") << "nothing" << 1;
        QTest::newRow("file rewritten") << "rewrite" << 2;
        QTest::newRow("list cleared, the file added again") << "clear" << 2;
        QTest::newRow("row deleted, the file added again") << "delete" << 2;
    }
    // The window tells a file that cannot play once per list: asked to play it again unchanged, it marks the row
    // and sets the information line, but opens no second notice.
    void toldOncePerList()
    {
        QFETCH(QString, between);
        QFETCH(int, told);
        const QString name = QStringLiteral("once-%1.mp4").arg(between);
        const QString path = m_dir.filePath(name);
        QCOMPARE(TestClip::WriteUnplayable("empty", path.toStdString()), 0);
        m_window->AddLocalPaths({path}, false);
        m_notices.clear();
        auto playAndSettle = [&] {
            m_window->findChild<QLabel*>("labelFileInfo")->clear();
            m_window->PlayRow(RowOf(name));
            return QTest::qWaitFor([&] { return InfoLine().contains(name); }, 10000) && Settled();
        };
        QVERIFY(playAndSettle());
        QCOMPARE(NoticesNaming(name), 1);
        if (between == "rewrite") {
            QVERIFY(QFile::remove(path));
            QCOMPARE(TestClip::WriteUnplayable("noise", path.toStdString()), 0);
        } else if (between == "clear") {
            m_window->ClearPlayList(CPlayerConfig::GetInstance()->m_currentListName.toLocal8Bit().constData());
            QCOMPARE(List()->count(), 0);
            m_window->AddLocalPaths({path}, false);
        } else if (between == "delete") {
            m_window->OnItemDeleted(List()->model()->index(RowOf(name), 0));
            QCOMPARE(RowOf(name), -1);
            m_window->AddLocalPaths({path}, false);
        }
        QVERIFY(playAndSettle());
        QCOMPARE(NoticesNaming(name), told);
        QVERIFY(!Reason(RowOf(name)).isEmpty());
    }

    void loopingListTellsOnce_data()
    {
        QTest::addColumn<bool>("deleteAndAddAgain");
        QTest::addColumn<int>("told");
        QTest::newRow("three passes") << false << 1;
        QTest::newRow("row deleted while looping, the file added again") << true << 2;
    }
    // In loop mode a file that cannot play is told on the first pass only; its row stays marked. Its row deleted and
    // the file added again, it is told again on the next pass (the view forgets it with the row, as the window does).
    void loopingListTellsOnce()
    {
        QFETCH(bool, deleteAndAddAgain);
        QFETCH(int, told);
        const QString good = m_dir.filePath("loop-1s.mp4");
        const QString bad = m_dir.filePath("loop-empty.mp4");
        TestClip clip;
        clip.seconds = 1;
        QCOMPARE(clip.Write(good.toStdString()), 0);
        QCOMPARE(TestClip::WriteUnplayable("empty", bad.toStdString()), 0);
        CPlayControler* pc = CPlayControler::GetInstance();
        m_window->ClearPlayList(CPlayerConfig::GetInstance()->m_currentListName.toLocal8Bit().constData());
        m_window->AddLocalPaths({good, bad}, false);
        pc->SetPlayMode(m_window->Panel(), 1, LXPLAYMODE_LIST_LOOP);
        m_notices.clear();
        QSignalSpy handoffs(m_window, &MainWindow::onHandoffFile);
        QCOMPARE(m_window->PlayRow(RowOf("loop-1s.mp4")), 0);
        QCOMPARE(pc->PlayFaster(m_window->Panel(), 0, nullptr), 0);
        // three passes over the list
        QTRY_VERIFY_WITH_TIMEOUT(handoffs.count() >= 3, 30000);
        QVERIFY(Settled());
        QCOMPARE(NoticesNaming("loop-empty.mp4"), 1);
        if (deleteAndAddAgain) {
            m_window->OnItemDeleted(List()->model()->index(RowOf("loop-empty.mp4"), 0));
            QCOMPARE(RowOf("loop-empty.mp4"), -1);
            m_window->AddLocalPaths({bad}, false);
            const int passes = handoffs.count();
            QTRY_VERIFY_WITH_TIMEOUT(handoffs.count() >= passes + 2, 30000);
            QVERIFY(Settled());
        }
        QCOMPARE(NoticesNaming("loop-empty.mp4"), told);
        QVERIFY(Reason(RowOf("loop-empty.mp4")).contains("0 bytes"));
        QCOMPARE(m_window->StopView(0), 0);
        pc->SetPlayMode(m_window->Panel(), 1, LXPLAYMODE_SINGLE);
    }

    // NeltaPlayer a.mp4 missing.mp4 song.mp3 folder b.mp4: the recordings are added (the folder's too) and play,
    // and one notice names the rest, each with its reason.
    void commandLineTakesEveryName()
    {
        const QString a = m_dir.filePath("cl-a.mp4"), b = m_dir.filePath("cl-b.mp4");
        const QString folder = m_dir.filePath("cl-folder");
        QVERIFY(QDir().mkpath(folder));
        TestClip clip;
        clip.seconds = 1;
        for (const QString& f : {a, b, folder + "/cl-c.mp4"})
            QCOMPARE(clip.Write(f.toStdString()), 0);
        const QString song = m_dir.filePath("cl-song.mp3");
        for (const QString& f : {song, folder + "/cl-notes.txt"}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a recording");
        }
        m_notices.clear();
        m_window->OpenCommandLineNames({a, m_dir.filePath("cl-missing.mp4"), song, folder, b});
        for (const char* added : {"cl-a.mp4", "cl-b.mp4", "cl-c.mp4"})
            QVERIFY2(RowOf(added) >= 0, added);
        for (const char* refused : {"cl-missing.mp4", "cl-song.mp3", "cl-notes.txt"})
            QVERIFY2(RowOf(refused) < 0, refused);
        QTRY_VERIFY(NoticesNaming("cl-missing.mp4") > 0);
        QVERIFY(Settled());
        QCOMPARE(NoticesNaming("cl-missing.mp4"), 1);
        const QString& told = *std::find_if(m_notices.begin(), m_notices.end(),
                                            [](const QString& n) { return n.contains("cl-missing.mp4"); });
        for (const char* part : {"cl-song.mp3", "cl-notes.txt", "the file is gone", "not a video recording"})
            QVERIFY2(told.contains(part), qPrintable(told));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->PlayingViews() & 1, 60000);
        QCOMPARE(m_window->StopView(0), 0);
    }

    // NeltaPlayer rn-audio.mp3 rn-folder, the folder holding another rn-audio.mp3: the notice named the same name
    // twice with nothing telling the two apart; now each is named with its folder. A line break in a name is shown,
    // not followed, so every refused file keeps a line of its own.
    void repeatedNamesToldApart()
    {
        const QString folder = m_dir.filePath("rn-folder");
        QVERIFY(QDir().mkpath(folder));
        const QString named = m_dir.filePath("rn-audio.mp3"), inside = folder + "/rn-audio.mp3";
        for (const QString& f : {named, inside, folder + "/rn-line\nbreak.txt"}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a recording");
        }
        m_notices.clear();
        m_window->OpenCommandLineNames({named, folder});
        QTRY_VERIFY(NoticesNaming("rn-audio.mp3") > 0);
        QVERIFY(Settled());
        QCOMPARE(NoticesNaming("rn-audio.mp3"), 1);
        const QString& told = *std::find_if(m_notices.begin(), m_notices.end(),
                                            [](const QString& n) { return n.contains("rn-audio.mp3"); });
        for (const QString& path : {named, inside})
            QVERIFY2(told.contains(QDir::toNativeSeparators(path)), qPrintable(told));
        QVERIFY2(told.contains(QString("rn-line\u240Abreak.txt")), qPrintable(told));
        QVERIFY2(!told.contains("\nbreak.txt"), qPrintable(told));
    }

    // A restored list marks at start the entry whose file is gone; an empty and a cut file are marked when met.
    // Each marked row is told apart from a playable one at a glance: another colour, readable, and a mark.
    void markedRowsStandOut()
    {
        const QString zero = m_dir.filePath("mark-zero.mp4");
        const QString cut = m_dir.filePath("mark-cut.mp4");
        const QString good = m_dir.filePath("mark-good.mp4");
        const QString gone = m_dir.filePath("mark-gone.mp4");
        QCOMPARE(TestClip::WriteUnplayable("empty", zero.toStdString()), 0);
        QCOMPARE(TestClip::WriteUnplayable("cut", cut.toStdString()), 0);
        TestClip clip;
        QCOMPARE(clip.Write(good.toStdString()), 0);
        QCOMPARE(clip.Write(gone.toStdString()), 0);
        // the list as kept at the last exit, its last file deleted since
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        delete m_window;
        m_window = nullptr;
        CPlayControler::GetInstance()->ClearList(config->m_currentListName.toLocal8Bit().constData());
        config->m_currentList.RemoveAll();
        CLxFileDescList kept;
        for (const QString& p : {zero, cut, good, gone})
            QVERIFY(MainWindow::MakeLocalFileDesc(p, &kept));
        QCOMPARE(config->m_currentList.AddFileDescList(&kept, nullptr), 0);
        QVERIFY(QFile::remove(gone));
        m_window = new MainWindow();
        QCOMPARE(List()->count(), 4);
        QTRY_VERIFY(Reason(3).contains("the file is gone"));
        QVERIFY(Reason(0).isEmpty() && Reason(1).isEmpty() && Reason(2).isEmpty());
        ApplyStagedListColors(List());
        List()->resize(260, 4 * 70 + 10);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        m_notices.clear();
        QCOMPARE(m_window->PlayRow(0), 0);
        QTRY_VERIFY(!Reason(0).isEmpty() && !Reason(1).isEmpty());
        QVERIFY(Reason(1).contains("cut short"));
        QVERIFY(Settled());
        // both told in one notice
        QCOMPARE(m_notices.size(), 1);
        QCOMPARE(m_window->StopView(0), 0);
        List()->clearSelection();
        List()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);

        const QImage image = List()->viewport()->grab().toImage();
        auto rowRect = [&](int row) { return List()->visualItemRect(List()->item(row)); };
        const QRect goodRow = rowRect(2);
        const QRgb background = image.pixel(goodRow.left() + 8, goodRow.top() + 2);
        const QRgb playable = InkOf(image, goodRow, QRect(goodRow.left() + 20, goodRow.top() + 8, 180, 18));
        for (int row : {0, 1, 3}) {
            const QRect r = rowRect(row);
            const QRgb ink = InkOf(image, r, QRect(r.left() + 36, r.top() + 8, 170, 18));
            const QString colours = QStringLiteral("row %1: %2 against playable %3 on %4")
                                        .arg(row)
                                        .arg(QColor(ink).name(), QColor(playable).name(), QColor(background).name());
            QVERIFY2(ContrastRatio(ink, background) >= 4.5, qPrintable(colours));
            QVERIFY2(ContrastRatio(ink, playable) >= 1.8, qPrintable(colours));
            // and a mark before the name
            QVERIFY2(PixelsNear(image, QRect(r.left() + 18, r.top() + 8, 16, 16), QColor(ink)) > 20,
                     qPrintable(colours));
            QVERIFY(List()->item(row)->toolTip().contains(Reason(row)));
        }
        QCOMPARE(PixelsNear(image, QRect(goodRow.left() + 18, goodRow.top() + 8, 16, 16),
                            QColor(List()->GetDelegate()->FailedColor())),
                 0);
    }
};

QTEST_MAIN(TstUnplayable)
#include "tst_unplayable.moc"
