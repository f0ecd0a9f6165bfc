/*
 * Checks the NeltaUtility helpers and the auto-fitting widgets under one QApplication: converting
 * text into a char buffer, encrypting secrets, filling stylesheet colours, installing languages,
 * choosing Qt's translation file, the autorun setting, crash reports and elided widget text.
 * initTestCase points both the module folder and the config location at one temporary folder.
 * Every test writes its files there, so files left by earlier tests are still present for later
 * ones. The same executable doubles as the crashing child process, because main checks for the
 * --crash arguments before any Qt object exists.
 */
#include <NeltaInfraAPI.h>
#include <QtTranslation.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

class TestUtility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Resets the module folder with an empty string once all tests have run, before m_dir removes
    // the temporary folder.
    void cleanupTestCase() { NeltaUtility::SetModuleFolder(QString()); }
    void localCharFitsBuffer_data();
    void localCharFitsBuffer();
    void secretsRoundTrip();
    void secretsRejectForeignText_data();
    void secretsRejectForeignText();
    void styleSheetGetsColours();
    void languageInstallsAndFallsBack();
    void qtTextsFromWhicheverFileCarriesThem_data();
    void qtTextsFromWhicheverFileCarriesThem();
    void autoRunFollowsSetting();
    void crashLeavesReport();
    void autoFitWidgetsShortenText();

private:
    // Shared by every test: it holds the module folder, the config folder, the stylesheet and
    // language files and the crash reports.
    QTemporaryDir m_dir;
};

void TestUtility::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Sends the config files of anything that reads XDG_CONFIG_HOME into the temporary folder.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    NeltaUtility::SetModuleFolder(m_dir.path());
}

void TestUtility::localCharFitsBuffer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expected");
    // Size counts the terminating zero, so "abcdef" with size 4 keeps three characters and size 1
    // leaves room for the terminator alone. In the last row "aä" is three bytes and needs four
    // with the terminator, so size 3 keeps only "a".
    QTest::newRow("fits") << "abc" << 8 << QByteArray("abc");
    QTest::newRow("cut to size - 1") << "abcdef" << 4 << QByteArray("abc");
    QTest::newRow("empty buffer space") << "abc" << 1 << QByteArray();
    // "ä" takes two bytes in UTF-8 and is never split.
    QTest::newRow("no half character") << QString::fromUtf8("aä") << 3 << QByteArray("a");
}

void TestUtility::localCharFitsBuffer()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QByteArray, expected);
    // Filled with 'x' first, so bytes the call leaves unwritten would show up in the comparison.
    char buffer[16];
    std::memset(buffer, 'x', sizeof(buffer));
    // On success the call returns the very buffer it was given.
    QCOMPARE(NeltaUtility::getLocalChar(text, buffer, size), buffer);
    QCOMPARE(QByteArray(buffer), expected);
    // A null buffer makes the call return null even when the text would fit.
    QVERIFY(!NeltaUtility::getLocalChar(text, nullptr, 4));
}

void TestUtility::secretsRoundTrip()
{
    QString cipher;
    // The cipher text must not contain the plain text, and a second encryption of the same text
    // must differ from the first, so equal secrets are expected to give different cipher texts.
    QVERIFY(NeltaUtility::EncryptStringEx(QStringLiteral("s3cret pässword"), cipher));
    QVERIFY(!cipher.contains(QStringLiteral("s3cret")));
    QString again;
    QVERIFY(NeltaUtility::EncryptStringEx(QStringLiteral("s3cret pässword"), again));
    QVERIFY(again != cipher);
    QString plain;
    // Decrypting the first of the two cipher texts must give back the original, with its non-ASCII
    // character intact.
    QVERIFY(NeltaUtility::DecryptStringEx(cipher, plain));
    QCOMPARE(plain, QStringLiteral("s3cret pässword"));
}

void TestUtility::secretsRejectForeignText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("plain text") << "plain";
    QTest::newRow("changed byte") << "tamper";
    QTest::newRow("other key") << "key";
    QTest::newRow("empty") << "empty";
}

void TestUtility::secretsRejectForeignText()
{
    // Each row spoils a freshly made cipher text in its own way. Decryption must then fail and
    // also empty the output string, which starts as "left over" to catch a call that leaves it
    // untouched.
    QFETCH(QString, how);
    QString cipher;
    QVERIFY(NeltaUtility::EncryptStringEx(QStringLiteral("admin"), cipher));
    if (how == QLatin1String("plain")) {
        cipher = QStringLiteral("admin");
    } else if (how == QLatin1String("tamper")) {
        // Drops the four-character prefix, decodes the Base64 payload, flips the lowest bit of one
        // byte and rebuilds the text with the "NE1:" prefix, so the format stays intact and only
        // the content differs.
        QByteArray raw = QByteArray::fromBase64(cipher.mid(4).toLatin1());
        raw[14] = char(raw[14] ^ 0x01);
        cipher = QStringLiteral("NE1:") + QString::fromLatin1(raw.toBase64());
    } else if (how == QLatin1String("key")) {
        // Keeps the cipher text but changes the passphrase, so decryption runs with a key other
        // than the one that encrypted.
        NeltaUtility::SetSecretPassphrase(QStringLiteral("another"));
    } else {
        cipher.clear();
    }
    QString plain = QStringLiteral("left over");
    QVERIFY(!NeltaUtility::DecryptStringEx(cipher, plain));
    QVERIFY(plain.isEmpty());
    // Sets an empty passphrase after every row, the key row included, before the next row
    // encrypts.
    NeltaUtility::SetSecretPassphrase(QString());
}

void TestUtility::styleSheetGetsColours()
{
    // The stylesheet is looked up by name under res/default/qss in the module folder.
    QDir().mkpath(m_dir.filePath(QStringLiteral("res/default/qss")));
    QFile qss(m_dir.filePath(QStringLiteral("res/default/qss/RecordServerConfig.qss")));
    QVERIFY(qss.open(QIODevice::WriteOnly));
    // Three placeholders: a known colour name, an unknown one, and the known name in lower case.
    qss.write("QWidget { color: #TextColor#; background: #NoSuchColour#; border: #textcolor#; }");
    qss.close();
    const INFRA::Customization skin;
    const QString style = NeltaUtility::GetAppStylebyQssFile(QStringLiteral("RecordServerConfig"));
    // Only the exactly cased known name is replaced, by the colour's name from Customization;
    // unknown and wrongly cased placeholders stay as written.
    QCOMPARE(style, QStringLiteral("QWidget { color: %1; background: #NoSuchColour#; border: #textcolor#; }")
                        .arg(skin.GetUxColor().value(QStringLiteral("TextColor")).name()));
    // A missing file and a name that reaches out of the folder with .. both give an empty string.
    QVERIFY(NeltaUtility::GetAppStylebyQssFile(QStringLiteral("Missing")).isEmpty());
    QVERIFY(NeltaUtility::GetAppStylebyQssFile(QStringLiteral("../RecordServerConfig")).isEmpty());
}

void TestUtility::languageInstallsAndFallsBack()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("Languages")));
    const QString english = m_dir.filePath(QStringLiteral("Languages/English.qm"));
    QFile::remove(english);
    // Removes any earlier copy first, because QFile::copy does not overwrite an existing file.
    QVERIFY(QFile::copy(QStringLiteral(NELTA_RESOURCE_STAGE "/Languages/English.qm"), english));
    // A language without a .qm file and a name containing .. are both refused before English is
    // installed.
    QVERIFY(!NeltaUtility::initLanguage(QStringLiteral("Klingon")));
    QVERIFY(!NeltaUtility::initLanguage(QStringLiteral("../English")));
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("English")));
    QCOMPARE(QCoreApplication::translate("QObject", "K9001_Yes"), QStringLiteral("Yes"));
    // Called without an argument, initLanguage reinstalls the saved language and returns its name.
    QCOMPARE(NeltaUtility::initLanguage(), QStringLiteral("English"));
    // installing the saved language again leaves its file alone
    QFile saved(m_dir.filePath(QStringLiteral("neltainfra.ini")));
    // Sets the settings file's modification time one day back. Reinstalling the same language must
    // keep that time, so the settings are not rewritten.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(saved.open(QIODevice::ReadWrite));
    QVERIFY(saved.setFileTime(old, QFileDevice::FileModificationTime));
    saved.close();
    QCOMPARE(NeltaUtility::initLanguage(), QStringLiteral("English"));
    QCOMPARE(QFileInfo(saved).lastModified(), old);

    // A settings file naming a language without a .qm file is refused, and the language installed
    // before stays current.
    QFile settings(m_dir.filePath(QStringLiteral("console.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[skin]\nlanguage=Klingon\n");
    settings.close();
    QVERIFY(!NeltaUtility::InitLanguageByFile(settings.fileName()));
    QCOMPARE(NeltaUtility::CurrentLanguage(), QStringLiteral("English"));

    // A language lacking a text shows the English one, never the key; back in English nothing is left of it.
    const QString partial = m_dir.filePath(QStringLiteral("Languages/Partial.qm"));
    QFile::remove(partial);
    QVERIFY(QFile::copy(QStringLiteral(NELTA_PARTIAL_QM), partial));
    // Switching to a different language does rewrite the settings file, so its time moves past the
    // one set above.
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("Partial")));
    QVERIFY(QFileInfo(saved).lastModified() > old);
    QCOMPARE(QCoreApplication::translate("QObject", "K9001_Yes"), QStringLiteral("Ja"));
    // K9002_No has no entry in the partial file, so the English text shows instead of the key.
    QCOMPARE(QCoreApplication::translate("QObject", "K9002_No"), QStringLiteral("No"));
    // Qt's own buttons follow the language (Debian ships Qt's German texts).
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Back in English, both the partial file's own text and Qt's German texts are gone.
    QVERIFY(NeltaUtility::initLanguage(QStringLiteral("English")));
    QCOMPARE(QCoreApplication::translate("QObject", "K9001_Yes"), QStringLiteral("Yes"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestUtility::qtTextsFromWhicheverFileCarriesThem_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    // Qt's translations folder as Debian lays it out (qttranslations5-l10n), in part.
    QTest::newRow("qtbase first") << "de"
                                  << "qtbase_de.qm";
    QTest::newRow("the country's own") << "zh_TW"
                                       << "qtbase_zh_TW.qm";
    QTest::newRow("the language of a country") << "fr_CA"
                                               << "qtbase_fr.qm";
    // gl and pt_PT have only qt_ files, and those are taken when no qtbase_ file matches.
    QTest::newRow("only the older file") << "gl"
                                         << "qt_gl.qm";
    QTest::newRow("only the older file, by country") << "pt_PT"
                                                     << "qt_pt_PT.qm";
    QTest::newRow("a language without its country: its own country's") << "pt"
                                                                       << "qtbase_pt_BR.qm";
    QTest::newRow("a language without its country: the only one") << "sv"
                                                                  << "qt_sv_FI.qm";
    // pt_AO finds no file for its own country and takes neither the pt_BR nor the pt_PT files. el
    // has only a file of another Qt module, so both rows expect nothing.
    QTest::newRow("never another country's") << "pt_AO"
                                             << "";
    QTest::newRow("none for the language") << "el"
                                           << "";
    QTest::newRow("no language") << ""
                                 << "";
}

void TestUtility::qtTextsFromWhicheverFileCarriesThem()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    // A fresh folder for each row, filled with empty files, because only the file names count.
    QTemporaryDir folder;
    for (const char* name :
         {"qtbase_de.qm", "qt_de.qm", "qtbase_zh_CN.qm", "qtbase_zh_TW.qm", "qtbase_fr.qm", "qt_gl.qm", "qt_pt_PT.qm",
          "qt_pt_BR.qm", "qtbase_pt_BR.qm", "qt_help_pt_BR.qm", "qt_sv_FI.qm", "assistant_el.qm"}) {
        QFile f(folder.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Expects the full path inside the folder, or an empty QString when the row names no file.
    QCOMPARE(INFRA::QtTranslationFile(folder.path(), locale), file.isEmpty() ? QString() : folder.filePath(file));
}

void TestUtility::autoRunFollowsSetting()
{
    // The setting starts off in the fresh config. Each change returns true, and the next query
    // reports it.
    QVERIFY(!NeltaUtility::AutoRunWithSystem());
    QVERIFY(NeltaUtility::AutoRunWithSystem(true));
    QVERIFY(NeltaUtility::AutoRunWithSystem());
    QVERIFY(NeltaUtility::AutoRunWithSystem(false));
    QVERIFY(!NeltaUtility::AutoRunWithSystem());
}

void TestUtility::crashLeavesReport()
{
    const QString folder = m_dir.filePath(QStringLiteral("crashes"));
    QProcess child;
    // Runs this same executable with --crash and the report folder, so main crashes it before a
    // QApplication is created.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash"), folder});
    QVERIFY(child.waitForFinished(20000));
    // The child must die by the signal; a normal exit, such as main's return codes 3 and 4, fails
    // here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList reports = QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    // Exactly one report named crash-*.txt must be in the folder.
    QCOMPARE(reports.size(), 1);
    QFile report(QDir(folder).filePath(reports.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY2(text.startsWith("signal 11 (SIGSEGV)\n"), text.constData());
    QVERIFY(text.contains("\nthread "));
    QVERIFY(text.contains("\nbacktrace:\n"));
    // "backtrace:\n" is 11 bytes, so a size above its index plus 12 means at least two bytes of
    // backtrace follow the header.
    QVERIFY(text.size() > text.indexOf("backtrace:\n") + 12);
}

void TestUtility::autoFitWidgetsShortenText()
{
    // With middle eliding at 60 pixels, text() keeps the full name while ShownText() holds the
    // shortened one with an ellipsis. The tooltip carries the full name.
    autoFitLabel label;
    label.SetElidedMode(Qt::ElideMiddle);
    label.setFixedWidth(60);
    const QString name = QStringLiteral("a-very-long-recording-file-name.orv");
    label.setText(name);
    QCOMPARE(label.text(), name);
    QVERIFY(label.ShownText() != name);
    QVERIFY(label.ShownText().contains(QChar(0x2026)));
    QCOMPARE(label.toolTip(), name);

    AutoPushButton button;
    button.show();
    button.setText(QStringLiteral("Show in folder"));
    // The size hint is at least as wide as the whole text.
    QVERIFY(button.sizeHint().width() >= button.fontMetrics().horizontalAdvance(QStringLiteral("Show in folder")));
    // At 30 pixels the shown text is shortened; at 400 it is the full text again, and the tooltip
    // is empty.
    button.setFixedWidth(30);
    QVERIFY(button.ShownText() != button.text());
    button.setFixedWidth(400);
    QCOMPARE(button.ShownText(), QStringLiteral("Show in folder"));
    QVERIFY(button.toolTip().isEmpty());
}

int main(int argc, char** argv)
{
    // Child mode takes exactly the arguments --crash and a folder. Return 3 marks a failed setup
    // of the crash handler, and return 4 a raised signal that did not end the process.
    if (argc == 3 && qstrcmp(argv[1], "--crash") == 0) {
        // Child process: install the fallback and crash for real.
        if (CrashCoreDumpSetFolder(argv[2]) != 0 || CrashCoreDump() != 0)
            return 3;
        std::raise(SIGSEGV);
        return 4;
    }
    // Normal mode runs the tests under a QApplication, since they create widgets.
    QApplication app(argc, argv);
    TestUtility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_infra_utility.moc"
