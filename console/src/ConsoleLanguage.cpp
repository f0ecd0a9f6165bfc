/*
 * Builds the language combo box from the files of a language folder, selects the language stored
 * in a program's settings file and, on a change, installs the chosen language and stores its key.
 * A catalogue INI's "Languages" group maps each language key to its shown text, and every lookup
 * here goes through it one way or the other. ConsoleLanguageSetting bundles a settings file, the
 * key in it and an install function.
 */
#include "ConsoleLanguage.h"

#include "NeltaUtility.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace
{

std::unique_ptr<QSettings> OpenIni(const QString& file)
{
    // Each file is read and written as UTF-8 INI, and any change is written back when the object
    // is destroyed.
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

bool InstallWithUtility(const QString& name)
{
    return NeltaUtility::initLanguage(name);
}

void FillFrom(QComboBox* box, const QString& dir, QSettings& catalogue, QSet<QString>& visited)
{
    // A folder reached twice (through a link) would make the walk endless.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            FillFrom(box, entry.filePath(), catalogue, visited);
            continue;
        }
        // The key is the file name up to its first dot, so "fr.lang.qm" looks up "fr". Files
        // without a catalogue entry are skipped, and a key found in two folders is added twice.
        const QString display = catalogue.value(entry.fileName().section(QLatin1Char('.'), 0, 0)).toString();
        if (!display.isEmpty())
            box->addItem(display);
    }
}

} // namespace

ConsoleLanguageSetting ConsoleLanguageSetting::RecordServer()
{
    return {QStringLiteral("dalixconfig.ini"), QStringLiteral("skin/language"), InstallWithUtility};
}

ConsoleLanguageSetting ConsoleLanguageSetting::EventServer()
{
    return {QStringLiteral("TamsuServer.ini"), QStringLiteral("skin/language"), InstallWithUtility};
}

ConsoleLanguageSetting ConsoleLanguageSetting::ManagementServer(std::function<bool(const QString&)> loader)
{
    return {QStringLiteral("NeltaServer.ini"), QStringLiteral("skin/Language"), std::move(loader)};
}

void FillLanguageList(QComboBox* box, const QString& dir)
{
    if (!box)
        return;
    auto catalogue = OpenIni(QString::fromLatin1(kLanguageCatalogue));
    catalogue->beginGroup(QStringLiteral("Languages"));
    QSet<QString> visited;
    FillFrom(box, dir, *catalogue, visited);
}

void InitLanguageList(QComboBox* box, const ConsoleLanguageSetting& setting, QObject* window)
{
    if (!box)
        return;
    // Items are appended to whatever the box already holds.
    FillLanguageList(box, QString::fromLatin1(kLanguageFolder));
    const QString name =
        OpenIni(setting.settingsFile)->value(setting.key, QString::fromLatin1(kDefaultLanguage)).toString();
    auto catalogue = OpenIni(QString::fromLatin1(kLanguageCatalogue));
    catalogue->beginGroup(QStringLiteral("Languages"));
    const QString display = catalogue->value(name).toString();
    // There is no break, so with two items of the same text the last one ends selected; with no
    // match the box keeps its current index.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == display)
            box->setCurrentIndex(i);
    }
    // This is connected only after the stored language is selected, so that selection does not
    // call back into the window. The string-based connect needs the window to have a slot
    // OnCbLanguageChanged(QString).
    if (window)
        QObject::connect(box, SIGNAL(currentTextChanged(QString)), window, SLOT(OnCbLanguageChanged(QString)));
}

void SwitchLanguage(const QString& display, const ConsoleLanguageSetting& setting)
{
    auto catalogue = OpenIni(QString::fromLatin1(kLanguageCatalogue));
    catalogue->beginGroup(QStringLiteral("Languages"));
    QString key;
    // Reverse lookup from shown text to key; the first matching key wins.
    for (const QString& candidate : catalogue->allKeys()) {
        if (catalogue->value(candidate).toString() == display) {
            key = candidate;
            break;
        }
    }
    auto settings = OpenIni(setting.settingsFile);
    // A language unknown to the catalogue, or one whose install fails, falls back to the default
    // language. The default is stored whatever its own install returns.
    if (!key.isEmpty() && setting.install && setting.install(key)) {
        settings->setValue(setting.key, key);
        return;
    }
    const QString english = QString::fromLatin1(kDefaultLanguage);
    if (setting.install)
        setting.install(english);
    settings->setValue(setting.key, english);
}
