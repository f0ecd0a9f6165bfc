/*
 * Checks the staged resource bundle and language files. initTestCase registers the compiled
 * resource file, so it must run before any row that names a ":res/..." or ":/icon/..." path.
 * pictureLoads_data builds one row per picture path, from a fixed list plus every resource picture
 * quoted in the listed source folders' code, forms and style sheets. pictureLoads then requires
 * each path to exist and to decode both as an image and as a 16×16 icon pixmap.
 * languagesAreCatalogued checks that each catalogue entry has a loadable .qm file.
 */
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QtTest>

// The staged resource folder: the compiled pictures every console and the style sheets name, and the languages.
class TestResourceFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureLoads_data();
    void pictureLoads();
    void languagesAreCatalogued();
};

void TestResourceFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failed registration stops the whole run here, since every picture row would fail anyway.
    QVERIFY(QResource::registerResource(QStringLiteral(NELTA_RESOURCE_STAGE "/neltares.xdll")));
}

void TestResourceFile::pictureLoads_data()
{
    QTest::addColumn<QString>("path");
    // A set, so a path named in many files, or also in the fixed list, gives only one row.
    QSet<QString> paths;
    for (const char* file : {"Dalix.ico", "Dalix.png"})
        paths << QStringLiteral(":res/neltarecord/image/") + file;
    paths << ":res/neltaserver/image/ServerIcon.ico";
    paths << ":res/neltaevent/image/Tamsu.ico"
          << ":res/neltaevent/image/Tamsu.png";
    for (const char* file : {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png", "basiccfg.png",
                             "icon_diskstatus.png", "information.png", "play.png", "download.png"})
        paths << QStringLiteral(":res/default/image/remotecfg/") + file;
    paths << ":res/default/image/common/vloss.png"
          << ":/icon/buttonOn.png"
          << ":/icon/buttonOff.png";

    // Whatever a program or a style sheet names in the resource tree must be there too.
    static const QRegularExpression named(QStringLiteral("[\"(](:/?res/[\\w/.-]+\\.(?:png|ico|svg))[\")]"));
    for (const char* folder :
         {"console", "recordserver", "app", "mgmtserver", "eventserver", "platform/neltainfra", "resources/qss"}) {
        QDirIterator it(QStringLiteral(NELTA_SOURCE_DIR "/") + folder, {"*.cpp", "*.h", "*.ui", "*.qss"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto matches = named.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                paths << matches.next().captured(1);
        }
    }
    // Sorting gives the rows a stable order, whatever order the set holds them in.
    QStringList sorted = paths.values();
    sorted.sort();
    for (const QString& path : sorted)
        QTest::newRow(qPrintable(path)) << path;
}

void TestResourceFile::pictureLoads()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(!QIcon(path).pixmap(16, 16).isNull());
}

void TestResourceFile::languagesAreCatalogued()
{
    QSettings catalogue(QStringLiteral(NELTA_RESOURCE_STAGE "/Languages/languages.ini"), QSettings::IniFormat);
    catalogue.beginGroup("Languages");
    const QStringList keys = catalogue.childKeys();
    QVERIFY(keys.contains("English"));
    QVERIFY(keys.contains("Deutsch"));
    for (const QString& key : keys) {
        QTranslator translator;
        QVERIFY2(translator.load(QStringLiteral(NELTA_RESOURCE_STAGE "/Languages/") + key + ".qm"), qPrintable(key));
        QVERIFY(!catalogue.value(key).toString().isEmpty());
    }
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(NELTA_RESOURCE_STAGE "/Languages/Deutsch.qm")));
    // Loading alone can succeed on an empty catalogue, so one known German text is looked up as
    // well.
    QCOMPARE(german.translate("QObject", "K3740_Exit"), QString("Beenden"));
}

QTEST_MAIN(TestResourceFile)
#include "tst_resource_file.moc"
