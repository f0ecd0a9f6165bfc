#include "QtTranslation.h"

#include <NeltaCore.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace INFRA
{

bool InstallQtTranslation(const QString& locale)
{
    // Gone with the application it belongs to.
    static QPointer<QTranslator> installed;
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // The name as given, then its language alone ("zh_CN", then "zh"); never another country's variant.
    QStringList names;
    if (!locale.isEmpty())
        names << locale;
    if (locale.contains(QLatin1Char('_')))
        names << locale.section(QLatin1Char('_'), 0, 0);
    auto* translator = new QTranslator(QCoreApplication::instance());
    bool loaded = false;
    for (const QString& name : names) {
        const QString file = QStringLiteral("%1/qtbase_%2.qm").arg(folder, name);
        if (QFileInfo::exists(file)) {
            loaded = translator->load(file);
            break;
        }
    }
    if (!loaded) {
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
