#include "CLxFile.h"
#include "DemoDisks.h"
#include "LayoutChangeRows.h"
#include "LxCoreDefs.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

// A layout change keeps the selected view on screen, and the window's controls act on the view the operator sees.
class TstLayoutChange : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
    // View 0 plays the first file, the other selected view the second: each with its own name, length and size.
    const QString m_names[2] = {QStringLiteral("left.mp4"), QStringLiteral("right.mp4")};
    const QSize m_sizes[2] = {QSize(320, 240), QSize(640, 360)};
    const int m_seconds[2] = {4, 9};

    template <class T> T* Find(const char* name) { return m_window->findChild<T*>(QLatin1String(name)); }
    CPlayControler* Pc() { return CPlayControler::GetInstance(); }
    int Selected() { return Pc()->GetSelectView(m_window->Panel()); }
    unsigned State(int view)
    {
        unsigned state = 0;
        Pc()->GetState(m_window->Panel(), view, &state);
        return state;
    }
    int Speed(int view)
    {
        int speed = 0;
        Pc()->GetViewSpeed(view, &speed);
        return speed;
    }
    bool Marked(int view) { return Pc()->View(view)->cutMarked; }
    CLxFile* Entry(int view)
    {
        CLxFile* file = nullptr;
        Pc()->GetViewFile(view, &file);
        return file;
    }

    // Runs act on the next modal dialog, then ends it with result.
    static void AnswerNextDialog(int result, std::function<void(QDialog*)> act)
    {
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, result, act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
            dialog->done(result);
        });
        timer->start();
    }

    // The layout chosen in the split menu under the views, as the operator chooses it.
    void ChooseLayout(int views)
    {
        QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
        auto* button = Find<QPushButton>(qPrintable(QStringLiteral("btnSplit%1").arg(views)));
        QVERIFY(button);
        button->click();
    }

    // A left click in the middle of a view of a layout of `views` views.
    void ClickView(int view, int views)
    {
        auto* play = Find<QWidget>("widgetPlayWindow");
        const int side = int(std::lround(std::sqrt(views)));
        const QPoint at((view % side) * play->width() / side + play->width() / side / 2,
                        (view / side) * play->height() / side + play->height() / side / 2);
        QWidget* target = play->childAt(at);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(play, at));
    }

    // Opens the list's row in the view and holds it paused on a picture.
    void PlayPaused(int view, int row)
    {
        QCOMPARE(m_window->OpenRowInView(view, row), 0);
        QTRY_VERIFY_WITH_TIMEOUT((State(view) & LXSTATE_OPEN) && !(State(view) & LXSTATE_END), 5000);
        // the window knows what the view plays once the engine has handed the file over
        QTRY_VERIFY_WITH_TIMEOUT(Entry(view) && QString::fromLocal8Bit(Entry(view)->name.GetBuffer()) == m_names[row],
                                 5000);
        CLxTime at;
        QTRY_VERIFY_WITH_TIMEOUT(
            Pc()->GetPlaybackTime(m_window->Panel(), view, kLxFileLocal, &at) == 0 && !at.IsEmpty(), 5000);
        QCOMPARE(Pc()->Pause(m_window->Panel(), view), 0);
        QTRY_VERIFY(State(view) & LXSTATE_PAUSED);
    }

    // The picture the snapshot button saves, as the notice names it.
    QSize SnapshotSize()
    {
        QString saved;
        AnswerNextDialog(1, [&saved](QDialog* d) {
            for (QLabel* label : d->findChildren<QLabel*>())
                if (!label->toolTip().isEmpty())
                    saved = label->toolTip();
        });
        QTest::mouseClick(Find<QPushButton>("btnSnap"), Qt::LeftButton);
        return QImageReader(saved).size();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        QDir(QDir::fromNativeSeparators(config->XmlDir())).removeRecursively();
        config->Load();
        config->m_capPicFolder = m_dir.filePath("snaps");
        config->m_cutRecordFolder = m_dir.filePath("clips");
        QStringList paths;
        for (int i = 0; i < 2; ++i) {
            paths << m_dir.filePath(m_names[i]);
            QCOMPARE(DemoWriteSample(paths.last(), m_sizes[i].width(), m_sizes[i].height(), m_seconds[i], i + 1), 0);
        }
        m_window = new MainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->AddLocalPaths(paths, false);
        QCOMPARE(m_window->findChild<PlayListWidget*>()->count(), 2);
        PlayPaused(0, 0);
    }

    void cleanupTestCase() { delete m_window; }

    void controlsFollowTheViewOnScreen_data() { AddLayoutChangeRows(); }

    // 16 views to 1 with view 16 selected used to leave the status line, progress, speed, snapshot and cut on a
    // view nobody saw.
    void controlsFollowTheViewOnScreen()
    {
        QFETCH(int, from);
        QFETCH(int, selected);
        QFETCH(int, to);
        ChooseLayout(from);
        if (selected != 0)
            PlayPaused(selected, 1);
        ClickView(selected, from);
        QCOMPARE(Selected(), selected);
        // a clip start marked on the selected view before the change
        QTest::mouseClick(Find<QPushButton>("btnCut"), Qt::LeftButton);
        QVERIFY(Marked(selected));

        ChooseLayout(to);
        const int shown = selected < to ? selected : 0;
        const int file = shown == 0 ? 0 : 1;
        QCOMPARE(Selected(), shown);
        const QString info = Find<QLabel>("labelFileInfo")->text();
        QVERIFY2(info.contains(m_names[file]) && !info.contains(m_names[1 - file]), qPrintable(info));
        auto* progress = Find<QSlider>("sliderProgress");
        QVERIFY(progress->isEnabled());
        QCOMPARE(progress->maximum(), m_seconds[file]);
        QCOMPARE(Find<QPushButton>("btnCut")->isChecked(), Marked(shown));
        QCOMPARE(Find<QPushButton>("btnCut")->isChecked(), shown == selected);

        QTest::mouseClick(Find<QPushButton>("btnFaster"), Qt::LeftButton);
        QCOMPARE(Speed(shown), 2);
        if (shown != selected)
            QCOMPARE(Speed(selected), 1);
        QCOMPARE(Pc()->PlayNormal(m_window->Panel(), shown), 0);

        QCOMPARE(SnapshotSize(), m_sizes[file]);

        if (shown == selected) {
            // the second press ends the clip of the view on screen
            QString clipOf;
            AnswerNextDialog(0, [&clipOf](QDialog* d) {
                for (QLabel* label : d->findChildren<QLabel*>())
                    clipOf += label->text() + label->toolTip();
            });
            QTest::mouseClick(Find<QPushButton>("btnCut"), Qt::LeftButton);
            QVERIFY2(clipOf.contains(m_names[file]), qPrintable(clipOf));
            QVERIFY(!Marked(shown));
        } else {
            // the press marks the view on screen; the hidden one keeps its own mark
            QTest::mouseClick(Find<QPushButton>("btnCut"), Qt::LeftButton);
            QVERIFY(Marked(shown));
            QVERIFY(Marked(selected));
        }
        for (int view : {shown, selected})
            Pc()->View(view)->cutMarked = false;
        if (selected != 0)
            m_window->StopView(selected);
        QVERIFY(State(0) & LXSTATE_PAUSED);
    }
};

QTEST_MAIN(TstLayoutChange)
#include "tst_layoutchange.moc"
