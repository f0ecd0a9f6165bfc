#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QObject;

// The language box of a console window: the catalogue "./Languages/languages.ini" (group "Languages",
// translation file base name → display name) and the choice kept in the console's settings file.
struct ConsoleLanguageSetting {
    QString settingsFile;
    QString key;
    // Installs the translation of a base name; false when it cannot.
    std::function<bool(const QString&)> install;

    // "dalixconfig.ini", "skin/language", NeltaUtility::initLanguage.
    static ConsoleLanguageSetting RecordServer();
    // "TamsuServer.ini", "skin/language", NeltaUtility::initLanguage.
    static ConsoleLanguageSetting EventServer();
    // "NeltaServer.ini", "skin/Language", with the console's own loader.
    static ConsoleLanguageSetting ManagementServer(std::function<bool(const QString&)> loader);
};

constexpr const char* kLanguageFolder = "./Languages";
constexpr const char* kLanguageCatalogue = "./Languages/languages.ini";
constexpr const char* kDefaultLanguage = "English";

// Fills box from kLanguageFolder, selects the saved language, then connects the box's
// currentTextChanged(QString) to window's slot OnCbLanguageChanged(QString).
void InitLanguageList(QComboBox* box, const ConsoleLanguageSetting& setting, QObject* window);
// Adds the display name of every catalogued translation file below dir, sub-folders included.
void FillLanguageList(QComboBox* box, const QString& dir);
// The body of OnCbLanguageChanged: installs the language shown as display and saves it; a display name
// without a catalogue key, or a language that cannot be installed, gives English, which is then saved.
void SwitchLanguage(const QString& display, const ConsoleLanguageSetting& setting);
