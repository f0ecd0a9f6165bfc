#pragma once

#include "MainWindow.h"
#include "PlayerConfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// The main window's language menu, driven as the operator drives it.
class LanguagePicker
{
public:
    explicit LanguagePicker(MainWindow* window) : m_window(window) {}

    // The language submenu of the main menu, opened as the operator opens it.
    QMenu* OpenLanguages()
    {
        QTest::mouseClick(m_window->findChild<QPushButton*>("btnBasicMenu"), Qt::LeftButton);
        for (QMenu* menu : m_window->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("English") && menu->isEnabled())
                    return menu;
        return nullptr;
    }

    void CloseMenus()
    {
        for (QMenu* menu : m_window->findChildren<QMenu*>())
            if (!menu->parentWidget() || menu->parentWidget() == m_window)
                menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Picks a language in the menu; the entry ticked when the menu opens again.
    QString Pick(const QString& name)
    {
        QMenu* languages = OpenLanguages();
        if (!languages)
            return QStringLiteral("<no menu>");
        QAction* entry = nullptr;
        for (QAction* action : languages->actions())
            if (action->text() == name)
                entry = action;
        if (!entry)
            return QStringLiteral("<no entry>");
        // what the menu sends when the operator chooses an entry
        QMetaObject::invokeMethod(languages, "triggered", Q_ARG(QAction*, entry));
        CloseMenus();
        QCoreApplication::processEvents();
        QStringList ticked;
        languages = OpenLanguages();
        for (QAction* action : languages->actions())
            if (action->isChecked())
                ticked << action->text();
        CloseMenus();
        return ticked.join(QLatin1Char(','));
    }

private:
    MainWindow* m_window;
};

// Stages the player's config.ini in the working folder and the built language files in the program's own folder
// (languages is set to it), as the build stages them, and loads the settings. NELTA_SOURCE_DIR and
// NELTA_PLAYER_DATA name the source tree and the built data.
inline bool StageLanguages(QDir* languages)
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    QDir(QDir::fromNativeSeparators(config->XmlDir())).removeRecursively();
    if (!QDir().mkpath("data/config") ||
        !QFile::copy(NELTA_SOURCE_DIR "/player/stage/data/config/config.ini", "data/config/config.ini"))
        return false;
    languages->setPath(QDir(config->m_appDir).filePath("data/language"));
    languages->removeRecursively();
    if (!QDir().mkpath(languages->path()))
        return false;
    for (const QFileInfo& qm : QDir(NELTA_PLAYER_DATA "/language").entryInfoList({"*.qm"}))
        if (!QFile::copy(qm.filePath(), languages->filePath(qm.fileName())))
            return false;
    config->Load();
    return config->InstallLanguage(QStringLiteral("English"));
}
