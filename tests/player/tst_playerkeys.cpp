#include "DemoDisks.h"
#include "DialogTip.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerFixtures.h"
#include "StagedPlayer.h"
#include "StagedSkin.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace
{

// The contrast of two colours as WCAG measures it (1 to 21); 3 is its floor for a control's focus indicator.
double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

// The player's keys: Space plays and pauses the selected view, the arrows step or seek it in reading direction,
// Delete asks and removes the selected rows; and the focus shows.
class TstPlayerKeys : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;

    PlayListWidget* List() { return m_window->findChild<PlayListWidget*>("m_playfileList"); }
    QSlider* Progress() { return m_window->findChild<QSlider*>("sliderProgress"); }
    unsigned State()
    {
        unsigned state = 0;
        CPlayControler::GetInstance()->GetState(m_window->Panel(), 0, &state);
        return state;
    }
    // How far view 0 has played, in ms; -1 when it tells no time.
    qint64 PlayedMs()
    {
        CLxFile* f = nullptr;
        CPlayControler::GetInstance()->GetViewFile(0, &f);
        CLxTime now;
        if (!f || CPlayControler::GetInstance()->GetPlaybackTime(m_window->Panel(), 0, f->kind, &now) != 0)
            return -1;
        return CLxTime::GetTimeSpan(now, f->timeS);
    }
    // A key as the operator types it: to whatever has the focus.
    void Type(int key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
        QTest::keyClick(target, Qt::Key(key));
    }

    // Ends the next modal DialogTip with result; its text goes to told.
    static void AnswerNextTip(int result, QString* told)
    {
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, result, told] {
            auto* tip = qobject_cast<DialogTip*>(QApplication::activeModalWidget());
            if (!tip)
                return;
            timer->stop();
            timer->deleteLater();
            *told = tip->findChild<QLabel*>("labelTip")->text();
            tip->done(result);
        });
        timer->start();
    }

    void PlayFirstRow()
    {
        if (!(State() & LXSTATE_OPEN) || (State() & LXSTATE_END)) {
            List()->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            QCOMPARE(m_window->PlayRow(0), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT((State() & LXSTATE_OPEN) && Progress()->isEnabled(), 10000);
        if (State() & LXSTATE_PAUSED)
            Type(Qt::Key_Space);
        QTRY_VERIFY(!(State() & LXSTATE_PAUSED));
    }

private slots:
    void initTestCase()
    {
        const QString clip = m_dir.filePath("long.mp4");
        QCOMPARE(DemoWriteSample(clip, 160, 120, 30, 1), 0);
        m_window = OpenFreshPlayer(m_dir.path());
        QVERIFY(m_window);
        QCOMPARE(m_window->AddLocalPaths({clip}, false), 1);
    }

    void cleanupTestCase() { delete m_window; }

    // From the start the keys reach the views: the list has the focus, not the first button of the window.
    void spacePlaysAndPauses()
    {
        QCOMPARE(QApplication::focusWidget(), List());
        List()->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        Type(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT((State() & LXSTATE_OPEN) && !(State() & LXSTATE_PAUSED), 10000);
        Type(Qt::Key_Space);
        QTRY_VERIFY(State() & LXSTATE_PAUSED);
        // also once a click on the views took the focus there
        QWidget* views = m_window->findChild<QWidget*>("widgetPlayWindow");
        QWidget* view = views->childAt(views->rect().center());
        QVERIFY(view);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
        QVERIFY(QApplication::focusWidget() != List());
        Type(Qt::Key_Space);
        QTRY_VERIFY(!(State() & LXSTATE_PAUSED));
        List()->setFocus();
    }

    void arrowsStepOrSeek_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        QTest::newRow("left to right") << Qt::LeftToRight << int(Qt::Key_Right) << int(Qt::Key_Left);
        // the progress bar fills from the right: Left goes on
        QTest::newRow("right to left") << Qt::RightToLeft << int(Qt::Key_Left) << int(Qt::Key_Right);
    }

    // Playing, the arrows seek 5 s as the progress bar would; paused, the forward arrow steps a frame as the frame
    // button does (there is no step backwards, so the other arrow does nothing).
    void arrowsStepOrSeek()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, forward);
        QFETCH(int, back);
        QApplication::setLayoutDirection(direction);
        auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        PlayFirstRow();
        m_window->SeekToSecond(2);
        QTRY_VERIFY_WITH_TIMEOUT(PlayedMs() >= 2000 && PlayedMs() < 6000, 10000);
        // each press seeks 5 s from where the bar stands (the bar follows the picture once a second)
        const int from = Progress()->value();
        Type(forward);
        QCOMPARE(Progress()->value(), from + 5);
        QTRY_VERIFY_WITH_TIMEOUT(PlayedMs() >= (from + 5) * 1000, 10000);
        const int next = Progress()->value();
        Type(forward);
        QCOMPARE(Progress()->value(), next + 5);
        QTRY_VERIFY_WITH_TIMEOUT(PlayedMs() >= (next + 5) * 1000, 10000);
        const int there = Progress()->value();
        Type(back);
        QCOMPARE(Progress()->value(), there - 5);
        QTRY_VERIFY_WITH_TIMEOUT(PlayedMs() >= 0 && PlayedMs() < (there - 1) * 1000, 10000);

        Type(Qt::Key_Space);
        QTRY_VERIFY(State() & LXSTATE_PAUSED);
        QTRY_VERIFY(PlayedMs() >= 0);
        const qint64 paused = PlayedMs();
        const int shown = Progress()->value();
        Type(forward);
        QTRY_VERIFY_WITH_TIMEOUT(PlayedMs() > paused, 10000);
        QVERIFY(State() & LXSTATE_PAUSED);
        Type(back);
        QCOMPARE(Progress()->value(), shown);
        QVERIFY(State() & LXSTATE_PAUSED);
        Type(Qt::Key_Space);
        QTRY_VERIFY(!(State() & LXSTATE_PAUSED));
    }

    void deleteAsksThenRemoves_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("cancelled") << 0 << 3;
        QTest::newRow("confirmed") << 1 << 1;
    }

    // Delete asks, then removes the selected rows as the list menu's Delete does (and no other row).
    void deleteAsksThenRemoves()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        const QStringList more = {m_dir.filePath("a.mp4"), m_dir.filePath("b.mp4")};
        for (const QString& path : more)
            if (!QFile::exists(path))
                QCOMPARE(DemoWriteSample(path, 160, 120, 1, 2), 0);
        m_window->AddLocalPaths(more, false);
        QCOMPARE(List()->count(), 3);
        List()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        List()->setCurrentRow(2, QItemSelectionModel::Select);
        List()->setFocus();
        QString told;
        AnswerNextTip(answer, &told);
        Type(Qt::Key_Delete);
        QCOMPARE(told, QString("ensure_delete_rows"));
        QCOMPARE(List()->count(), left);
        QCOMPARE(List()->GetItemName(0), QString("long.mp4"));
    }

    // Every control Tab reaches shows a frame while it has the focus, in a colour that stands out (WCAG's 3:1)
    // from whatever the skin paints beneath it.
    void focusIsPlainlyFramed()
    {
        // the skin as it ships: its style sheet, its pictures on the buttons
        QVERIFY(CopyTree(NELTA_PLAYER_DATA "/skin", "data/skin"));
        QVERIFY(ApplyStagedStyleSheet());
        auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        ApplyStagedListColors(List());
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        int checked = 0;
        for (QWidget* w : m_window->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->width() < 8)
                continue;
            m_window->setFocus();
            QCoreApplication::processEvents();
            // as the window shows it, over what its parents paint beneath it
            const QRect place(w->mapTo(m_window, QPoint()), w->size());
            const QImage before = m_window->grab(place).toImage();
            w->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QVERIFY2(w->hasFocus(), qPrintable(w->objectName() + " " + w->metaObject()->className()));
            const QImage after = m_window->grab(place).toImage();

            int framed = 0;
            double weakest = 21;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y)) {
                        const double contrast = Contrast(after.pixel(x, y), before.pixel(x, y));
                        framed += contrast >= 3.0;
                        weakest = qMin(weakest, contrast);
                    }
            // at least a line along either side of the control (the volume frames its groove)
            QVERIFY2(framed >= 2 * w->width(), qPrintable(QStringLiteral("%1: %2 framed pixels, weakest contrast %3")
                                                              .arg(w->objectName())
                                                              .arg(framed)
                                                              .arg(weakest)));
            ++checked;
            if (w->objectName() == QLatin1String("btnAddFiles")) {
                const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
                if (!shots.isEmpty())
                    m_window->grab().save(QFile::decodeName(shots) + QStringLiteral("/player-focus-frame.png"));
            }
        }
        // the list, the add button, the title bar's and the control bar's buttons, the volume
        QVERIFY2(checked >= 10, qPrintable(QString::number(checked)));
        List()->setFocus();
    }
};

QTEST_MAIN(TstPlayerKeys)
#include "tst_playerkeys.moc"
