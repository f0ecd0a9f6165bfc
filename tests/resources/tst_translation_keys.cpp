#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

using Text = QPair<QString, QString>; // context, source

// A language file's finished, non-empty translations; an empty table when it cannot be read. messages (if given)
// gets every message of the file, finished or not, in file order.
QHash<Text, QString> ReadTs(const QString& path, QString* error, QList<Text>* messages = nullptr)
{
    QHash<Text, QString> translations;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": cannot be read";
        return translations;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            if (messages)
                messages->append({context, source});
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value("type").toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (type.isEmpty() && !text.trimmed().isEmpty())
                translations.insert({context, source}, text);
        }
    }
    if (xml.hasError())
        *error = path + ": " + xml.errorString();
    return translations;
}

// The texts an area of the player looks up: tr() inside a member of a class (or Class::tr), explicit
// translate("Class", ...), the keys the main window passes through tables, and every translatable string of
// the area's Designer forms (in the context of the form's class).
QSet<Text> PlayerSources(const QString& area)
{
    static const QRegularExpression member(QStringLiteral("^[\\w:<>*& ]*?\\b(\\w+)::~?\\w+\\("));
    static const QRegularExpression trCall(QStringLiteral("\\b(?:(\\w+)::)?tr\\(([^;]*)"));
    static const QRegularExpression translate(QStringLiteral("translate\\(\"(\\w+)\",\\s*\"([^\"]+)\""));
    static const QRegularExpression literal(QStringLiteral("\"([^\"]*)\""));
    static const QRegularExpression tableKey(QStringLiteral("\"([a-z][a-z0-9]*(?:_[a-zA-Z0-9]+)+)\""));
    const QString folder = QStringLiteral(NELTA_SOURCE_DIR "/player") + (area == "player" ? QString() : "/" + area);
    QSet<Text> used;
    QDirIterator it(folder, {"*.cpp", "*.ui"}, QDir::Files,
                    area == "player" ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (file.fileName().endsWith(".ui")) {
            QXmlStreamReader xml(&file);
            QString form;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("class") && form.isEmpty()) {
                    form = xml.readElementText();
                } else if (xml.name() == QLatin1String("string")) {
                    const bool notr = xml.attributes().value("notr") == QLatin1String("true");
                    const QString text = xml.readElementText();
                    if (!notr && !text.isEmpty())
                        used.insert({form, text});
                }
            }
            continue;
        }
        const QString base = it.fileInfo().fileName();
        const bool window = base.startsWith(QLatin1String("MainWindow"));
        QString context = window ? QStringLiteral("MainWindow") : QString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const auto def = member.match(line);
            if (def.hasMatch() && !line.startsWith(QLatin1Char(' ')))
                context = def.captured(1);
            auto explicitTexts = translate.globalMatch(line);
            while (explicitTexts.hasNext()) {
                const auto m = explicitTexts.next();
                used.insert({m.captured(1), m.captured(2)});
            }
            auto calls = trCall.globalMatch(line);
            while (calls.hasNext()) {
                const auto call = calls.next();
                const QString rest = call.captured(2);
                int depth = 1, end = 0;
                for (; end < rest.size() && depth > 0; ++end)
                    depth += rest.at(end) == QLatin1Char('(') ? 1 : rest.at(end) == QLatin1Char(')') ? -1 : 0;
                auto texts = literal.globalMatch(rest.left(end));
                while (texts.hasNext()) {
                    const QString text = texts.next().captured(1);
                    if (!text.isEmpty())
                        used.insert({call.captured(1).isEmpty() ? context : call.captured(1), text});
                }
            }
            if (window) {
                auto table = tableKey.globalMatch(line);
                while (table.hasNext())
                    used.insert({QStringLiteral("MainWindow"), table.next().captured(1)});
            }
        }
    }
    return used;
}

} // namespace

// Every K-numbered key in the consoles' sources must have a real text in every language, else the operator
// sees the key (or, through the English fallback, an English word among German ones).
class TestTranslationKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyHasText_data();
    void everyKeyHasText();
    void noDuplicateMessages_data();
    void noDuplicateMessages();
    void playerKeysHaveEnglishText();
    void playerLanguagesComplete_data();
    void playerLanguagesComplete();
    void playerHasWriteFailureReasons_data();
    void playerHasWriteFailureReasons();

private:
    // language → context → keys with a finished, non-empty text
    QHash<QString, QHash<QString, QSet<QString>>> m_texts;
};

void TestTranslationKeys::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/resources/languages"), {"*_*.ts"}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        const QString language = QFileInfo(path).completeBaseName().section(QLatin1Char('_'), -1);
        QHash<QString, QSet<QString>>& texts = m_texts[language];
        QString error;
        const QHash<Text, QString> translations = ReadTs(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (auto i = translations.cbegin(); i != translations.cend(); ++i)
            if (i.value() != i.key().second)
                texts[i.key().first].insert(i.key().second);
    }
    QVERIFY(files > 0);
    QVERIFY(m_texts.contains(QStringLiteral("English")));
    QVERIFY(m_texts.size() > 1);
}

void TestTranslationKeys::everyKeyHasText_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("language");
    QStringList languages = m_texts.keys();
    languages.sort();
    for (const QString& language : languages) {
        for (const char* folder :
             {"console", "recordserver", "app", "mgmtserver", "eventserver", "platform/neltainfra", "platform/lxsys"})
            QTest::addRow("%s %s", folder, qPrintable(language)) << QString::fromLatin1(folder) << language;
    }
}

void TestTranslationKeys::everyKeyHasText()
{
    QFETCH(QString, folder);
    QFETCH(QString, language);
    const QHash<QString, QSet<QString>>& texts = m_texts[language];
    static const QRegularExpression codeKey(QStringLiteral("\"(K\\d{4}_\\w+)\""));
    static const QRegularExpression formKey(QStringLiteral(">(K\\d{4}_\\w+)<"));
    static const QRegularExpression formClass(QStringLiteral("<class>(\\w+)</class>"));
    QStringList missing;
    QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/") + folder, {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = file.fileName().mid(int(qstrlen(NELTA_SOURCE_DIR)) + 1);
        if (file.fileName().endsWith(".ui")) {
            // A form's texts are looked up in the context of its class.
            const QString context = formClass.match(text).captured(1);
            auto keys = formKey.globalMatch(text);
            while (keys.hasNext()) {
                const QString key = keys.next().captured(1);
                if (!texts.value(context).contains(key))
                    missing << QStringLiteral("%1: %2 (context %3)").arg(relative, key, context);
            }
        } else {
            // Code sets its texts through QObject::tr, so a text kept only under a form's class is never found.
            auto keys = codeKey.globalMatch(text);
            while (keys.hasNext()) {
                const QString key = keys.next().captured(1);
                if (!texts.value(QStringLiteral("QObject")).contains(key))
                    missing << QStringLiteral("%1: %2 (context QObject)").arg(relative, key);
            }
        }
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable("no " + language + " text for:\n" + missing.join('\n')));
}

void TestTranslationKeys::noDuplicateMessages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("language");
    for (const char* folder : {"resources/languages", "resources/player/languages"}) {
        QSet<QString> languages;
        QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/") + folder, {"*_*.ts"}, QDir::Files);
        while (it.hasNext())
            languages.insert(QFileInfo(it.next()).completeBaseName().section(QLatin1Char('_'), -1));
        QStringList sorted = languages.values();
        sorted.sort();
        for (const QString& language : sorted)
            QTest::addRow("%s %s", folder, qPrintable(language)) << QString::fromLatin1(folder) << language;
    }
}

// A language's files are merged into one .qm: a message twice in them is dropped by the build, with a warning,
// and which text stays is chance.
void TestTranslationKeys::noDuplicateMessages()
{
    QFETCH(QString, folder);
    QFETCH(QString, language);
    QHash<Text, QString> seen;
    QStringList twice;
    QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/") + folder, {"*_" + language + ".ts"}, QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        QString error;
        QList<Text> messages;
        ReadTs(it.filePath(), &error, &messages);
        QVERIFY2(error.isEmpty() && !messages.isEmpty(), qPrintable(name + error));
        for (const Text& message : messages) {
            if (seen.contains(message))
                twice << QStringLiteral("%1 (context %2): %3 and %4")
                             .arg(message.second, message.first, seen.value(message), name);
            else
                seen.insert(message, name);
        }
    }
    twice.sort();
    QVERIFY2(twice.isEmpty(), qPrintable("messages twice in " + language + ":\n" + twice.join('\n')));
}

// The player's keys are lower-case words joined by "_", looked up in the context of the class that shows them
// (tr() inside a member of that class, or an explicit translate("Class", ...)); its language files are
// resources/player/languages/<area>_<language>.ts.
void TestTranslationKeys::playerKeysHaveEnglishText()
{
    // a key that is an English word already ("port") may keep it as its text
    QHash<Text, QString> english;
    for (const char* area : {"player", "dialogs", "grid"}) {
        QString error;
        english.insert(
            ReadTs(QStringLiteral(NELTA_SOURCE_DIR "/resources/player/languages/%1_English.ts").arg(area), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY(!english.isEmpty());

    static const QRegularExpression key(QStringLiteral("^[a-z][a-z0-9]*(_[a-zA-Z0-9]+)*$"));
    QStringList missing;
    for (const char* area : {"player", "dialogs", "grid"})
        for (const Text& text : PlayerSources(QString::fromLatin1(area)))
            if (key.match(text.second).hasMatch() && !english.contains(text))
                missing << QStringLiteral("%1: %2 (context %3)").arg(area, text.second, text.first);
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable("no English text for:\n" + missing.join('\n')));
}

void TestTranslationKeys::playerLanguagesComplete_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("language");
    // The player's languages as staged: every one the menu offers.
    QSettings config(QStringLiteral(NELTA_SOURCE_DIR "/player/stage/data/config/config.ini"), QSettings::IniFormat);
    config.beginGroup(QStringLiteral("Language"));
    QStringList languages = config.childKeys();
    languages.removeAll(QStringLiteral("Default"));
    QVERIFY(languages.contains(QStringLiteral("English")) && languages.contains(QStringLiteral("Hebrew")));
    for (const QString& language : languages)
        for (const char* area : {"player", "dialogs", "grid"})
            QTest::addRow("%s %s", area, qPrintable(language)) << QString::fromLatin1(area) << language;
}

// Every text an area of the player looks up has a finished translation in every language, so the operator
// never reads a key nor English among another language; the file also tells the language's direction.
void TestTranslationKeys::playerLanguagesComplete()
{
    QFETCH(QString, area);
    QFETCH(QString, language);
    QString error;
    const QHash<Text, QString> translations =
        ReadTs(QStringLiteral(NELTA_SOURCE_DIR "/resources/player/languages/%1_%2.ts").arg(area, language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    static const QRegularExpression key(QStringLiteral("^[a-z][a-z0-9]*(_[a-zA-Z0-9]+)+$"));
    const QSet<Text> used = PlayerSources(area);
    QVERIFY(!used.isEmpty());
    QStringList missing;
    for (const Text& text : used) {
        const QString translation = translations.value(text);
        // a key left as its own text is still a key on screen
        if (translation.isEmpty() || (translation == text.second && key.match(text.second).hasMatch()))
            missing << QStringLiteral("%1|%2").arg(text.first, text.second);
    }
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable("no " + language + " text for:\n" + missing.join('\n')));
    if (area == QLatin1String("player")) {
        const bool rtl = language == QLatin1String("Hebrew") || language == QLatin1String("Persian");
        QCOMPARE(translations.value({QStringLiteral("QGuiApplication"), QStringLiteral("QT_LAYOUT_DIRECTION")}),
                 QString::fromLatin1(rtl ? "RTL" : "LTR"));
    }
}

void TestTranslationKeys::playerHasWriteFailureReasons_data()
{
    QTest::addColumn<QString>("language");
    QSettings config(QStringLiteral(NELTA_SOURCE_DIR "/player/stage/data/config/config.ini"), QSettings::IniFormat);
    config.beginGroup(QStringLiteral("Language"));
    QStringList languages = config.childKeys();
    languages.removeAll(QStringLiteral("Default"));
    for (const QString& language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

// The reasons a write failed (platform/lxsys), which the player's snapshot, clip and settings messages end with, in
// every language of the player.
void TestTranslationKeys::playerHasWriteFailureReasons()
{
    QFETCH(QString, language);
    QString error;
    const QHash<Text, QString> translations =
        ReadTs(QStringLiteral(NELTA_SOURCE_DIR "/resources/player/languages/player_%1.ts").arg(language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile source(QStringLiteral(NELTA_SOURCE_DIR "/platform/lxsys/src/LxSysWriteFailure.cpp"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    static const QRegularExpression key(QStringLiteral("\"(K\\d{4}_\\w+)\""));
    QStringList keys, missing;
    for (auto it = key.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();)
        keys << it.next().captured(1);
    QVERIFY(!keys.isEmpty());
    for (const QString& k : keys) {
        const QString text = translations.value({QStringLiteral("QObject"), k});
        if (text.isEmpty() || text == k)
            missing << k;
    }
    QVERIFY2(missing.isEmpty(), qPrintable("no " + language + " text for:\n" + missing.join('\n')));
}

QTEST_GUILESS_MAIN(TestTranslationKeys)
#include "tst_translation_keys.moc"
