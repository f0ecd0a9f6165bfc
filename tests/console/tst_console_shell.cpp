/*
 * Tests of the console shell's free functions, each run inside a fresh temporary folder made
 * current by init, so relative paths such as "Languages/..." and "console.ini" land there and
 * vanish with it. Setting() hands the functions a language setting whose install callback logs
 * every name it is asked for in m_installed and succeeds only for names in m_installable, so a
 * test can check which catalogues were tried and in what order. The message box's queued answers
 * and recorded questions are cleared before each test. Most cases are data driven: a _data table
 * of rows read back with QFETCH.
 */
#include "ConsoleShell.h"
#include "FileDialog.h"
#include "LtrDataDelegate.h"
#include "LtrRun.h"
#include "LtrRunOrder.h"
#include "MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

// Stands in for a console window: it records each display name it receives, so languageList can
// check that filling the box sends none and a user's choice sends exactly one.
class LanguageReceiver : public QWidget
{
    Q_OBJECT
public:
    QStringList changes;
public slots:
    void OnCbLanguageChanged(const QString& display) { changes << display; }
};

class TestConsoleShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void languageList();
    void languageListWithoutCatalogue();
    void switchLanguage_data();
    void switchLanguage();
    void formatDuration_data();
    void formatDuration();
    void firstLocalIPv4_data();
    void firstLocalIPv4();
    void localIpIsIPv4();
    void trayActivation_data();
    void trayActivation();
    void withoutTrayTheWindowStaysReachable();
    void slowWorkFollowsTheFirstPaint();
    void openFileName();
    void exitAnswers_data();
    void exitAnswers();
    void exitQuestionOpensOnce();
    void rightToLeftDataRuns_data();
    void rightToLeftDataRuns();

private:
    void WriteFile(const QString& path, const QByteArray& data = QByteArray());
    ConsoleLanguageSetting Setting();

    // The folder current at start; cleanup returns to it so no test is left inside a temporary
    // folder that the next init deletes.
    QString m_oldCurrent;
    // Replaced by each init, which deletes the previous test's folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every name the install callback was asked for, in the order asked; cleared by init.
    QStringList m_installed;
    // Names the install callback reports as installed; any other name fails to install.
    QStringList m_installable;
};

void TestConsoleShell::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_oldCurrent = QDir::currentPath();
}

void TestConsoleShell::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_installed.clear();
    m_installable = QStringList{"English", "Deutsch", "Alt", "Francais"};
    // Answers queued or questions recorded by an earlier test would otherwise be taken by this
    // one.
    INFRA::MessageBox::ClearTestAnswers();
    INFRA::MessageBox::ClearTestHistory();
}

void TestConsoleShell::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
}

void TestConsoleShell::WriteFile(const QString& path, const QByteArray& data)
{
    // QVERIFY in a helper returns only from the helper: the test is marked failed, but the caller
    // goes on.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

ConsoleLanguageSetting TestConsoleShell::Setting()
{
    // The settings file and key are relative, so they resolve inside the test's temporary folder.
    return {"console.ini", "skin/language", [this](const QString& name) {
                m_installed << name;
                return m_installable.contains(name);
            }};
}

void TestConsoleShell::languageList()
{
    // Key=display name pairs; Alt shares the display name Deutsch, and Empty has an empty one.
    WriteFile("Languages/languages.ini", "[Languages]\nEnglish=English\nDeutsch=Deutsch\nFrancais=Fran\xc3\xa7"
                                         "ais\nAlt=Deutsch\nEmpty=\n");
    WriteFile("Languages/English.qm");
    WriteFile("Languages/English.ts");
    WriteFile("Languages/Deutsch.qm");
    WriteFile("Languages/Empty.qm");
    WriteFile("Languages/Unlisted.qm");
    WriteFile("Languages/more/Francais.qm");
    // A link back to the folder itself must not make the walk endless.
    QVERIFY(QFile::link(m_dir->filePath("Languages"), m_dir->filePath("Languages/more/loop")));
    WriteFile("console.ini", "[skin]\nlanguage=Deutsch\n");

    // Expected, once sorted: Unlisted and Empty give no entry, Francais is found in a subfolder,
    // and English appears twice.
    QComboBox box;
    LanguageReceiver window;
    InitLanguageList(&box, Setting(), &window);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    items.sort();
    QCOMPARE(items, QStringList({"Deutsch", "English", "English",
                                 QString::fromUtf8("Fran\xc3\xa7"
                                                   "ais")}));
    // The selection comes from the key saved in console.ini, and setting it neither notifies the
    // receiver nor installs anything (the next two checks).
    QCOMPARE(box.currentText(), QString("Deutsch"));
    QVERIFY(window.changes.isEmpty());
    QVERIFY(m_installed.isEmpty());

    box.setCurrentIndex(box.findText("English"));
    QCOMPARE(window.changes, QStringList{"English"});
}

// Without languages.ini the box stays empty even with a .qm present, and the saved language is not
// rewritten.
void TestConsoleShell::languageListWithoutCatalogue()
{
    WriteFile("Languages/English.qm");
    WriteFile("console.ini", "[skin]\nlanguage=Deutsch\n");
    QComboBox box;
    InitLanguageList(&box, Setting(), nullptr);
    QCOMPARE(box.count(), 0);
    QSettings settings("console.ini", QSettings::IniFormat);
    QCOMPARE(settings.value("skin/language").toString(), QString("Deutsch"));
}

// installed is the order of install attempts; whenever the chosen name is unknown or fails to
// install, English is tried and saved instead.
void TestConsoleShell::switchLanguage_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("known") << "English" << QStringList{"English"} << "English";
    // Deutsch and Alt both show as Deutsch; Alt is expected though Deutsch comes first in the
    // file, so "first" means first by key name.
    QTest::newRow("shared display name takes the first key") << "Deutsch" << QStringList{"Alt"} << "Alt";
    QTest::newRow("unknown display name") << "Klingon" << QStringList{"English"} << "English";
    // Italiano is in the catalogue but not in m_installable: its install fails, then English is
    // installed and saved.
    QTest::newRow("cannot install") << "Italiano" << QStringList{"Italiano", "English"} << "English";
}

void TestConsoleShell::switchLanguage()
{
    QFETCH(QString, display);
    QFETCH(QStringList, installed);
    QFETCH(QString, saved);
    WriteFile("Languages/languages.ini",
              "[Languages]\nEnglish=English\nDeutsch=Deutsch\nAlt=Deutsch\nItaliano=Italiano\n");
    SwitchLanguage(display, Setting());
    QCOMPARE(m_installed, installed);
    QSettings settings("console.ini", QSettings::IniFormat);
    QCOMPARE(settings.value("skin/language").toString(), saved);
}

// Milliseconds are cut off, not rounded: 999 gives zero and 59999 gives 59 seconds. Whole days
// come before the clock, for example 90061000 ms is 90061 s, one day of 86400 s plus 3661 s, which
// is 01:01:01.
void TestConsoleShell::formatDuration_data()
{
    QTest::addColumn<quint64>("ms");
    QTest::addColumn<QString>("text");
    // The day word is the translation of this key, so the expected text follows whatever catalogue
    // is loaded.
    const QString day = QObject::tr("K6590_Day");
    QTest::newRow("zero") << quint64(0) << "00:00:00";
    QTest::newRow("milliseconds dropped") << quint64(999) << "00:00:00";
    QTest::newRow("a minute less a millisecond") << quint64(59999) << "00:00:59";
    QTest::newRow("an hour less a second") << quint64(3599000) << "00:59:59";
    QTest::newRow("one day") << quint64(86400000) << "1 " + day + " 00:00:00";
    QTest::newRow("90061 ticks") << quint64(90061000) << "1 " + day + " 01:01:01";
    QTest::newRow("one hundred hours") << quint64(360000000) << "4 " + day + " 04:00:00";
    // The largest quint64 must format without overflow, giving a day count of twelve digits.
    QTest::newRow("largest") << quint64(~0ull) << "213503982334 " + day + " 14:25:51";
}

void TestConsoleShell::formatDuration()
{
    QFETCH(quint64, ms);
    QFETCH(QString, text);
    QCOMPARE(FormatDuration(ms), text);
}

void TestConsoleShell::firstLocalIPv4_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << QStringList{} << "127.0.0.1";
    QTest::newRow("loopback and IPv6 only") << QStringList{"127.0.0.1", "::1", "fe80::1"} << "127.0.0.1";
    QTest::newRow("first IPv4 after IPv6") << QStringList{"::1", "127.0.0.1", "10.0.0.2", "192.168.1.5"} << "10.0.0.2";
}

void TestConsoleShell::firstLocalIPv4()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, expected);
    QList<QHostAddress> list;
    for (const QString& a : addresses)
        list << QHostAddress(a);
    QCOMPARE(FirstLocalIPv4Of(list), expected);
}

void TestConsoleShell::localIpIsIPv4()
{
    // Whatever interfaces the host has, both the chosen address and the fallback must parse as
    // IPv4.
    const QHostAddress address(GetLocalIP());
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    const QHostAddress fallback(GetFirstLocalIPv4());
    QCOMPARE(fallback.protocol(), QAbstractSocket::IPv4Protocol);
}

// Only a click or a double click brings the window back; the other reasons leave it hidden and
// return false.
void TestConsoleShell::trayActivation_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << false;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << false;
}

void TestConsoleShell::trayActivation()
{
    QFETCH(int, reason);
    QFETCH(bool, shown);
    QWidget window;
    // Minimised and then hidden, so showing it must also undo the minimised state, checked below.
    window.showMinimized();
    window.hide();
    QCOMPARE(ActivateFromTray(&window, QSystemTrayIcon::ActivationReason(reason)), shown);
    QCOMPARE(window.isVisible(), shown);
    if (shown)
        QVERIFY(!window.isMinimized());
}

void TestConsoleShell::withoutTrayTheWindowStaysReachable()
{
    // The expectation depends on the host: with a tray the window hides, without one it must stay
    // visible, minimised, so the user can still reach it.
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    QWidget window;
    StartInTray(&window);
    QCOMPARE(window.isVisible(), !tray);
    window.showNormal();
    HideToTray(&window);
    QCOMPARE(window.isVisible(), !tray);
    if (!tray)
        QTRY_VERIFY(window.isMinimized());
}

// Start-up work waits for the window's first paint, and a window kept hidden gets it all the same.
void TestConsoleShell::slowWorkFollowsTheFirstPaint()
{
    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    bool paintedFirst = false;
    int runs = 0;
    AfterFirstPaint(&shown, [&] {
        paintedFirst = shown.windowHandle()->isExposed();
        ++runs;
    });
    // Zero right after the call shows the work is deferred rather than run at once.
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintedFirst);
    // A later repaint must not run the work again: it runs once per call.
    shown.update();
    QTest::qWait(50);
    QCOMPARE(runs, 1);

    QWidget hidden;
    bool ran = false;
    // A window never shown gets no paint, yet the work must still run.
    AfterFirstPaint(&hidden, [&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

void TestConsoleShell::openFileName()
{
    // Queued answers are used in order; the empty one stands for a cancelled dialog, which must
    // give an empty name.
    INFRA::FileDialog::ClearTestAnswers();
    INFRA::FileDialog::PushTestAnswer("/data/security file.xml");
    INFRA::FileDialog::PushTestAnswer(QString());
    QCOMPARE(GetOpenFileName("*.xml"), QString("/data/security file.xml"));
    QCOMPARE(GetOpenFileName("*.xml"), QString());
}

// AnyButNo continues on every answer but No; OnlyYes continues only on Yes. Ok is the answer that
// tells the two rules apart.
void TestConsoleShell::exitAnswers_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goOn");
    QTest::newRow("any but no: yes") << int(ExitConfirm::AnyButNo) << int(INFRA::MessageBox::Yes) << true;
    QTest::newRow("any but no: no") << int(ExitConfirm::AnyButNo) << int(INFRA::MessageBox::No) << false;
    QTest::newRow("any but no: ok") << int(ExitConfirm::AnyButNo) << int(INFRA::MessageBox::Ok) << true;
    QTest::newRow("only yes: yes") << int(ExitConfirm::OnlyYes) << int(INFRA::MessageBox::Yes) << true;
    QTest::newRow("only yes: ok") << int(ExitConfirm::OnlyYes) << int(INFRA::MessageBox::Ok) << false;
}

void TestConsoleShell::exitAnswers()
{
    QFETCH(int, rule);
    QFETCH(int, answer);
    QFETCH(bool, goOn);
    QWidget window;
    bool exiting = false;
    INFRA::MessageBox::PushTestAnswer(answer);
    QCOMPARE(AskExit(&window, exiting, "title", "text", ExitConfirm(rule)), goOn);
    // The exiting flag is held only while the question is open and is reset once it is answered.
    QVERIFY(!exiting);
    const auto history = INFRA::MessageBox::TestHistory();
    // Exactly one question, with the given title, text and button set.
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].buttons, 0x14000);
    QCOMPARE(history[0].title, QString("title"));
    QCOMPARE(history[0].text, QString("text"));
}

void TestConsoleShell::exitQuestionOpensOnce()
{
    QWidget window;
    window.show();
    bool exiting = false;
    bool secondResult = true;
    int boxesWhileOpen = -1;
    // Runs inside the question's own modal loop, where exiting is already true; the initial true
    // and -1 make the checks fail if this never ran.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(exiting);
        // The tray's exit entry chosen again while the question is open.
        secondResult = AskExit(&window, exiting, "title", "text");
        QList<INFRA::MessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<INFRA::MessageBox*>(w); box && box->isVisible())
                boxes << box;
        }
        boxesWhileOpen = boxes.size();
        if (!boxes.isEmpty())
            QTest::mouseClick(boxes.first()->ButtonFor(INFRA::MessageBox::No), Qt::LeftButton);
    });
    QVERIFY(!AskExit(&window, exiting, "title", "text"));
    QVERIFY(!secondResult);
    QCOMPARE(boxesWhileOpen, 1);
    QVERIFY(!exiting);
}

// Texts mixing digits, punctuation, spaces and Latin letters that bidirectional layout could
// reorder in a right-to-left window.
void TestConsoleShell::rightToLeftDataRuns_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("size with its unit") << "2.5/931.5 GB";
    QTest::newRow("time") << "2026-12-15 08:42:10";
    QTest::newRow("path") << "/srv/rec/camera 12";
    QTest::newRow("address and port") << "192.0.2.10 : 554";
}

// A right-to-left console keeps data in reading order: a table's data cell, and the time and disk name of a
// lasting notice line.
void TestConsoleShell::rightToLeftDataRuns()
{
    QFETCH(QString, cell);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Restores left-to-right on every exit, including an early return from a failed check, so
    // later tests run left-to-right.
    auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });

    QTableView view;
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(cell));
    view.setModel(&model);
    // The text the delegate draws a cell with.
    struct Reader : INFRA::LtrDataDelegate {
        using INFRA::LtrDataDelegate::LtrDataDelegate;
        QString Shown(const QTableView& view, const QModelIndex& index) const
        {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            initStyleOption(&option, index);
            return option.text;
        }
    };
    auto* delegate = new Reader(&view);
    view.setItemDelegate(delegate);
    const QString shown = delegate->Shown(view, model.index(0, 0));
    // The cell's text must read in its own order when laid out with the view's font and direction.
    QVERIFY2(RunInReadingOrder(shown, cell, view.font(), view.layoutDirection()), qPrintable(shown));

    ConsoleNotices notices;
    const QDateTime when(QDate(2026, 12, 15), QTime(8, 42, 10));
    // A right-to-left sentence with the cell, wrapped by LtrRun, in its middle.
    const QString text = QString::fromUtf8("\u05d3\u05d9\u05e1\u05e7 %1 \u05de\u05dc\u05d0").arg(INFRA::LtrRun(cell));
    notices.Add(text, true, when);
    const QString line = notices.Lines().value(0);
    QCOMPARE(notices.layoutDirection(), Qt::RightToLeft);
    // Both the time, in the notices' format, and the cell must keep their reading order within the
    // line.
    for (const QString& run : {when.toString(ConsoleNotices::kTimeFormat), cell})
        QVERIFY2(RunInReadingOrder(line, run, notices.font(), notices.layoutDirection()), qPrintable(run));
}

QTEST_MAIN(TestConsoleShell)
#include "tst_console_shell.moc"
