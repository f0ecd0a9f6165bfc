#pragma once

#include <QString>

namespace INFRA
{

// The file of Qt's translations folder that carries Qt's own texts for locale, as a program's own .qm names its
// language (QTranslator::language(): "fr", "zh_CN", "pt_PT"): qtbase_<locale>.qm, qtbase_<language>.qm,
// qt_<locale>.qm, qt_<language>.qm in that order; for a language without a country, also a country's variant
// (its own country's first). Empty when there is none.
QString QtTranslationFile(const QString& folder, const QString& locale);

// Qt's own texts (the standard dialogs' buttons and labels) in a language, from the file QtTranslationFile finds,
// in place of the one installed before; a language Qt has no file for, or an empty name, leaves Qt's texts as Qt
// ships them. Called before the program's own translator is installed, so that the program's texts win where both
// have one. GUI thread. Whether a file was installed.
bool InstallQtTranslation(const QString& locale);

} // namespace INFRA
