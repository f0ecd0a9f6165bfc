#pragma once

#include <QString>

namespace INFRA
{

// Qt's own texts (the standard dialogs' buttons and labels) in a language: the qtbase_<locale>.qm of Qt's
// translations folder, in place of the one installed before. locale names the language as a program's own .qm
// does (QTranslator::language(): "fr", "zh_CN", "fa"); a language Qt has no file for, or an empty name, leaves
// Qt's texts as Qt ships them. Called before the program's own translator is installed, so that the program's
// texts win where both have one. GUI thread. Whether a file was installed.
bool InstallQtTranslation(const QString& locale);

} // namespace INFRA
