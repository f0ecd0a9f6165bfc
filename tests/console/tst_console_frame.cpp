/*
 * Tests ConsoleFrame on a window built like a console's: a title bar with minimise, maximise and
 * close buttons, and a text field. The frame's close handler asks the Exit question through
 * AskExit and hides the window only on Yes. INFRA::MessageBox answers from a queue that each test
 * fills, and it keeps a history of the questions asked. A CloseSpy filter on the window records
 * every close event. The tests check the window flags, one question per close on every close road,
 * no second question while one is open, and the close button's place and tooltip in both layout
 * directions.
 */
#include "CloseRoads.h"
#include "ConsoleShell.h"
#include "MessageBox.h"
#include "OneTextTranslator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace
{

// A console window as the three build theirs: a title bar ending in minimise, maximise and close, a field below.
struct ConsoleWindow {
    QWidget window;
    QWidget* title = nullptr;
    QPushButton* minimize = nullptr;
    QPushButton* maximize = nullptr;
    QPushButton* close = nullptr;
    QLineEdit* field = nullptr;
    std::unique_ptr<ConsoleFrame> frame;
    // Handed to AskExit on every close; closeWhileAskingAsksOnce relies on a close made during the
    // question asking nothing more.
    bool exiting = false;
    // Counts Exit questions answered Yes; the tests expect 0 or 1.
    int exits = 0;
    // Records, for each close event the window gets, whether the window system sent it.
    CloseSpy spy;

    ConsoleWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        title = new QWidget(&window);
        title->setObjectName(QStringLiteral("titleWidget"));
        auto* bar = new QHBoxLayout(title);
        bar->addWidget(new QLabel(QStringLiteral("Console"), title));
        bar->addStretch(1);
        minimize = new QPushButton(title);
        maximize = new QPushButton(title);
        close = new QPushButton(title);
        close->setObjectName(QStringLiteral("BtnClose"));
        for (QPushButton* button : {minimize, maximize, close}) {
            button->setFixedSize(16, 16);
            bar->addWidget(button);
        }
        field = new QLineEdit(&window);
        layout->addWidget(title);
        layout->addWidget(field);
        // Built only after the title bar and its buttons exist, because the frame takes the title
        // widget and the maximise button.
        frame = std::make_unique<ConsoleFrame>(&window, title, maximize);
        // The console's Exit: its question, then the exit sequence hides the window.
        frame->HandleClose(close, [this] {
            // On No the handler returns early, so exits stays unchanged and the window stays
            // shown.
            if (!AskExit(&window, exiting, QStringLiteral("K3741_Msg"), QStringLiteral("K3742_MsgContent"),
                         ExitConfirm::OnlyYes))
                return;
            ++exits;
            window.hide();
        });
        window.installEventFilter(&spy);
        window.resize(500, 200);
    }
};

} // namespace

class TestConsoleFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Clears queued answers and past questions, so no row sees answers or history left by an
        // earlier one.
        INFRA::MessageBox::ClearTestAnswers();
        INFRA::MessageBox::ClearTestHistory();
    }

    void plainWindowToTheWindowManager()
    {
        ConsoleWindow console;
        // A splash screen gets no close from the window manager, no focus for Alt+F4 and no place in the task bar.
        QCOMPARE(console.window.windowType(), Qt::Window);
        QVERIFY(console.window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(console.window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }

    void closeWithoutTrayAsksAsExit_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("answer");
        // Two rows per close road, one answering No and one Yes; with three roads there are six
        // rows.
        for (const QString& road : CloseRoads()) {
            QTest::addRow("%s, No", qPrintable(road)) << road << int(INFRA::MessageBox::No);
            QTest::addRow("%s, Yes", qPrintable(road)) << road << int(INFRA::MessageBox::Yes);
        }
    }

    // Without a tray a close is the console's Exit: its question, Yes ends it, No leaves it running and shown.
    void closeWithoutTrayAsksAsExit()
    {
        QFETCH(QString, road);
        QFETCH(int, answer);
        // Needs an environment without a tray; with one, a close might hide to the tray instead of
        // asking.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        ConsoleWindow console;
        console.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console.window));
        console.field->setFocus();
        // Queued before the close, so the modal question returns this answer without any user.
        INFRA::MessageBox::PushTestAnswer(answer);
        QVERIFY(CloseBy(&console.window, road));
        QCOMPARE(INFRA::MessageBox::TestHistory().size(), 1);
        QCOMPARE(INFRA::MessageBox::TestHistory().first().text, QStringLiteral("K3742_MsgContent"));
        QCOMPARE(console.exits, answer == INFRA::MessageBox::Yes ? 1 : 0);
        QCOMPARE(console.window.isVisible(), answer != INFRA::MessageBox::Yes);
        // Exactly one close event should arrive; it is spontaneous only on the "window manager"
        // road, giving {true} there and {false} on every other road.
        QCOMPARE(console.spy.spontaneous, QList<bool>{road == QLatin1String("window manager")});
    }

    // Closing again while the question is open asks no second question.
    void closeWhileAskingAsksOnce()
    {
        ConsoleWindow console;
        console.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console.window));
        int questions = 0;
        QTimer answer;
        // The click below blocks inside the question's modal loop, so this timer polls every 20 ms
        // until the question is visible. It then tries two more closes, counts the visible message
        // boxes, and answers No.
        connect(&answer, &QTimer::timeout, [&] {
            auto* question = qobject_cast<INFRA::MessageBox*>(QApplication::activeModalWidget());
            if (!question || !question->isVisible())
                return;
            answer.stop();
            console.window.close();
            console.window.windowHandle()->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                questions += qobject_cast<INFRA::MessageBox*>(w) && w->isVisible() ? 1 : 0;
            question->ButtonFor(INFRA::MessageBox::No)->click();
        });
        answer.start(20);
        // Returns only after the timer has answered the question.
        console.close->click();
        QCOMPARE(questions, 1);
        QCOMPARE(console.exits, 0);
        QVERIFY(console.window.isVisible());
    }

    void closeButtonEndsTheTitleBar_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }

    // The close button sits at the title bar's outer end, after minimise and maximise in reading order: the right end
    // in a left-to-right language, the left end in a right-to-left one; its tip names it.
    void closeButtonEndsTheTitleBar()
    {
        QFETCH(bool, rightToLeft);
        // Installing the first translator makes Qt take a right-to-left layout; the second gives
        // the close tooltip a non-empty translation.
        OneTextTranslator direction("QGuiApplication", "QT_LAYOUT_DIRECTION", "RTL");
        OneTextTranslator tip("QObject", "K0073_Str_CloseWindow", "\u05e1\u05d2\u05d5\u05e8");
        if (rightToLeft) {
            QCoreApplication::installTranslator(&direction);
            QCoreApplication::installTranslator(&tip);
        }
        // Removes both translators even when a check fails, so later tests run in the default
        // language.
        auto restore = qScopeGuard([&] {
            QCoreApplication::removeTranslator(&tip);
            QCoreApplication::removeTranslator(&direction);
        });
        ConsoleWindow console;
        console.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console.window));
        QCOMPARE(console.window.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const int min = console.minimize->geometry().center().x();
        const int max = console.maximize->geometry().center().x();
        const QRect close = console.close->geometry();
        const QRect bar = console.title->contentsRect();
        if (rightToLeft) {
            // In right-to-left order, the close button sits left of maximise, and maximise sits
            // left of minimise.
            QVERIFY(close.center().x() < max && max < min);
            // Only the layout margin may lie between the bar's left edge and the close button.
            QVERIFY(close.left() - bar.left() <= console.title->layout()->contentsMargins().left());
        } else {
            QVERIFY(close.center().x() > max && max > min);
            QVERIFY(bar.right() - close.right() <= console.title->layout()->contentsMargins().right());
        }
        // Compared with the installed translation, so the right-to-left row also checks the
        // translated tip.
        QCOMPARE(console.close->toolTip(), QObject::tr("K0073_Str_CloseWindow"));
        // Guards against the tooltip and its translation matching only because both are empty.
        QVERIFY(!console.close->toolTip().isEmpty());
    }
};

QTEST_MAIN(TestConsoleFrame)
#include "tst_console_frame.moc"
