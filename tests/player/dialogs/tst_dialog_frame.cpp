/*
 * Qt Test cases for the frameless dialogs built on CustomFrame. They cover BackupManager's
 * title-bar dragging, DialogTip notices (ending buttons, path rows, shortening, sizing,
 * auto-close), About, retranslation after a translator is installed, and CustomFrame's close
 * modes. Press and Move send synthetic mouse events straight to a widget, bypassing the window
 * system. TestTranslator answers every lookup with "context|key", so a retranslated text shows
 * which context it came from. ClosingRefused counts close events and ignores them, so a test can
 * see that a close was attempted and refused.
 */
#include "About.h"
#include "BackupManager.h"
#include "CustomFrame.h"
#include "DialogTestUtil.h"
#include "PlayerConfig.h"

#include <QLayout>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>

namespace
{

// Translations come out as "context|key", which lets the language-change test tell retranslated
// texts from ones set once.
class TestTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* key, const char*, int) const override
    {
        return QString("%1|%2").arg(context, key);
    }
    // It reports itself as non-empty, so it is not treated as a translator holding no
    // translations.
    bool isEmpty() const override { return false; }
};

// The press goes directly to w at a local point, 5,5 by default, with the matching global position
// filled in. The delivered event carries both the changed button and the set held down.
void Press(QWidget* w, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at = QPoint(5, 5))
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The target is given in global coordinates and mapped to w's local ones. The button is NoButton,
// as for a real move, and only the held set tells the dialog a drag is under way.
void Move(QWidget* w, const QPoint& globalPos, Qt::MouseButtons held)
{
    const QPoint local = w->mapFromGlobal(globalPos);
    QMouseEvent move(QEvent::MouseMove, local, globalPos, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// The base constructors are inherited so the close-mode test can build it with a mode, as it does
// CustomFrame.
class ClosingRefused : public CustomFrame
{
public:
    using CustomFrame::CustomFrame;
    int m_closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++m_closeEvents;
        event->ignore();
    }
};

} // namespace

class TstDialogFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dragsByTitleBar_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("heldWhileMoving");
        QTest::addColumn<bool>("closePressedFirst");
        QTest::addColumn<bool>("moves");
        // Only a lone left press on the title bar or its label drags. A right press, a second held
        // button, or a press on the close button after the bar press must leave the dialog in
        // place.
        QTest::newRow("left on the bar") << "widgetTittle" << int(Qt::LeftButton) << int(Qt::LeftButton) << false
                                         << true;
        QTest::newRow("left on the title label")
            << "labelTittle" << int(Qt::LeftButton) << int(Qt::LeftButton) << false << true;
        QTest::newRow("right press") << "widgetTittle" << int(Qt::RightButton) << int(Qt::RightButton) << false
                                     << false;
        QTest::newRow("second button held")
            << "widgetTittle" << int(Qt::LeftButton) << int(Qt::LeftButton | Qt::RightButton) << false << false;
        QTest::newRow("after a press on close")
            << "widgetTittle" << int(Qt::LeftButton) << int(Qt::LeftButton) << true << false;
    }

    void dragsByTitleBar()
    {
        QFETCH(QString, pressOn);
        QFETCH(int, button);
        QFETCH(int, heldWhileMoving);
        QFETCH(bool, closePressedFirst);
        QFETCH(bool, moves);
        BackupManager dialog;
        // The fixed start keeps the expected 40,30 offset clear of screen edges.
        dialog.move(100, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* bar = dialog.findChild<QWidget*>("widgetTittle");
        auto* target = dialog.findChild<QWidget*>(pressOn);
        const QPoint start = dialog.pos();
        const QPoint grab = target->mapToGlobal(QPoint(5, 5));
        if (closePressedFirst) {
            // The press reaches the bar first (it sets the offset), then the close button is pressed.
            Press(bar, Qt::LeftButton, Qt::LeftButton);
            Press(dialog.findChild<QWidget*>("btnClose"), Qt::LeftButton, Qt::LeftButton);
        } else {
            Press(target, Qt::MouseButton(button), Qt::MouseButtons(button));
        }
        // The move always goes to the bar, even when the press was on the title label, so the
        // label case checks that its press starts the bar's drag.
        Move(bar, grab + QPoint(40, 30), Qt::MouseButtons(heldWhileMoving));
        QCOMPARE(dialog.pos() != start, moves);
        // A drag is expected to shift the dialog by exactly the mouse's travel.
        if (moves)
            QCOMPARE(dialog.pos(), start + QPoint(40, 30));
    }

    void noticeEndsWithItsButtons_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // Only OK ends the notice with 1. Cancel, the frame's close button and Escape all end it
        // with 0.
        QTest::newRow("ok") << "ok" << 1;
        QTest::newRow("cancel") << "cancel" << 0;
        QTest::newRow("close button") << "close" << 0;
        QTest::newRow("escape") << "escape" << 0;
    }

    void noticeEndsWithItsButtons()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        // With only title and text, the notice is expected to be a modal frameless window with the
        // file-information row hidden.
        DialogTip tip("title", "text");
        QVERIFY(tip.isModal());
        QCOMPARE(tip.windowFlags() & (Qt::Window | Qt::FramelessWindowHint), Qt::Window | Qt::FramelessWindowHint);
        QVERIFY(tip.findChild<QWidget*>("widgetFileInfo")->isHidden());
        QCOMPARE(tip.findChild<QLabel*>("labelTittle")->text(), QString("title"));
        QCOMPARE(tip.findChild<QLabel*>("labelTip")->text(), QString("text"));
        const int r = ExecWith(&tip, [&] {
            if (how == "ok")
                BoxButton(&tip, QDialogButtonBox::Ok)->click();
            else if (how == "cancel")
                BoxButton(&tip, QDialogButtonBox::Cancel)->click();
            else if (how == "close")
                tip.findChild<QPushButton*>("btnClose")->click();
            else
                QTest::keyClick(&tip, Qt::Key_Escape);
        });
        QCOMPARE(r, result);
    }

    void noticePaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("saving");
        QTest::newRow("both") << "/data/clip.orv"
                              << "/data/out";
        QTest::newRow("saving only") << ""
                                     << "/data/out";
        QTest::newRow("none") << ""
                              << "";
    }

    void noticePaths()
    {
        QFETCH(QString, file);
        QFETCH(QString, saving);
        // With these numeric arguments the file-information row is shown. Each path label is
        // hidden when its path is empty, and the open button follows the saving path.
        DialogTip tip("t", "x", nullptr, 0, 1);
        tip.SetPaths(file, saving);
        QVERIFY(!tip.findChild<QWidget*>("widgetFileInfo")->isHidden());
        QCOMPARE(!tip.findChild<QLabel*>("labelFilePathInfo")->isHidden(), !file.isEmpty());
        QCOMPARE(!tip.findChild<QLabel*>("labelPathInfo")->isHidden(), !saving.isEmpty());
        QCOMPARE(!tip.findChild<QPushButton*>("btnOpen")->isHidden(), !saving.isEmpty());
        if (!saving.isEmpty())
            QCOMPARE(tip.findChild<QLabel*>("labelPathInfo")->toolTip(), saving);
    }

    void noticeShortensLongPaths()
    {
        DialogTip tip("t", "x", nullptr, 0, 1);
        // The path is 61 characters, longer than the 30 the label is expected to keep.
        const QString path = "/" + QString(60, 'a');
        tip.SetPaths(path, path);
        auto* label = tip.findChild<QLabel*>("labelFilePathInfo");
        // 200 px at 5 px a character is 40 characters; a reserve of 10 leaves 30.
        QCOMPARE(label->text(), path.left(30) + "...");
        QCOMPARE(label->toolTip(), path);
        // The tool tip keeps the whole path for 10000 ms.
        QCOMPARE(label->toolTipDuration(), 10000);
    }

    void noticeKeepsTheSizeItIsGiven_data()
    {
        QTest::addColumn<QSize>("given");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the clip notice's") << QSize(500, 185) << true;
        QTest::newRow("the form's") << QSize(410, 182) << true;
        // 200 x 100 is too small for the notice's texts, so the dialog is expected to grow rather
        // than keep it.
        QTest::newRow("too small for its texts") << QSize(200, 100) << false;
    }

    // The clip notice is resized to 500 x 185 before its paths are set: their fit used to shrink it to 484 x 182.
    void noticeKeepsTheSizeItIsGiven()
    {
        QFETCH(QSize, given);
        QFETCH(bool, kept);
        DialogTip tip("cut_done", "cut_success", nullptr, 1, 1);
        tip.resize(given);
        tip.SetPaths("/data/rec/camera 1.orv", "/data/clips/camera 1_20261215100000.orv");
        tip.SetNotice();
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        // The dialog never ends up smaller than it was given. When it must grow, it is expected to
        // reach at least its layout's total size hint in both directions.
        QVERIFY(tip.width() >= given.width() && tip.height() >= given.height());
        if (kept)
            QCOMPARE(tip.size(), given);
        else
            QVERIFY(tip.width() >= tip.layout()->totalSizeHint().width() &&
                    tip.height() >= tip.layout()->totalSizeHint().height());
    }

    void noticeNamesTheWrittenFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderWhole");
        QTest::addColumn<bool>("nameWhole");
        QTest::newRow("short path") << "/data/clips"
                                    << "cam 1.orv" << true << true;
        // the clip notice once cut this name in the middle with room left in the dialog
        QTest::newRow("long name") << "/data/clips"
                                   << "long180_20261217034933_20261217035933 (2).orv" << true << true;
        QTest::newRow("folders longer than the screen") << "/srv/" + QString(300, 'f') + "/clips"
                                                        << "cam 1.orv" << false << true;
        QTest::newRow("a name longer than the screen") << "/data/clips" << QString(300, 'n') + ".orv" << true << false;
        QTest::newRow("a file at the root") << "/"
                                            << "cam 1.jpg" << true << true;
    }

    // A snapshot's or clip's notice names the file it wrote as the file and its folder as the saving folder; each is
    // shortened (in its middle) only where the dialog cannot grow to it, and the tool tips hold the whole path.
    void noticeNamesTheWrittenFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, folderWhole);
        QFETCH(bool, nameWhole);
        // A root folder already ends in '/', so no second separator is added.
        const QString path = folder.endsWith('/') ? folder + name : folder + "/" + name;
        DialogTip tip("cut_done", "cut_success", nullptr, 1, 1);
        tip.resize(500, 185);
        tip.SetWrittenFile(path);
        tip.SetNotice();
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        // When this environment variable names a folder, each row saves a picture of the dialog
        // there, named after the data tag.
        const QByteArray shots = qgetenv("NELTA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            tip.grab().save(QStringLiteral("%1/written_%2.png").arg(QFile::decodeName(shots), QTest::currentDataTag()));
        QCOMPARE(tip.findChild<QLabel*>("labelFilePath")->text(), QString("file_name"));
        QCOMPARE(tip.findChild<QLabel*>("labelPath")->text(), QString("saving_path"));
        QVERIFY(tip.findChild<QPushButton*>("btnOpen")->isVisible());
        // U+2026 marks a middle cut. A shortened text must still keep the first and last four
        // characters of the whole.
        const QChar ellipsis(0x2026);
        // Shortening is only allowed once the dialog has reached the screen's available width.
        const int screen = tip.screen()->availableGeometry().width();
        for (const char* row : {"labelFilePathInfo", "labelPathInfo"}) {
            auto* label = tip.findChild<QLabel*>(row);
            const bool isName = QByteArray(row) == "labelFilePathInfo";
            const QString whole = isName ? name : folder;
            const QString text = label->text();
            const QString seen = QStringLiteral("%1: %2 (%3 px label, %4 px dialog)")
                                     .arg(row, text)
                                     .arg(label->contentsRect().width())
                                     .arg(tip.width());
            QVERIFY2(label->isVisible(), qPrintable(seen));
            // Whole or shortened, the text must fit the label's contents width in its own font.
            QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(), qPrintable(seen));
            if (isName ? nameWhole : folderWhole) {
                QVERIFY2(text == whole, qPrintable(seen));
            } else {
                // cut only at the widest the dialog may be
                QVERIFY2(text.contains(ellipsis) && text.startsWith(whole.left(4)) && text.endsWith(whole.right(4)),
                         qPrintable(seen));
                // A row may only be cut after the dialog has grown as wide as the screen allows.
                QVERIFY2(tip.width() >= screen, qPrintable(seen));
            }
            QCOMPARE(label->toolTip(), path);
            QCOMPARE(label->toolTipDuration(), 10000);
        }
        // Whole texts in a path under 40 characters must leave the given 500 x 185 size untouched.
        if (nameWhole && folderWhole && path.size() < 40)
            QCOMPARE(tip.size(), QSize(500, 185));
    }

    void noticeWithoutWrittenFile()
    {
        DialogTip tip("snap_done", "snap_fail", nullptr, 1, 1);
        tip.SetWrittenFile(QString());
        tip.SetNotice();
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        for (const char* hidden : {"labelFilePathInfo", "labelPathInfo", "btnOpen"})
            QVERIFY2(!tip.findChild<QWidget*>(hidden)->isVisible(), hidden);
    }

    void noticeClosesItself_data()
    {
        QTest::addColumn<int>("autoClose");
        QTest::newRow("auto-close") << 1;
        QTest::newRow("without auto-close") << 0;
    }

    void noticeClosesItself()
    {
        QFETCH(int, autoClose);
        // The fourth argument turns auto-close on or off for each row.
        DialogTip tip("t", "x", nullptr, uint8_t(autoClose), 0);
        tip.StartAutoClose(30);
        bool timedOut = false;
        // Without auto-close the notice stays; the test ends it after a while.
        QTimer::singleShot(1000, &tip, [&] {
            timedOut = true;
            tip.done(7);
        });
        const int r = tip.exec();
        QCOMPARE(timedOut, autoClose == 0);
        QCOMPARE(r, autoClose ? 0 : 7);
    }

    void noticeConfirmedBeforeItsTimer()
    {
        // A 5000 ms auto-close timer must not stop an earlier OK from ending the dialog with 1.
        DialogTip tip("t", "x", nullptr, 1, 0);
        tip.StartAutoClose(5000);
        QCOMPARE(ExecWith(&tip, [&] { BoxButton(&tip, QDialogButtonBox::Ok)->click(); }), 1);
    }

    void aboutShowsTheSettingsAndHides()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_appName = "NeltaPlayer";
        // An empty version must show as an empty label. The texts are checked right after
        // construction.
        config->m_appVersion = "";
        config->m_appBuild = "2026-12-14";
        About about;
        QCOMPARE(about.findChild<QLabel*>("labelAboutName")->text(), QString("NeltaPlayer"));
        QCOMPARE(about.findChild<QLabel*>("labelAboutVersion")->text(), QString());
        QCOMPARE(about.findChild<QLabel*>("labelAboutBuild")->text(), QString("2026-12-14"));
        // The same dialog is shown twice, so both the close button and OK must hide it and leave
        // it reusable.
        for (const char* how : {"close", "ok"}) {
            about.show();
            QVERIFY(about.isVisible());
            if (QByteArray(how) == "close")
                about.findChild<QPushButton*>("btnClose")->click();
            else
                BoxButton(&about, QDialogButtonBox::Ok)->click();
            QVERIFY(!about.isVisible());
        }
    }

    void languageChangeRetranslates()
    {
        About about;
        BackupManager backup;
        DialogTip tip("kept title", "kept text");
        TestTranslator translator;
        // Installing posts a language-change event. QTRY_COMPARE keeps spinning the event loop
        // until the OK button shows the retranslated text.
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(BoxButton(&about, QDialogButtonBox::Ok)->text(), QString("About|OK"));
        QCOMPARE(about.findChild<QLabel*>("labelTittle")->text(), QString("About|about"));
        auto* done = backup.findChild<QTableWidget*>("tableWidgetDone");
        QCOMPARE(done->horizontalHeaderItem(0)->text(), QString("BackupManager|name"));
        // Column 2's header is expected to stay "size" with no context prefix, and the notice
        // keeps the title it was built with.
        QCOMPARE(done->horizontalHeaderItem(2)->text(), QString("size"));
        QCOMPARE(done->horizontalHeaderItem(3)->text(), QString("BackupManager|result"));
        QCOMPARE(tip.findChild<QLabel*>("labelTittle")->text(), QString("kept title"));
        QCoreApplication::removeTranslator(&translator);
    }

    void backupListsStayEmpty()
    {
        BackupManager backup;
        auto* running = backup.findChild<QTableWidget*>("tableWidgetIng");
        auto* done = backup.findChild<QTableWidget*>("tableWidgetDone");
        // Both tables are expected to have four columns, the running list's first two 300 and 160
        // px wide, with the done tab current.
        QCOMPARE(running->columnCount(), 4);
        QCOMPARE(done->columnCount(), 4);
        QCOMPARE(running->columnWidth(0), 300);
        QCOMPARE(running->columnWidth(1), 160);
        QCOMPARE(backup.findChild<QTabWidget*>("tabWidget")->currentWidget()->objectName(), QString("tabDone"));
        QCOMPARE(running->horizontalHeaderItem(2)->text(), QString("size"));
        // With no rows, pressing the action buttons must not add any rows.
        for (const char* name : {"btnDelete", "btnOpenSrc", "btnClear"})
            backup.findChild<QPushButton*>(name)->click();
        QCOMPARE(running->rowCount() + done->rowCount(), 0);
        backup.show();
        backup.findChild<QPushButton*>("btnClose")->click();
        QVERIFY(backup.isHidden());
    }

    void customFrameCloseModes()
    {
        CustomFrame rejecting(nullptr, CustomFrame::CloseReject);
        // CloseReject ends a running exec with Rejected.
        QCOMPARE(ExecWith(&rejecting, [&] { rejecting.closeEvt(); }), int(QDialog::Rejected));

        CustomFrame hiding(nullptr, CustomFrame::CloseHide);
        // CloseHide only hides, so the result set beforehand survives.
        hiding.setResult(5);
        hiding.show();
        hiding.closeEvt();
        QVERIFY(hiding.isHidden());
        QCOMPARE(hiding.result(), 5);

        ClosingRefused refusing(nullptr, CustomFrame::CloseClose);
        refusing.show();
        // CloseClose goes through close(), which reaches closeEvent once. The ignored event keeps
        // the frame visible.
        refusing.closeEvt();
        QCOMPARE(refusing.m_closeEvents, 1);
        QVERIFY(refusing.isVisible());

        // Mode 3 matches none of the named modes, and closeEvt is expected to leave the frame
        // shown.
        CustomFrame inert(nullptr, 3);
        inert.show();
        inert.closeEvt();
        QVERIFY(inert.isVisible());
    }

    void customFrameTitleThroughMetaObject()
    {
        CustomFrame frame;
        // setWindowTitle must be reachable by name through the meta-object, and the custom title
        // label must follow the window title.
        QVERIFY(QMetaObject::invokeMethod(&frame, "setWindowTitle", Q_ARG(QString, "Title")));
        QCOMPARE(frame.windowTitle(), QString("Title"));
        QCOMPARE(frame.TitleLabel()->text(), QString("Title"));
    }
};

QTEST_MAIN(TstDialogFrame)
#include "tst_dialog_frame.moc"
