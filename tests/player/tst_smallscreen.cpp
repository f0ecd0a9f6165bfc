#include "AddDiskFile.h"
#include "AddUrl.h"
#include "BackupManager.h"
#include "DemoDisks.h"
#include "LanguagePicker.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "Setting.h"
#include "StagedPlayer.h"
#include "StagedSkin.h"

#include <QAbstractButton>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The player on a small screen (1024 x 600, or 1024 x 768 less a panel): the window could not be made smaller than
// 1040 x 624, so part of it was always off the screen.
class TstSmallScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QDir m_languages;
    MainWindow* m_window = nullptr;

    PlayListWidget* List() { return m_window->findChild<PlayListWidget*>("m_playfileList"); }
    QRect InWindow(const QWidget* w) { return QRect(w->mapTo(m_window, QPoint()), w->size()); }

    // What is wrong with the window's layout at its present size: a control cut by the window's edge or lying
    // over another, a list without room for a row, views smaller than their least.
    QStringList Faults()
    {
        QStringList faults;
        QList<QWidget*> controls;
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)))
                controls << w;
        for (QWidget* w : controls) {
            if (!m_window->rect().contains(InWindow(w)))
                faults
                    << QStringLiteral("%1 cut at %2,%3").arg(w->objectName()).arg(InWindow(w).x()).arg(InWindow(w).y());
            for (QWidget* other : controls)
                if (other != w && !w->isAncestorOf(other) && !other->isAncestorOf(w) &&
                    InWindow(w).intersects(InWindow(other)) && w->objectName() < other->objectName())
                    faults << w->objectName() + " over " + other->objectName();
        }
        if (List()->viewport()->height() < List()->sizeHintForRow(0))
            faults << QStringLiteral("list %1 px high").arg(List()->viewport()->height());
        const QWidget* views = m_window->findChild<QWidget*>("widgetPlayWindow");
        if (views->width() < views->minimumWidth() || views->height() < views->minimumHeight())
            faults << QStringLiteral("views %1 x %2").arg(views->width()).arg(views->height());
        return faults;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(StageLanguages(&m_languages));
        // the skin's pictures, so that the buttons are drawn as they ship
        QVERIFY(CopyTree(NELTA_PLAYER_DATA "/skin", "data/skin"));
        QVERIFY(ApplyStagedStyleSheet());
        QStringList clips;
        for (const char* name : {"front door.mp4", "yard.mp4", "gate.mp4"}) {
            clips << m_dir.filePath(name);
            QCOMPARE(DemoWriteSample(clips.last(), 320, 180, 12, clips.size()), 0);
        }
        m_window = new MainWindow();
        ApplyStagedListColors(List());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->AddLocalPaths(clips, false), 3);
        QCOMPARE(m_window->PlayRow(0), 0);
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_languages.removeRecursively();
    }

    void windowFitsASmallScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shot");
        QTest::newRow("English") << "English"
                                 << "player-1024x600-english.png";
        QTest::newRow("Persian") << QString::fromUtf8("فارسی") << "player-1024x600-persian.png";
    }

    // At 1024 x 600, and at the least size the window takes, every control is whole in the window and none lies
    // over another; the list shows a row at least, the views their least.
    void windowFitsASmallScreen()
    {
        QFETCH(QString, language);
        QFETCH(QString, shot);
        auto restore = qScopeGuard([this] { LanguagePicker(m_window).Pick(QStringLiteral("English")); });
        QCOMPARE(LanguagePicker(m_window).Pick(language), language);
        const QSize least = m_window->minimumSize().expandedTo(m_window->minimumSizeHint());
        QVERIFY2(least.width() <= 1024 && least.height() <= 600,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        for (const QSize size : {least, QSize(1024, 600)}) {
            m_window->resize(size);
            QTRY_COMPARE(m_window->size(), size);
            QCoreApplication::processEvents();
            const QStringList faults = Faults();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
        // the views show what plays
        QTRY_VERIFY_WITH_TIMEOUT(m_window->PlayingViews() & 1, 10000);
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            m_window->grab().save(QFile::decodeName(shots) + QLatin1Char('/') + shot);
    }

    // The window's dialogs open whole on a small screen (the tallest is 588 pixels high): before, one taller than the
    // screen less 80 pixels opened with its title bar above the screen.
    void dialogsStayOnTheScreen()
    {
        const QRect screen = m_window->screen()->availableGeometry();
        QVERIFY2(screen.height() <= 600, qPrintable(QString::number(screen.height())));
        m_window->move(screen.topLeft());
        QAction url(QCoreApplication::translate("MainWindow", "add_URL"));
        m_window->OnMenuAddFilesTriggered(&url);
        QAction disk(QCoreApplication::translate("MainWindow", "add_disk_file"));
        m_window->OnMenuAddFilesTriggered(&disk);
        QAction setting(QCoreApplication::translate("MainWindow", "setting"));
        m_window->OnMenuBasicTriggered(&setting);
        m_window->OnBackupManagerClicked();
        const QList<QDialog*> dialogs = {m_window->findChild<AddUrl*>(), m_window->findChild<AddDiskFile*>(),
                                         m_window->findChild<Setting*>(), m_window->findChild<BackupManager*>()};
        for (QDialog* dialog : dialogs) {
            QVERIFY(dialog && dialog->isVisible());
            // whole where the screen is as large; this platform's screen is narrower than 1024: there its title
            // bar's start stays in sight
            const QRect frame = dialog->frameGeometry();
            QVERIFY(frame.width() <= 1024 && frame.height() <= 600);
            QVERIFY2(screen.contains(frame.topLeft()) &&
                         frame.intersected(screen).size() == frame.size().boundedTo(screen.size()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5")
                                    .arg(dialog->metaObject()->className())
                                    .arg(dialog->x())
                                    .arg(dialog->y())
                                    .arg(dialog->width())
                                    .arg(dialog->height())));
        }
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            dialogs.first()->grab().save(QFile::decodeName(shots) + QStringLiteral("/player-stream-dialog.png"));
        for (QDialog* dialog : dialogs)
            dialog->hide();
    }
};

QTEST_MAIN(TstSmallScreen)
#include "tst_smallscreen.moc"
