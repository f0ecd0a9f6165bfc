#include "QtTranslation.h"

#include <NeltaCore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace INFRA
{

QString QtTranslationFile(const QString& folder, const QString& locale)
{
    if (locale.isEmpty())
        return QString();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    // Debian ships Qt's texts of a language in qtbase_<name>.qm, or only in the older qt_<name>.qm.
    static const char* const prefixes[] = {"qtbase", "qt"};
    QStringList names{locale};
    if (language != locale)
        names << language;
    for (const char* prefix : prefixes)
        for (const QString& name : names) {
            const QString file = QStringLiteral("%1/%2_%3.qm").arg(folder, QLatin1String(prefix), name);
            if (QFileInfo::exists(file))
                return file;
        }
    // A language named without a country, whose texts Qt has only per country ("pt": qt_pt_PT.qm, qtbase_pt_BR.qm):
    // the language's own country's, else the only one there is. A name with a country never takes another's.
    if (language != locale)
        return QString();
    const QString home = QLocale(language).name();
    for (const char* prefix : prefixes) {
        const QStringList variants =
            QDir(folder).entryList({QStringLiteral("%1_%2_*.qm").arg(QLatin1String(prefix), language)}, QDir::Files);
        const QString own = QStringLiteral("%1_%2.qm").arg(QLatin1String(prefix), home);
        if (variants.contains(own))
            return QDir(folder).filePath(own);
        if (variants.size() == 1)
            return QDir(folder).filePath(variants.first());
    }
    return QString();
}

bool InstallQtTranslation(const QString& locale)
{
    // Gone with the application it belongs to.
    static QPointer<QTranslator> installed;
    const QString file = QtTranslationFile(QLibraryInfo::location(QLibraryInfo::TranslationsPath), locale);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (file.isEmpty() || !translator->load(file)) {
        if (!locale.isEmpty())
            NELTA_LOG(NELTA_DBG_DETAIL, "Qt has no translation for %s", qUtf8Printable(locale));
        delete translator;
        translator = nullptr;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    installed = translator;
    if (translator)
        QCoreApplication::installTranslator(translator);
    return translator != nullptr;
}

} // namespace INFRA
