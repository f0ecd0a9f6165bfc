#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

// Every K-numbered key in the consoles' sources must have a real text in every language, else the operator
// sees the key (or, through the English fallback, an English word among German ones).
class TestTranslationKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyHasText_data();
    void everyKeyHasText();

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
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++files;
        const QString language = QFileInfo(file.fileName()).completeBaseName().section(QLatin1Char('_'), -1);
        QHash<QString, QSet<QString>>& texts = m_texts[language];
        QXmlStreamReader xml(&file);
        QString context, source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value("type").toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (type.isEmpty() && !text.trimmed().isEmpty() && text != source)
                    texts[context].insert(source);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(file.fileName() + ": " + xml.errorString()));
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
             {"console", "recordserver", "app", "mgmtserver", "eventserver", "platform/neltainfra"})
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

QTEST_GUILESS_MAIN(TestTranslationKeys)
#include "tst_translation_keys.moc"
