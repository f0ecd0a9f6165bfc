/*
 * Exercises the frameless dialogs: message boxes answered by buttons, keys or closing, and
 * scripted answers that skip the box and record each call. It also covers a dialog's confirm and
 * cancel paths, its title bar and main widget, and the video panel's grids. Boxes block in a
 * nested loop, so each test schedules its input with OnceShown before starting the box, and the
 * action then runs inside that loop. cleanup drops scripted answers and history so no test sees
 * another's.
 */
#include <NeltaInfraAPI.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <thread>

using INFRA::MessageBox;

namespace
{

// Runs an action on the first visible box once the nested loop of exec() is running.
void OnceShown(std::function<void(QWidget*)> action)
{
    // A zero timer fires only once an event loop runs, by then the box's nested loop. If no
    // frameless dialog is visible yet, it schedules itself again each turn until one appears, and
    // the action runs at most once.
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<INFRA::FrameLessDialog*>(w)) {
                action(w);
                return;
            }
        }
        OnceShown(action);
    });
}

// Counts OnConfirm calls and still calls the base version, so the dialog's own confirm handling
// stays in place.
class ConfirmDialog : public INFRA::FrameLessDialog
{
public:
    int confirmed = 0;

protected:
    void OnConfirm() override
    {
        ++confirmed;
        FrameLessDialog::OnConfirm();
    }
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        MessageBox::ClearTestAnswers();
        MessageBox::ClearTestHistory();
    }
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void testAnswersSkipTheBox();
    void dialogConfirmAndCancel_data();
    void dialogConfirmAndCancel();
    void mainWidgetAndTitle();
    void videoPanelViews();
};

void TestDialogs::messageBoxAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    // Buttons and answers are flag values passed as plain ints; every way of leaving without a
    // choice gives the same answer as pressing No.
    QTest::newRow("yes pressed") << 0x14000 << "MessageBoxYes" << 0x4000;
    QTest::newRow("no pressed") << 0x14000 << "MessageBoxNo" << 0x10000;
    QTest::newRow("ok pressed") << 0x400 << "MessageBoxOk" << 0x400;
    QTest::newRow("escape means no") << 0x14000 << "escape" << 0x10000;
    QTest::newRow("close button means no") << 0x14000 << "FramelessCloseButton" << 0x10000;
    // Even with a single button, closing the window gives the No answer.
    QTest::newRow("window closed means no") << 0x400 << "close" << 0x10000;
}

void TestDialogs::messageBoxAnswers()
{
    QFETCH(int, buttons);
    QFETCH(QString, how);
    QFETCH(int, answer);

    QString shownText;
    // shownText is captured by reference; it outlives the action because Warning does not return
    // until the box is done.
    OnceShown([how, &shownText](QWidget* box) {
        shownText = static_cast<MessageBox*>(box)->Text();
        // Buttons are looked up by object name, push buttons first, then tool buttons.
        if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            box->close();
        else if (auto* push = box->findChild<QPushButton*>(how))
            QTest::mouseClick(push, Qt::LeftButton);
        else if (auto* tool = box->findChild<QToolButton*>(how))
            QTest::mouseClick(tool, Qt::LeftButton);
    });
    QWidget parent;
    parent.show();
    // Warning blocks in its own loop until the scheduled action ends the box, then returns the
    // chosen value.
    QCOMPARE(MessageBox::Warning(&parent, QStringLiteral("Title"), QStringLiteral("<b>Format?</b>"), buttons), answer);
    // Outside text is shown as it stands, never as markup.
    QCOMPARE(shownText, QStringLiteral("<b>Format?</b>"));
}

void TestDialogs::testAnswersSkipTheBox()
{
    // Queued answers are taken in order by the next static calls, which then show no box but still
    // record kind, text and buttons.
    MessageBox::PushTestAnswer(MessageBox::Yes);
    MessageBox::PushTestAnswer(MessageBox::No);
    QCOMPARE(MessageBox::Warning(nullptr, QStringLiteral("a"), QStringLiteral("first"), 0x14000), 0x4000);
    // The second queued answer comes back whatever the call's kind or buttons.
    QCOMPARE(MessageBox::Information(nullptr, QStringLiteral("b"), QStringLiteral("second"), 0x400), 0x10000);
    const QList<MessageBox::Record> history = MessageBox::TestHistory();
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).kind, int(MessageBox::KindWarning));
    QCOMPARE(history.at(1).text, QStringLiteral("second"));
    QCOMPARE(history.at(1).buttons, 0x400);
}

void TestDialogs::dialogConfirmAndCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("confirmed");
    QTest::newRow("ok button") << "FramelessOkButton" << 1 << 1;
    QTest::newRow("enter") << "enter" << 1 << 1;
    QTest::newRow("cancel button") << "FramelessCancelButton" << 0 << 0;
    QTest::newRow("escape") << "escape" << 0 << 0;
}

void TestDialogs::dialogConfirmAndCancel()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(int, confirmed);

    ConfirmDialog dialog;
    dialog.SetDefaultButton(INFRA::FrameLessDialog::OkButton | INFRA::FrameLessDialog::CancelButton);
    OnceShown([how](QWidget* box) {
        if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(box->findChild<QPushButton*>(how), Qt::LeftButton);
    });
    // The result is 1 when confirmed and 0 when cancelled, and only the confirming paths reach
    // OnConfirm.
    QCOMPARE(dialog.exec(2), result);
    QCOMPARE(dialog.confirmed, confirmed);
    QVERIFY(!dialog.isVisible());
    // After exec returns, the dialog is hidden and reports no running loop.
    QVERIFY(!dialog.IsRunning());
}

void TestDialogs::mainWidgetAndTitle()
{
    // Given only a close hint, the dialog still sets the frameless flag itself and builds a
    // default main widget.
    INFRA::FrameLessDialog dialog(nullptr, Qt::WindowCloseButtonHint);
    QVERIFY(dialog.GetMainWidget());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QPointer<QWidget> old = dialog.GetMainWidget();
    auto* content = new QWidget;
    // Passing true deletes the old main widget, as the null QPointer shows, and reparents the new
    // one to the dialog.
    dialog.SetMainWidget(content, true);
    QCOMPARE(dialog.GetMainWidget(), content);
    QCOMPARE(content->parentWidget(), static_cast<QWidget*>(&dialog));
    QVERIFY(old.isNull());
    dialog.SetTitle(QStringLiteral("Disk status"));
    QCOMPARE(dialog.GetTitle(), QStringLiteral("Disk status"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Disk status"));

    // Dragging the title bar moves the window; with movement mode 1 it stays.
    dialog.resize(300, 200);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget* bar = dialog.GetTitleBar();
    const QPoint start = dialog.pos();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The move is (40, 30) from the press point; sendEvent delivers it at once, so pos can be
    // compared right after the release.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, 40), bar->mapToGlobal(QPoint(60, 40)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // The window follows the drag by exactly the mouse delta.
    QCOMPARE(dialog.pos(), start + QPoint(40, 30));
}

void TestDialogs::videoPanelViews()
{
    INFRA::VideoDisplayPanel panel;
    // A layout with no rows is refused with -1, while 2 by 2 succeeds with 4 grids indexed 0 to 3.
    QCOMPARE(panel.SetGridLayout(0, 1), -1);
    QCOMPARE(panel.SetGridLayout(2, 2, -1, -1), 0);
    QCOMPARE(panel.GetGridCount(), 4);
    INFRA::VideoGrid* grid = panel.GetIndexGrid(0);
    QVERIFY(grid);
    QVERIFY(!panel.GetIndexGrid(4));
    // A view's player window is its grid's canvas, handed out as a void pointer.
    QCOMPARE(panel.GetPlayerWnd(0), static_cast<void*>(grid->GetCanvas()));
    void* window = panel.GetPlayerWnd(0);

    // Frames count only while a player paints the view; they may come from any thread.
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // With no painter delegated, a presented frame is dropped.
    grid->PresentFrame(frame);
    QVERIFY(!grid->HasFrame());
    int player = 0;
    // Any non-null pointer marks a player as painting; QTRY lets a frame from another thread
    // arrive through the event loop.
    grid->DelegatePainting(&player);
    std::thread engine([grid, frame] { grid->PresentFrame(frame); });
    engine.join();
    QTRY_VERIFY(grid->HasFrame());
    // Taking the delegation back with nullptr discards the held frame.
    grid->DelegatePainting(nullptr);
    QVERIFY(!grid->HasFrame());

    // A new layout keeps the views an engine already draws into.
    QCOMPARE(panel.SetGridLayout(1, 1), 0);
    // Shrinking to 1 by 1 keeps the first view's window handle unchanged.
    QCOMPARE(panel.GetPlayerWnd(0), window);
}

QTEST_MAIN(TestDialogs)
#include "tst_infra_dialogs.moc"
