/*
 * Loads each shipped translation in turn, shows the player's dialogs under it and gathers every
 * problem into one list per language, so that a failing row reports all of them together. Install
 * swaps the one QTranslator the fixture owns and sets the application's layout direction from the
 * translation, and cleanup undoes both after each row. CheckShown is the shared size check: it
 * looks for overlaps with Touching, for date fields narrower than their hint and for texts that
 * Fits rejects, and can save a screenshot. TextArea and TextContrast measure rendered pixels for
 * the contrast test, and the right-to-left tests compare shown texts with the order in which they
 * are written.
 */
#include "About.h"
#include "AddDiskFile.h"
#include "AddUrl.h"
#include "BackupManager.h"
#include "CLxTime.h"
#include "CutTip.h"
#include "DialogTip.h"
#include "FileInfo.h"
#include "LocateByAccurateTime.h"
#include "LocateByTimeStamp.h"
#include "PlayerConfig.h"
#include "Setting.h"

#include "ContrastRatio.h"
#include "LtrRunOrder.h"
#include "TextFits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace
{

// Base names of the .qm files that Install loads from the player's language folder; textsFit makes
// one data row from each, and a missing file fails that row.
const char* const kLanguages[] = {"English", "Chinese", "Italian", "Polish", "Spanish", "Russian", "Portugal",
                                  "Thai",    "Turkish", "Persian", "French", "Greek",   "Hebrew",  "Czech"};

// The contrast of a text's most distinct pixel against the most common colour of the area it is drawn in.
double TextContrast(const QImage& image, const QRect& area)
{
    // Counts each colour in the area, with the bottom and right edges included, because
    // QRect::bottom and right are the last row and column inside it.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The most frequent colour counts as the background; on a tie, the first one met in hash order
    // wins.
    QRgb background = 0;
    int most = -1;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > most) {
            most = i.value();
            background = i.key();
        }
    // Starts at 1, the ratio of a colour to itself, so an empty area or one of a single colour
    // yields 1 and stays under the 4.5 threshold.
    double best = 1;
    // One pixel distinct enough from the background is enough to pass the whole area, because only
    // the highest ratio is kept.
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        best = qMax(best, ContrastRatio(i.key(), background));
    return best;
}

// The part of a widget that shows its text, in the coordinates of its window.
QRect TextArea(QWidget* w)
{
    // A plain widget uses its whole rect; a button is narrowed to the style's contents rectangle,
    // so the pixels of its indicator are not measured as text.
    QRect r = w->rect();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // A radio button has its own sub-element, and every other button is measured with the
        // check box element.
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        r = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                            &option, button);
    }
    // Window coordinates index the grabbed window image, and the clip keeps TextContrast from
    // reading pixels outside it.
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size()).intersected(w->window()->rect());
}

// The visible framed widgets (buttons, fields) that come nearer than 2 px to w's frame.
QStringList Touching(QWidget* w)
{
    QWidget* window = w->window();
    const QRect frame(w->mapTo(window, QPoint()), w->size());
    QStringList near;
    for (QWidget* other : window->findChildren<QWidget*>()) {
        const bool framed = qobject_cast<QAbstractButton*>(other) || qobject_cast<QAbstractSpinBox*>(other) ||
                            qobject_cast<QComboBox*>(other) || qobject_cast<QLineEdit*>(other);
        // Skips w itself, unframed widgets such as labels, hidden widgets, and any widget that
        // contains w or is contained by it, because those overlap by construction.
        if (other == w || !framed || !other->isVisible() || other->isAncestorOf(w) || w->isAncestorOf(other))
            continue;
        const QRect r(other->mapTo(window, QPoint()), other->size());
        // Grows w's frame by 2 px on each side. For example, a frame covering x 10..49 becomes
        // 8..51, so a neighbour that starts at x 51 (one clear column) is reported, and one that
        // starts at 52 (two clear columns) is not.
        if (r.intersects(frame.adjusted(-2, -2, 2, 2)))
            near << QStringLiteral("%1 (%2,%3 %4x%5) near %6 (%7,%8 %9x%10)")
                        .arg(w->objectName())
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(other->objectName())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height());
    }
    return near;
}

} // namespace

// Every player dialog in every language of the player: texts fit, read on their background, and run the
// language's way.
class TstDialogLanguages : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTranslator> m_translator;

    // Removes the translator installed before, so at most one translation of this fixture is
    // active at a time.
    void Install(const QString& language)
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
        m_translator = std::make_unique<QTranslator>();
        QVERIFY2(m_translator->load(QStringLiteral(NELTA_PLAYER_DATA "/language/%1.qm").arg(language)),
                 qPrintable(language));
        QCoreApplication::installTranslator(m_translator.get());
        // The direction comes from the translation itself: only a .qm that translates
        // QT_LAYOUT_DIRECTION to "RTL" in the QGuiApplication context turns the application right
        // to left, and an untranslated entry leaves it left to right.
        const bool rtl = QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION") == "RTL";
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Shows a dialog, checks that each of its texts fits (and that the widgets named in apart keep clear of their
    // neighbours), and keeps a picture of it when asked to.
    void CheckShown(QDialog* dialog, const QString& language, QStringList* cut, const QStringList& apart = {})
    {
        dialog->show();
        // Waiting for exposure and then draining events lets layouts and deferred resizes settle
        // before any size is read.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        // A named widget that is missing or hidden fails the row at once; every near neighbour is
        // added to cut, with the language in front.
        for (const QString& name : apart) {
            auto* w = dialog->findChild<QWidget*>(name);
            QVERIFY2(w && w->isVisible(), qPrintable(name));
            for (const QString& near : Touching(w))
                *cut << language + QLatin1Char(' ') + near;
        }
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            QString text;
            // a date or time field shows its whole value
            auto* field = qobject_cast<QAbstractSpinBox*>(w);
            // A spin box or date field counts as cut when its size hint is wider than its width,
            // even if Fits accepts it.
            if (field && field->isVisible() && field->sizeHint().width() > field->width())
                *cut << QStringLiteral("%1 %2.%3 \"%4\": %5 wide, %6 wanted")
                            .arg(language, dialog->objectName(), w->objectName(), field->text())
                            .arg(field->width())
                            .arg(field->sizeHint().width());
            if (w->isVisible() && !Fits(w, &text))
                *cut << QStringLiteral("%1 %2.%3 \"%4\": %5x%6 shown, %7x%8 wanted")
                            .arg(language, dialog->objectName(), w->objectName(), text)
                            .arg(w->width())
                            .arg(w->height())
                            .arg(w->sizeHint().width())
                            .arg(w->sizeHint().height());
        }
        // A non-empty NELTA_DIALOG_SHOTS names a folder that gets one PNG per language and dialog
        // objectName.
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            dialog->grab().save(
                QStringLiteral("%1/%2_%3.png").arg(QFile::decodeName(shots), language, dialog->objectName()));
        dialog->hide();
    }

private slots:
    void initTestCase()
    {
        // QStandardPaths test mode keeps the dialogs' settings out of the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        // The player's picture skin applies to the whole application, so sizes and colours are
        // those of the shipped look; if the file is missing, initTestCase fails and no test runs.
        QFile qss(QStringLiteral(NELTA_SOURCE_DIR "/player/stage/data/skin/qss/picture.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }

    // QtTest runs this after every data row, so each row starts without this fixture's translator
    // and left to right.
    void cleanup()
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void textsFit_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : kLanguages)
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    // Long translations (Russian, Greek, Portuguese) and the data the dialogs show are laid out in full.
    void textsFit()
    {
        QFETCH(QString, language);
        Install(language);
        // Each dialog lives in its own scope and is destroyed before the next one; the row fails
        // only once, at the end, listing everything cut in this language.
        QStringList cut;
        {
            LocateByTimeStamp dialog;
            // With 86399 the unit label carries a five-digit bound, in the "( 0 ~ N s )" form that
            // tst_locate_fileinfo checks.
            dialog.SetMaxSeconds(86399);
            CheckShown(&dialog, language, &cut);
        }
        {
            LocateByAccurateTime dialog;
            const QDateTime start(QDate(2026, 12, 15), QTime(23, 58, 59));
            // The current time is a minute after the start, and the end is an hour after it; from
            // 23:58:59 that lands on the next day, so the start and the end show different dates.
            dialog.SetTimeRange(start.addSecs(60), start, start.addSecs(3600));
            CheckShown(&dialog, language, &cut);
        }
        {
            Setting dialog;
            CheckShown(&dialog, language, &cut);
        }
        {
            FileInfo dialog;
            FileInfoParam info;
            info.name = QStringLiteral("camera 12 entrance.mp4");
            info.width = 1920;
            info.height = 1080;
            info.videoCodec = 2;
            info.audioCodec = 8;
            info.frameRate = 25;
            info.length = 123456789;
            dialog.SetFileInfo(info);
            CheckShown(&dialog, language, &cut);
        }
        {
            CutTip dialog;
            CutParam param;
            param.timeText = QStringLiteral("2026/12/15 10:00:00_11:00:00");
            param.filePath = QStringLiteral("/srv/rec/camera 12.orv");
            param.savingFolder = QStringLiteral("/srv/clips");
            dialog.SetCutParam(param);
            CheckShown(&dialog, language, &cut);
        }
        {
            AddUrl dialog;
            CheckShown(&dialog, language, &cut);
        }
        {
            About dialog;
            CheckShown(&dialog, language, &cut);
        }
        {
            // the channel choice: "All" and the channel numbers each in a frame of its own
            AddDiskFile dialog;
            // These four channel buttons must also keep 2 px clear of every other framed widget,
            // as checked by Touching.
            CheckShown(&dialog, language, &cut, {"btnChannalAll", "btnChannal1", "btnChannal16", "btnChannal64"});
        }
        {
            BackupManager dialog;
            CheckShown(&dialog, language, &cut);
        }
        {
            DialogTip dialog(QCoreApplication::translate("MainWindow", "tip"),
                             QStringLiteral("/srv/clips/camera 12 entrance_20261215100000.avi"), nullptr, 0, 1);
            dialog.SetPaths(QStringLiteral("/srv/clips/camera 12 entrance_20261215100000.avi"),
                            QStringLiteral("/srv/clips"));
            CheckShown(&dialog, language, &cut);
        }
        {
            // a clip's notice: the file written and its folder
            DialogTip dialog(QCoreApplication::translate("MainWindow", "cut_done"),
                             QCoreApplication::translate("MainWindow", "cut_success"), nullptr, 1, 1);
            // The size is fixed before the texts are set, so the notice's texts are checked inside
            // 500x185.
            dialog.resize(500, 185);
            dialog.SetWrittenFile(QStringLiteral("/srv/clips/camera 12 entrance_20261215100000_20261215100500.avi"));
            dialog.SetNotice();
            CheckShown(&dialog, language, &cut);
        }
        QVERIFY2(cut.isEmpty(), qPrintable("cut texts:\n" + cut.join('\n')));
    }

    void settingTextsReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("French") << "French";
    }

    // Every caption and choice of the settings reads on the dialog's dark face (WCAG AA, 4.5:1).
    void settingTextsReadable()
    {
        QFETCH(QString, language);
        Install(language);
        Setting dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // One grab after exposure serves every widget; TextArea gives window coordinates that
        // index this image directly.
        const QImage image = dialog.grab().toImage();
        const QStringList names = {"radioButtonNerverStick",
                                   "radioButtonAlwaysStick",
                                   "radioButtonPlayStick",
                                   "checkBoxSavePlayList",
                                   "labelStick",
                                   "labelSnap",
                                   "labelCut",
                                   "labelExit",
                                   "labelFormatSnap"};
        for (const QString& name : names) {
            auto* w = dialog.findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            const double contrast = TextContrast(image, TextArea(w));
            // 4.5 is the WCAG AA ratio for normal text; the message names the widget and gives the
            // contrast measured.
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2").arg(name).arg(contrast)));
        }
    }

    void dataRunsReadInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Hebrew") << "Hebrew";
        QTest::newRow("Persian") << "Persian";
    }

    // Right to left, the data a dialog shows (times, sizes with their unit, names, paths) and the tool tips of its
    // paths read as they are written: the paragraph's direction reorders none of them.
    void dataRunsReadInOrder()
    {
        QFETCH(QString, language);
        Install(language);
        // Both rows rely on the translation switching the application to right to left; without
        // that, the checks below would run in the wrong direction.
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QStringList broken;
        // The shown label text, stripped by WithoutIsolates, must come out in written order under
        // the label's font and direction; a non-empty tool tip is checked the same way, always
        // right to left and in the tool tip font.
        auto check = [&](QWidget* dialog, const char* name) {
            auto* label = dialog->findChild<QLabel*>(name);
            QVERIFY2(label, name);
            const QString run = WithoutIsolates(label->text());
            if (!RunInReadingOrder(label->text(), run, label->font(), label->layoutDirection()))
                broken << QStringLiteral("%1.%2 \"%3\"").arg(dialog->objectName(), name, run);
            const QString tip = WithoutIsolates(label->toolTip());
            if (!tip.isEmpty() && !RunInReadingOrder(label->toolTip(), tip, QToolTip::font(), Qt::RightToLeft))
                broken << QStringLiteral("%1.%2 tool tip \"%3\"").arg(dialog->objectName(), name, tip);
        };
        {
            FileInfo dialog;
            FileInfoParam info;
            // The leading minus and the spaces are characters that a right-to-left paragraph can
            // move, so the label has to keep them in written order.
            info.name = QStringLiteral("-camera 12 entrance.mp4");
            info.filePath = QStringLiteral("/srv/rec/camera 12 entrance.mp4");
            info.start = CLxTime(2026, 12, 14, 9, 0, 0);
            info.end = CLxTime(2026, 12, 14, 9, 0, 6);
            info.width = 1920;
            info.height = 1080;
            info.length = 91069440;
            dialog.SetFileInfo(info);
            dialog.show();
            for (const char* name :
                 {"labelFileName", "labelFilePathInfo", "labelFileTime", "labelFileLength", "labelResolutionInfo"})
                check(&dialog, name);
        }
        {
            CutTip dialog;
            CutParam param;
            param.timeText = QStringLiteral("2026/12/15 10:00:00_11:00:00");
            param.filePath = QStringLiteral("/srv/rec/camera 12.orv");
            param.savingFolder = QStringLiteral("/srv/my clips");
            dialog.SetCutParam(param);
            dialog.show();
            for (const char* name : {"labelFileTimeInfo", "labelFilePathInfo", "labelPathInfo"})
                check(&dialog, name);
        }
        {
            LocateByAccurateTime dialog;
            const QDateTime start(QDate(2026, 12, 15), QTime(8, 0, 0));
            dialog.SetTimeRange(start, start, start.addSecs(3600));
            dialog.show();
            for (const char* name : {"labelS", "labelE"})
                check(&dialog, name);
        }
        {
            LocateByTimeStamp dialog;
            dialog.SetMaxSeconds(86399);
            dialog.show();
            auto* unit = dialog.findChild<QLabel*>("labelUnit");
            // The run checked is the bare range inside the bracketed label text.
            if (!RunInReadingOrder(unit->text(), "0 ~ 86399 s", unit->font(), unit->layoutDirection()))
                broken << "LocateByTimeStamp.labelUnit";
        }
        // date and time fields show their parts as they do left to right (a time is not "59:59:23")
        auto fieldTexts = [] {
            QMap<QString, QString> texts;
            // Each call builds fresh dialogs under the current application direction and keys each
            // QDateTimeEdit text by the dialog's and the field's objectName.
            AddDiskFile disk;
            CutTip cut;
            CutParam param;
            param.fileStart = CLxTime(2026, 12, 15, 10, 0, 0);
            param.fileEnd = CLxTime(2026, 12, 15, 11, 0, 0);
            param.cutStart = CLxTime(2026, 12, 15, 10, 1, 2);
            param.cutEnd = CLxTime(2026, 12, 15, 10, 3, 4);
            cut.SetCutParam(param);
            LocateByAccurateTime locate;
            const QDateTime start(QDate(2026, 12, 15), QTime(8, 0, 0));
            // 754 s after 08:00:00 is 08:12:34, so the hour, minute and second differ and any
            // reordering shows; the cut times 10:01:02 and 10:03:04 differ in the same way.
            locate.SetTimeRange(start.addSecs(754), start, start.addSecs(3600));
            for (QDialog* dialog : std::initializer_list<QDialog*>{&disk, &cut, &locate})
                for (QDateTimeEdit* field : dialog->findChildren<QDateTimeEdit*>())
                    texts[dialog->objectName() + '.' + field->objectName()] = field->text();
            return texts;
        };
        // The left-to-right pass is the reference; any field whose right-to-left text differs is
        // reported with both texts.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        const QMap<QString, QString> leftToRight = fieldTexts();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const QMap<QString, QString> shown = fieldTexts();
        // Both passes must find the same fields before their texts are compared one by one.
        QCOMPARE(shown.keys(), leftToRight.keys());
        for (const QString& name : shown.keys())
            if (shown[name] != leftToRight[name])
                broken << QStringLiteral("%1 \"%2\" for \"%3\"").arg(name, shown[name], leftToRight[name]);
        QVERIFY2(broken.isEmpty(), qPrintable("reordered:\n" + broken.join('\n')));
    }

    void rightToLeft_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("Hebrew") << "Hebrew" << true;
        QTest::newRow("Persian") << "Persian" << true;
        QTest::newRow("French") << "French" << false;
    }

    // Hebrew and Persian run right to left: a caption stands right of what it names.
    void rightToLeft()
    {
        QFETCH(QString, language);
        QFETCH(bool, rtl);
        Install(language);
        // The direction set by the translation must match the row before the layout is checked.
        QCOMPARE(QApplication::layoutDirection() == Qt::RightToLeft, rtl);
        Setting dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.layoutDirection() == Qt::RightToLeft, rtl);
        auto* caption = dialog.findChild<QLabel*>("labelStick");
        auto* choices = dialog.findChild<QWidget*>("widgetStick");
        // These are left edges in dialog coordinates: right to left, the caption's x exceeds that
        // of the choices, and left to right it is smaller; equal x counts as left to right.
        const int captionX = caption->mapTo(&dialog, QPoint()).x();
        const int choicesX = choices->mapTo(&dialog, QPoint()).x();
        QCOMPARE(captionX > choicesX, rtl);
    }
};

// QTEST_MAIN provides main with a QApplication, which the widgets need; the .moc include supplies
// the meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TstDialogLanguages)
#include "tst_dialog_languages.moc"
