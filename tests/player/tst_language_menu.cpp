#include "DemoDisks.h"
#include "LanguagePicker.h"
#include "LtrRunOrder.h"
#include "MainWindow.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayerConfig.h"
#include "SliderFill.h"
#include "StagedSkin.h"
#include "dialogs/DialogTestUtil.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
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

    QString Pick(const QString& name) { return LanguagePicker(m_window).Pick(name); }

    // The names a file dialog's list shows, in name order; "(off)" after one its filter leaves out.
    static QStringList Listed(QListView* view)
    {
        QStringList names;
        if (!view)
            return names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            names << index.data().toString() + ((index.flags() & Qt::ItemIsEnabled) ? "" : " (off)");
        }
        names.sort();
        return names;
    }

    static QString Tr(const char* key) { return QCoreApplication::translate("MainWindow", key); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // This program's folder holds its own copy of the staged language files.
        QVERIFY(StageLanguages(&m_languages));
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
        // The file of Qt's own translation of the language as Debian ships it (Portuguese only in the older qt_
        // file, by country); none for English, Thai and Greek
        QTest::addColumn<QString>("qtFile");
        const QMap<QString, QString> files = {
            {"Chinese", "qtbase_zh_CN"}, {"Italian", "qtbase_it"}, {"Polish", "qtbase_pl"},  {"Spanish", "qtbase_es"},
            {"Russian", "qtbase_ru"},    {"Turkish", "qtbase_tr"}, {"Persian", "qtbase_fa"}, {"French", "qtbase_fr"},
            {"Hebrew", "qtbase_he"},     {"Czech", "qtbase_cs"},   {"Portugal", "qt_pt_PT"}};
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
                QStringLiteral("%1/%2.qm").arg(QLibraryInfo::location(QLibraryInfo::TranslationsPath), qtFile);
            QVERIFY2(qt.load(path), qPrintable(path));
            fileType = qt.translate("QFileDialog", "Files of type:");
            QVERIFY(!fileType.isEmpty() && fileType != QLatin1String("Files of type:"));
            // the older files lack some of the dialog's texts, which stay as Qt ships them
            const QString translated = qt.translate("QFileDialog", "Look in:");
            if (!translated.isEmpty())
                lookIn = translated;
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

    void slidersFillInReadingDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rightToLeft");
        for (const LanguageRow& row : CPlayerConfig::LanguageTable)
            QTest::newRow(qPrintable(row.baseName))
                << row.displayName
                << (row.baseName == QLatin1String("Persian") || row.baseName == QLatin1String("Hebrew"));
    }

    // The progress and volume sliders fill with the skin's colour from where the language starts reading, and
    // what is filled is the time played (the volume): right to left they showed the time still to play.
    void slidersFillInReadingDirection()
    {
        QFETCH(QString, language);
        QFETCH(bool, rightToLeft);
        auto restore = qScopeGuard([this] {
            qApp->setStyleSheet(QString());
            Pick(QStringLiteral("English"));
        });
        QCOMPARE(Pick(language), language);
        QCOMPARE(QApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(ApplyStagedStyleSheet());
        const QColor filled("#30a0ff");
        const auto isFilled = [&filled](QRgb c) {
            return qAbs(qRed(c) - filled.red()) + qAbs(qGreen(c) - filled.green()) + qAbs(qBlue(c) - filled.blue()) <
                   30;
        };
        struct Case {
            const char* slider;
            int maximum;
            int value;
        };
        for (const Case& c : {Case{"sliderProgress", 8, 1}, Case{"sliderProgress", 8, 7}, Case{"sliderVoice", 100, 20},
                              Case{"sliderVoice", 100, 85}}) {
            auto* slider = m_window->findChild<QSlider*>(c.slider);
            slider->setRange(0, c.maximum);
            slider->setValue(c.value);
            QCoreApplication::processEvents();
            const QImage shot = slider->grab().toImage();
            const int y = shot.height() / 2;
            const int start = rightToLeft ? shot.width() - 3 : 2;
            const int end = rightToLeft ? 2 : shot.width() - 3;
            const bool mostlyPlayed = c.value * 2 > c.maximum;
            const QString seen =
                QStringLiteral("%1 at %2/%3, %4 px: start %5, middle %6, end %7")
                    .arg(c.slider)
                    .arg(c.value)
                    .arg(c.maximum)
                    .arg(shot.width())
                    .arg(QColor(shot.pixel(start, y)).name(), QColor(shot.pixel(shot.width() / 2, y)).name(),
                         QColor(shot.pixel(end, y)).name());
            QVERIFY2(isFilled(shot.pixel(start, y)), qPrintable(seen));
            QVERIFY2(!isFilled(shot.pixel(end, y)), qPrintable(seen));
            QVERIFY2(isFilled(shot.pixel(shot.width() / 2, y)) == mostlyPlayed, qPrintable(seen));
        }
        // A click near the reading start seeks near the start.
        auto* progress = m_window->findChild<QSlider*>("sliderProgress");
        progress->setRange(0, 100);
        const int nearStart = rightToLeft ? progress->width() - 4 : 3;
        QVERIFY2(SliderFill::ValueAt(progress, nearStart) < 5,
                 qPrintable(QString::number(SliderFill::ValueAt(progress, nearStart))));
    }

    void stoppedProgressIsEmpty_data() { slidersFillInReadingDirection_data(); }

    // A stopped view's progress bar has no range: right to left it looked full (all blue, the knob at the end).
    void stoppedProgressIsEmpty()
    {
        QFETCH(QString, language);
        auto restore = qScopeGuard([this] {
            qApp->setStyleSheet(QString());
            Pick(QStringLiteral("English"));
        });
        QCOMPARE(Pick(language), language);
        QVERIFY(ApplyStagedStyleSheet());
        auto* progress = m_window->findChild<QSlider*>("sliderProgress");
        progress->setRange(0, 8);
        progress->setValue(5);
        m_window->StopView(CPlayControler::GetInstance()->GetSelectView(m_window->Panel()));
        QCOMPARE(progress->maximum(), progress->minimum());
        QCoreApplication::processEvents();
        const QImage shot = progress->grab().toImage();
        const QColor filled("#30a0ff");
        QStringList blue;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y) {
                const QColor c(shot.pixel(x, y));
                if (qAbs(c.red() - filled.red()) + qAbs(c.green() - filled.green()) + qAbs(c.blue() - filled.blue()) <
                    60)
                    blue << QStringLiteral("%1,%2").arg(x).arg(y);
            }
        QVERIFY2(blue.isEmpty(), qPrintable(QStringLiteral("%1 of %2 px filled: %3")
                                                .arg(blue.size())
                                                .arg(shot.width() * shot.height())
                                                .arg(blue.mid(0, 5).join(' '))));
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty() && language == QString::fromUtf8("עברית"))
            m_window->grab().save(QFile::decodeName(shots) + QStringLiteral("/player-progress-stopped-hebrew.png"));
    }

    void fileDialogsShowPathsLeftToRight_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("road");
        for (const char* language : {"English", "فارسی", "עברית"})
            for (const char* road : {"add_file", "add_folder"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(language), road)))
                    << QString::fromUtf8(language) << road;
    }

    // Right to left Qt's file dialog read the player's filter as "(orv *.avi *.mp4.*)" and its folder as
    // "home/user/"; the filter still picks the recordings (and leaves other files out).
    void fileDialogsShowPathsLeftToRight()
    {
        QFETCH(QString, language);
        QFETCH(QString, road);
        auto restore = qScopeGuard([this] { Pick(QStringLiteral("English")); });
        QCOMPARE(Pick(language), language);
        const QString folder = m_dir.filePath("dialog folder");
        QVERIFY(QDir().mkpath(folder));
        for (const char* name : {"a.mp4", "notes.txt"}) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList seen;
        bool done = false;
        int polls = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            files->setDirectory(folder);
            auto* lookIn = files->findChild<QComboBox*>("lookInCombo");
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            auto* type = files->findChild<QComboBox*>("fileTypeCombo");
            auto* view = files->findChild<QListView*>("listView");
            const QStringList listed = Listed(view);
            const bool shown = road == "add_file" ? listed.contains("a.mp4") : lookIn->currentText().endsWith(folder);
            // never left open: the road waits for the dialog
            if (!shown && ++polls < 500)
                return;
            poll.stop();
            seen << QStringLiteral("direction %1 %2").arg(lookIn->layoutDirection()).arg(name->layoutDirection());
            const QString shownFolder = lookIn->currentText();
            if (!RunInReadingOrder(shownFolder, QDir::toNativeSeparators(folder), lookIn->font(),
                                   lookIn->layoutDirection()))
                seen << "folder out of order: " + shownFolder;
            if (road == "add_file") {
                if (!RunInReadingOrder(type->currentText(), "(*.orv *.avi *.mp4)", type->font(),
                                       type->layoutDirection()))
                    seen << "filter out of order: " + type->currentText();
                seen << listed;
            }
            done = true;
            files->reject();
        });
        poll.start(20);
        QAction action(Tr(road.toLatin1().constData()));
        m_window->OnMenuAddFilesTriggered(&action);
        QTRY_VERIFY(done);
        QStringList expected{QStringLiteral("direction %1 %1").arg(Qt::LeftToRight)};
        if (road == "add_file")
            expected << "a.mp4";
        QCOMPARE(seen, expected);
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

    void infoLineKeepsItsRuns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Hebrew") << QString::fromUtf8("עברית");
        QTest::newRow("Persian") << QString::fromUtf8("فارسی");
    }

    // Right to left, the information line of a playing file shows its name (a leading "-" stays in front) and its
    // time range as written, not end first.
    void infoLineKeepsItsRuns()
    {
        QFETCH(QString, language);
        QCOMPARE(Pick(language), language);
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
        // Regression: the line stood taller than its strip (the marks that keep the range left to right come from a
        // taller fallback font) and lost the "_" between the two times at the bottom.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d  \\d\\d:\\d\\d:\\d\\d_\\d\\d:\\d\\d:\\d\\d$"))
                     .match(range)
                     .hasMatch(),
                 qPrintable(range));
        QTextLayout layout(info->text(), info->font());
        QTextOption option;
        option.setTextDirection(info->layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(info->width());
        layout.endLayout();
        constexpr int kStrip = 20; // the strip's height in the form, made for a line of the label's font
        QTRY_VERIFY2(line.height() - info->fontMetrics().height() <= info->height() - kStrip,
                     qPrintable(QStringLiteral("line %1, strip %2").arg(line.height()).arg(info->height())));
    }
};

QTEST_MAIN(TstLanguageMenu)
#include "tst_language_menu.moc"
