/*
 * Tests INFRA::WindowDragger, which moves a frameless window while its bar is dragged with the
 * left button and toggles maximising on a double click in a chosen area. Window builds the same
 * fixture for every test: a 300 by 200 window with a 30-pixel bar at the top, a label and a close
 * button in the bar, and a body below. Send hands mouse events straight to a widget with
 * sendEvent, so the window position can be checked right after each event. Each test attaches a
 * dragger to the window with its drag area and calls the setters before the window is shown.
 */
#include "WindowDragger.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

namespace
{

// A frameless window with a title bar holding a label and a close button, below it a free body.
struct Window {
    Window()
    {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.resize(300, 200);
        bar = new QWidget(&window);
        bar->setGeometry(0, 0, 300, 30);
        label = new QLabel(QStringLiteral("title"), bar);
        label->setGeometry(10, 5, 100, 20);
        close = new QPushButton(bar);
        close->setGeometry(270, 5, 20, 20);
        body = new QWidget(&window);
        body->setGeometry(0, 30, 300, 170);
    }

    QWidget window;
    QWidget* bar = nullptr;
    QLabel* label = nullptr;
    QPushButton* close = nullptr;
    QWidget* body = nullptr;
};

// Builds the event at the given local position, with its global position mapped from the target.
// button is the one that changed, and held is the set of buttons down after the event.
void Send(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint local = {5, 5})
{
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestWindowDragger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void drags_data();
    void drags();
    void doubleClickToggles_data();
    void doubleClickToggles();
    void doubleClickRunsTheOwnersToggle();
};

void TestWindowDragger::drags_data()
{
    QTest::addColumn<QString>("pressOn");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("heldWhileMoving");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("closePressedFirst");
    QTest::addColumn<bool>("moves");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // Only one case moves the window: a left press on the bar or a widget inside it, moved with
    // the left button alone, on a movable window that is not maximised, with no press on the
    // blocker in between.
    QTest::newRow("left on the bar") << "bar" << left << left << false << true << false << true;
    QTest::newRow("left on a label in the bar") << "label" << left << left << false << true << false << true;
    QTest::newRow("right button") << "bar" << right << right << false << true << false << false;
    QTest::newRow("middle button") << "bar" << int(Qt::MiddleButton) << int(Qt::MiddleButton) << false << true << false
                                   << false;
    QTest::newRow("second button held") << "bar" << left << (left | right) << false << true << false << false;
    QTest::newRow("maximised window") << "bar" << left << left << true << true << false << false;
    QTest::newRow("put in place by its owner") << "bar" << left << left << false << false << false << false;
    // The close button is the blocker, and pressing it after the bar press stops the window from
    // following.
    QTest::newRow("close pressed after the bar") << "bar" << left << left << false << true << true << false;
    QTest::newRow("press outside the bar") << "body" << left << left << false << true << false << false;
}

void TestWindowDragger::drags()
{
    QFETCH(QString, pressOn);
    QFETCH(int, button);
    QFETCH(int, heldWhileMoving);
    QFETCH(bool, maximized);
    QFETCH(bool, movable);
    QFETCH(bool, closePressedFirst);
    QFETCH(bool, moves);
    Window w;
    auto* dragger = new INFRA::WindowDragger(&w.window, w.bar);
    dragger->SetBlocker(w.close);
    dragger->SetMovable(movable);
    w.window.move(100, 100);
    if (maximized)
        w.window.showMaximized();
    else
        w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCOMPARE(w.window.isMaximized(), maximized);
    const QPoint start = w.window.pos();

    // The press lands on the bar, its label or the body, but the move is always sent to the bar.
    QWidget* target = pressOn == "label" ? w.label : pressOn == "body" ? w.body : w.bar;
    Send(target, QEvent::MouseButtonPress, Qt::MouseButton(button), Qt::MouseButtons(button));
    if (closePressedFirst) {
        Send(w.close, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        Send(w.close, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
    // The mouse goes 40 right and 30 down from the press point in screen coordinates, so a moving
    // window must shift by the same offset.
    const QPoint to = target->mapToGlobal(QPoint(5, 5)) + QPoint(40, 30);
    Send(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(heldWhileMoving), w.bar->mapFromGlobal(to));
    QCOMPARE(w.window.pos() != start, moves);
    if (moves)
        QCOMPARE(w.window.pos(), start + QPoint(40, 30));

    // Released, the window no longer follows the mouse.
    Send(w.bar, QEvent::MouseButtonRelease, Qt::MouseButton(button), Qt::NoButton, QPoint(45, 35));
    const QPoint after = w.window.pos();
    Send(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(80, 80));
    QCOMPARE(w.window.pos(), after);
    QVERIFY(!dragger->IsDragging());
}

void TestWindowDragger::doubleClickToggles_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("enabled, left") << true << int(Qt::LeftButton) << true;
    QTest::newRow("enabled, right") << true << int(Qt::RightButton) << false;
    QTest::newRow("not enabled") << false << int(Qt::LeftButton) << false;
}

void TestWindowDragger::doubleClickToggles()
{
    QFETCH(bool, enabled);
    QFETCH(int, button);
    QFETCH(bool, toggles);
    Window w;
    auto* dragger = new INFRA::WindowDragger(&w.window, w.bar);
    // Without a double-click area, no double click maximises.
    if (enabled)
        dragger->SetDoubleClickArea(w.bar);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // A double click on the label inside the bar counts as one on the bar. The second one, at the
    // bar's middle, restores the window, so it ends unmaximised in every row.
    QTest::mouseDClick(w.label, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(w.window.isMaximized(), toggles);
    QTest::mouseDClick(w.bar, Qt::MouseButton(button), Qt::NoModifier, QPoint(150, 10));
    QVERIFY(!w.window.isMaximized());
}

void TestWindowDragger::doubleClickRunsTheOwnersToggle()
{
    Window w;
    // The window itself is the drag area, and the callback given to SetDoubleClickArea runs
    // instead of maximising.
    auto* dragger = new INFRA::WindowDragger(&w.window, &w.window);
    int toggled = 0;
    dragger->SetDoubleClickArea(w.bar, [&toggled] { ++toggled; });
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QCOMPARE(toggled, 1);
    QVERIFY(!w.window.isMaximized());
    // The whole window drags here: a press on the body reaches the window.
    const QPoint start = w.window.pos();
    // Press at (5,5) in the body and move to (25,15): the window moves by the difference, (20,10).
    Send(w.body, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Send(w.body, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(25, 15));
    QCOMPARE(w.window.pos(), start + QPoint(20, 10));
}

QTEST_MAIN(TestWindowDragger)
#include "tst_infra_windowdragger.moc"
