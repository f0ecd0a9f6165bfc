/*
 * Tests of console start-up: starting crash reporting from a folder, substituting skin colours
 * into style sheets, the shipped sheets, and the running message. Crash cases run a separate child
 * process that crashes on purpose, with the handler staged in its folder or not, then look for the
 * report it leaves. Style sheet cases write sheets under res/default/qss in a temporary folder, in
 * which each #Key# placeholder naming a skin colour is replaced. The shipped sheets must keep no
 * placeholder outside comments and raise no warning when applied to a shown window.
 */
#include "ConsoleShell.h"
#include "Customization.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestConsoleStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void startCrashpadWithoutHandler();
    void crashLeavesReport_data();
    void crashLeavesReport();
    void styleSheetColours();
    void styleSheetsMissing();
    void shippedStyleSheets();
    void runningMessage();

private:
    static void StageHandler(const QString& folder);
    static void WriteFile(const QString& path, const QByteArray& data);
};

// Copies the handler named by the macro into the folder under neltacrashrpt/bin, where the crash
// cases expect it.
void TestConsoleStartup::StageHandler(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder + "/neltacrashrpt/bin"));
    QVERIFY(QFile::copy(NELTA_CRASH_HANDLER, folder + "/neltacrashrpt/bin/nelta_crash_handler_x64.exe"));
}

void TestConsoleStartup::WriteFile(const QString& path, const QByteArray& data)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void TestConsoleStartup::startCrashpadWithoutHandler()
{
    QTemporaryDir dir;
    // A folder with no handler staged: starting crash reporting must report failure.
    QVERIFY(!StartCrashpad(dir.path(), CrashReportFolder::EventServer));
}

// With a handler the report lands under neltacrashrpt/r/reports, without one under crashdump;
// early crashes the child while the handler is still starting.
void TestConsoleStartup::crashLeavesReport_data()
{
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<bool>("early");
    QTest::newRow("crash handler") << true << "neltacrashrpt/r/reports" << false;
    QTest::newRow("crash while the handler starts") << true << "neltacrashrpt/r/reports" << true;
    QTest::newRow("fallback without handler") << false << "crashdump" << false;
}

void TestConsoleStartup::crashLeavesReport()
{
    QFETCH(bool, handler);
    QFETCH(QString, reports);
    QFETCH(bool, early);
    QTemporaryDir dir;
    if (handler)
        StageHandler(dir.path());
    QProcess child;
    QStringList arguments{dir.path()};
    if (early)
        arguments << "early";
    child.start(CONSOLE_CRASH_CHILD, arguments);
    QVERIFY(child.waitForFinished(30000));
    // The child must end by crashing, not by exiting, and print which path it took.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray out = child.readAllStandardOutput();
    QCOMPARE(out.trimmed(), handler ? QByteArray("handler") : QByteArray("fallback"));
    // Any text report in the folder will do, as long as it names the signal.
    QDirIterator it(dir.filePath(reports), {"*.txt"}, QDir::Files);
    QVERIFY2(it.hasNext(), qPrintable(dir.filePath(reports)));
    QFile report(it.next());
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains("SIGSEGV"));
}

void TestConsoleStartup::styleSheetColours()
{
    QTemporaryDir dir;
    const INFRA::Customization skin;
    const QMap<QString, QColor> colours = skin.GetUxColor();
    QVERIFY(colours.size() >= 2);
    const QString first = colours.firstKey();
    const QString last = colours.lastKey();
    // Placeholders match case-sensitively: the lower-case spelling and the unknown name stay as
    // written, while the first and last keys are both replaced, so more than the first key is
    // handled.
    const QByteArray main = "a { color: #" + first.toUtf8() + "#; }\nb { color: #" + first.toLower().toUtf8() +
                            "#; }\nc { color: #NoSuchColour#; }\nd { border: 1px solid #" + last.toUtf8() + "#; }\n";
    const QByteArray pictures = "e { color: #" + first.toUtf8() + "#; }\n";
    WriteFile(dir.filePath("res/default/qss/default.qss"), main);
    WriteFile(dir.filePath("res/default/qss/picture.qss"), pictures);

    // The main sheet comes first, then the picture sheet; each replacement is QColor::name().
    const QString expected = "a { color: " + colours.first().name() + "; }\nb { color: #" + first.toLower() +
                             "#; }\nc { color: #NoSuchColour#; }\nd { border: 1px solid " + colours.last().name() +
                             "; }\n" + QString::fromUtf8(pictures);
    QCOMPARE(ReadStyleSheets(dir.path()), expected);
    LoadStyleSheetFrom(dir.path());
    QCOMPARE(qApp->styleSheet(), expected);
    // Loading also applies the skin's font to the application.
    QCOMPARE(QApplication::font(), skin.GetFont());
}

void TestConsoleStartup::styleSheetsMissing()
{
    QTemporaryDir dir;
    // With no sheets the result is empty; a picture sheet alone is still read.
    QCOMPARE(ReadStyleSheets(dir.path()), QString());
    WriteFile(dir.filePath("res/default/qss/picture.qss"), "x{}");
    QCOMPARE(ReadStyleSheets(dir.path()), QString("x{}"));
}

namespace
{
QStringList g_warnings;
// Debug and info messages are ignored; warnings, critical and fatal messages are collected.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}
} // namespace

void TestConsoleStartup::shippedStyleSheets()
{
    const QString sheets = ReadStyleSheets(NELTA_RESOURCE_STAGE);
    QVERIFY(!sheets.isEmpty());
    // Every placeholder must name a colour of the skin; comments aside, none may stay.
    QString code = sheets;
    // Non-greedy, with the dot matching newlines, so each comment, even one spanning lines, is
    // removed on its own.
    code.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    const QRegularExpression left(QStringLiteral("#[A-Za-z]+#"));
    // Any #Letters# left names no colour of the skin.
    QVERIFY2(!left.match(code).hasMatch(), qPrintable(left.match(code).captured()));

    g_warnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(CollectWarnings);
    qApp->setStyleSheet(sheets);
    QWidget window;
    // So rules aimed at this object name are applied and can warn too.
    window.setObjectName("TamsuApplication");
    window.show();
    QCoreApplication::processEvents();
    // The old handler and an empty sheet are restored before the check, so a failure leaves
    // neither behind.
    qInstallMessageHandler(old);
    qApp->setStyleSheet(QString());
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestConsoleStartup::runningMessage()
{
    // The name, a space, then the translated text of the key.
    QCOMPARE(RunningMessage("a.b"), "a.b " + QObject::tr("K6859_Runnig"));
}

QTEST_MAIN(TestConsoleStartup)
#include "tst_console_startup.moc"
