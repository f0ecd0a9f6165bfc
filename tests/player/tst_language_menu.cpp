#include "DemoDisks.h"
#include "LtrRunOrder.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayerConfig.h"
#include "dialogs/DialogTestUtil.h"

#include <QFileDialog>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The language menu of the main window against the staged language files: a language whose file is missing or
// unreadable leaves the player in English, says so, and is not ticked; Hebrew turns the window right to left and
// keeps the information line's file name and times in reading order.
class TstLanguageMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QDir m_languages;
    MainWindow* m_window = nullptr;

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

    static QString Tr(const char* key) { return QCoreApplication::translate("MainWindow", key); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        QDir(QDir::fromNativeSeparators(config->XmlDir())).removeRecursively();
        QVERIFY(QDir().mkpath("data/config"));
        QVERIFY(QFile::copy(NELTA_SOURCE_DIR "/player/stage/data/config/config.ini", "data/config/config.ini"));
        // This program's folder holds its own copy of the staged language files.
        m_languages.setPath(QDir(config->m_appDir).filePath("data/language"));
        m_languages.removeRecursively();
        QVERIFY(QDir().mkpath(m_languages.path()));
        for (const QFileInfo& qm : QDir(NELTA_PLAYER_DATA "/language").entryInfoList({"*.qm"}))
            QVERIFY(QFile::copy(qm.filePath(), m_languages.filePath(qm.fileName())));
        config->Load();
        QVERIFY(config->InstallLanguage(QStringLiteral("English")));
        m_window = new MainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_languages.removeRecursively();
    }

    void fallsBackToEnglish_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("file missing") << QString::fromUtf8("ไทย") << "Thai.qm" << QByteArray();
        QTest::newRow("file unreadable") << QString::fromUtf8("Čeština") << "Czech.qm"
                                         << QByteArray("not a translation");
    }

    // From French, a language without a usable file gives English, tells the operator, and ticks English.
    void fallsBackToEnglish()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QString path = m_languages.filePath(file);
        QVERIFY(QFile::rename(path, path + ".kept"));
        auto restore = qScopeGuard([&path] {
            QFile::remove(path);
            QFile::rename(path + ".kept", path);
        });
        if (!content.isEmpty()) {
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(content);
        }
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        QCOMPARE(Pick(QString::fromUtf8("Français")), QString::fromUtf8("Français"));
        QTRY_COMPARE(m_window->findChild<QPushButton*>("btnClose")->toolTip(), QString("Fermer"));
        NoticeCatcher notices;
        QCOMPARE(Pick(language), QString("English"));
        QCOMPARE(config->m_language, QString("English"));
        QCOMPARE(notices.m_texts,
                 QStringList{"No translation could be loaded for this language, so the player stays in English."});
        QTRY_COMPARE(m_window->findChild<QPushButton*>("btnClose")->toolTip(), QString("Close"));
        QCOMPARE(m_window->findChild<QLabel*>("labelSearchName")->text(), QString("File name"));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    }

    void windowTextsFit_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& name : CPlayerConfig::GetInstance()->m_languageNames)
            QTest::newRow(qPrintable(name)) << name;
    }

    // Every language is used when picked, and the window's own texts show whole in it.
    void windowTextsFit()
    {
        QFETCH(QString, language);
        QCOMPARE(Pick(language), language);
        QCOMPARE(CPlayerConfig::GetInstance()->m_language, language);
        QTRY_COMPARE(m_window->findChild<QLabel*>("labelSearchName")->text(), Tr("file_name"));
        // the search row shows while the filter is on
        auto* filter = m_window->findChild<QPushButton*>("btnFilter");
        QTest::mouseClick(filter, Qt::LeftButton);
        QTRY_VERIFY(m_window->findChild<QWidget*>("widgetSearch")->isVisible());
        QCoreApplication::processEvents();
        for (const char* name : {"labelListName", "labelSearchName", "btnSearch"}) {
            auto* w = m_window->findChild<QWidget*>(name);
            QVERIFY2(
                w->isVisible() && w->sizeHint().width() <= w->width(),
                qPrintable(
                    QStringLiteral("%1: %2 wide, %3 wanted").arg(name).arg(w->width()).arg(w->sizeHint().width())));
        }
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            m_window->grab().save(QStringLiteral("%1/window_%2.png").arg(QFile::decodeName(shots), language));
        QTest::mouseClick(filter, Qt::LeftButton);
        QCOMPARE(Pick(QStringLiteral("English")), QString("English"));
    }

    void qtDialogsSpeakTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // Qt's own translation of the language as Debian ships it; none for English, Portuguese, Thai and Greek
        QTest::addColumn<QString>("qtFile");
        const QMap<QString, QString> files = {
            {"Chinese", "zh_CN"}, {"Italian", "it"}, {"Polish", "pl"}, {"Spanish", "es"}, {"Russian", "ru"},
            {"Turkish", "tr"},    {"Persian", "fa"}, {"French", "fr"}, {"Hebrew", "he"},  {"Czech", "cs"}};
        for (const LanguageRow& row : CPlayerConfig::LanguageTable)
            QTest::newRow(qPrintable(row.baseName)) << row.displayName << files.value(row.baseName);
    }

    // The standard file dialog of the Add files road speaks the language picked where Qt has a translation for it,
    // and stays as Qt ships it where it has none.
    void qtDialogsSpeakTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, qtFile);
        auto restore = qScopeGuard([this] { Pick(QStringLiteral("English")); });
        QCOMPARE(Pick(language), language);
        QString fileType = QStringLiteral("Files of type:");
        QString lookIn = QStringLiteral("Look in:");
        if (!qtFile.isEmpty()) {
            QTranslator qt;
            const QString path =
                QStringLiteral("%1/qtbase_%2.qm").arg(QLibraryInfo::location(QLibraryInfo::TranslationsPath), qtFile);
            QVERIFY2(qt.load(path), qPrintable(path));
            fileType = qt.translate("QFileDialog", "Files of type:");
            lookIn = qt.translate("QFileDialog", "Look in:");
            QVERIFY(!fileType.isEmpty() && fileType != QLatin1String("Files of type:"));
            QVERIFY(!lookIn.isEmpty() && lookIn != QLatin1String("Look in:"));
        }
        QString shownType;
        QString shownLookIn;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            poll.stop();
            shownType = files->findChild<QLabel*>("fileTypeLabel")->text();
            shownLookIn = files->findChild<QLabel*>("lookInLabel")->text();
            direction = files->layoutDirection();
            files->reject();
        });
        poll.start(20);
        QAction action(Tr("add_file"));
        m_window->OnMenuAddFilesTriggered(&action);
        QCOMPARE(shownType, fileType);
        QCOMPARE(shownLookIn, lookIn);
        QCOMPARE(direction, QApplication::layoutDirection());
    }

    // Hebrew lays the window out right to left (the play list on the right); English turns it back.
    void hebrewRunsRightToLeft()
    {
        QCOMPARE(Pick(QString::fromUtf8("עברית")), QString::fromUtf8("עברית"));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QTRY_COMPARE(m_window->findChild<QPushButton*>("btnClose")->toolTip(), QString::fromUtf8("סגירה"));
        QCOMPARE(m_window->layoutDirection(), Qt::RightToLeft);
        QCoreApplication::processEvents();
        const QWidget* list = m_window->findChild<QWidget*>("widgetList");
        const QWidget* play = m_window->findChild<QWidget*>("widgetPlay");
        QTRY_VERIFY(list->mapTo(m_window, QPoint()).x() > play->mapTo(m_window, QPoint()).x());
        QCOMPARE(Pick(QStringLiteral("English")), QString("English"));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QTRY_VERIFY(list->mapTo(m_window, QPoint()).x() < play->mapTo(m_window, QPoint()).x());
    }

    // Right to left, the information line of a playing file shows its name (a leading "-" stays in front) and its
    // time range as written, not end first.
    void hebrewInfoLineKeepsItsRuns()
    {
        QCOMPARE(Pick(QString::fromUtf8("עברית")), QString::fromUtf8("עברית"));
        auto restore = qScopeGuard([this] {
            m_window->StopView(0);
            Pick(QStringLiteral("English"));
        });
        const QString name = QStringLiteral("-camera 12 entrance.mp4");
        QCOMPARE(DemoWriteSample(m_dir.filePath(name), 160, 90, 2, 1), 0);
        m_window->OpenCommandLineFile(QFile::encodeName(m_dir.filePath(name)).constData());
        QLabel* info = m_window->findChild<QLabel*>("labelFileInfo");
        QTRY_VERIFY_WITH_TIMEOUT(info->text().contains(name) && info->text().contains('['), 10000);
        const QString shown = WithoutIsolates(info->text());
        const QString range = shown.mid(shown.indexOf('[') + 1).section(']', 0, 0);
        QVERIFY2(range.contains(':'), qPrintable(shown));
        QCOMPARE(info->layoutDirection(), Qt::RightToLeft);
        for (const QString& run : {name, range})
            QVERIFY2(RunInReadingOrder(info->text(), run, info->font(), info->layoutDirection()), qPrintable(run));
    }
};

QTEST_MAIN(TstLanguageMenu)
#include "tst_language_menu.moc"
