/*
 * Checks the dialog translations' .ts sources against the dialog code and against each other.
 * ReadTs turns a .ts file into a map from "context|source" to its finished translation. One test
 * scans each dialog .cpp for tr("...") keys and requires an English text for each key in the
 * context of that file's base name. The other test requires every finished translation of another
 * language to use a key that the English file also has.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

using Texts = QHash<QString, QString>; // "context|key" -> text

Texts ReadTs(const QString& path)
{
    Texts texts;
    QFile file(path);
    // An unreadable file gives an empty map, which both tests reject for the files they require.
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    // context and source keep the last <name> and <source> seen, so each translation is paired
    // with the context and message that precede it.
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Unfinished and empty translations are left out, so such a key counts as having no
            // text.
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            if (!unfinished && !text.isEmpty())
                texts.insert(context + "|" + source, text);
        }
    }
    return texts;
}

const QString kLanguages = QStringLiteral(NELTA_SOURCE_DIR "/resources/player/languages");

} // namespace

// Every key a player dialog translates needs a real English text, or the operator reads the key itself.
class TstDialogTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyHasEnglishText()
    {
        const Texts english = ReadTs(kLanguages + "/dialogs_English.ts");
        QVERIFY(!english.isEmpty());
        // Captures the literal of tr("..."), with no quote inside it.
        const QRegularExpression trKey(QStringLiteral("\\btr\\(\"([^\"]+)\"\\)"));
        QStringList missing;
        int keys = 0;
        QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/player/dialogs"), {"*.cpp"}, QDir::Files);
        while (it.hasNext()) {
            QFile source(it.next());
            QVERIFY(source.open(QIODevice::ReadOnly));
            // Each dialog translates in the context of its own class, which names its file.
            const QString context = it.fileInfo().baseName();
            auto matches = trKey.globalMatch(QString::fromUtf8(source.readAll()));
            while (matches.hasNext()) {
                const QString key = matches.next().captured(1);
                ++keys;
                if (!english.contains(context + "|" + key))
                    missing << context + "|" + key;
            }
        }
        // The floor keeps a moved folder or a changed tr pattern from passing with nothing
        // checked.
        QVERIFY(keys > 50);
        QVERIFY2(missing.isEmpty(), qPrintable("no English text for:\n" + missing.join('\n')));
    }

    void otherLanguagesTranslateKnownKeys()
    {
        const Texts english = ReadTs(kLanguages + "/dialogs_English.ts");
        QDirIterator it(kLanguages, {"dialogs_*.ts"}, QDir::Files);
        int languages = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // English is the reference and is only checked against the dialog sources.
            if (path.endsWith("_English.ts"))
                continue;
            ++languages;
            const Texts texts = ReadTs(path);
            QVERIFY2(!texts.isEmpty(), qPrintable(path));
            for (auto i = texts.cbegin(); i != texts.cend(); ++i)
                QVERIFY2(english.contains(i.key()), qPrintable(path + ": " + i.key()));
        }
        // At least one other language file must exist, or the loop would prove nothing.
        QVERIFY(languages >= 1);
    }
};

QTEST_MAIN(TstDialogTexts)
#include "tst_dialog_texts.moc"
