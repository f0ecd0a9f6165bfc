#include "AddDiskFile.h"
#include "LxPlayListItemDelegate.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerFixtures.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Which rows the play list selects after each road that adds files, and which rows its menu then acts on.
class TstPlayListSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
    int m_made = 0;

    PlayListWidget* List() { return m_window->findChild<PlayListWidget*>("m_playfileList"); }

    QStringList Selected()
    {
        QStringList names;
        for (int row = 0; row < List()->count(); ++row)
            if (List()->item(row)->isSelected())
                names << List()->GetItemName(row);
        return names;
    }

    // A new clip of its own name in a folder of its own.
    QString NewClip(const QString& suffix = QStringLiteral("mp4"))
    {
        const QString folder = m_dir.filePath(QStringLiteral("clips%1").arg(++m_made));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("clip%1.%2").arg(m_made).arg(suffix));
        return DemoWriteSample(path, 160, 120, 1, m_made) == 0 ? path : QString();
    }

    bool Listed(const QString& name)
    {
        for (int row = 0; row < List()->count(); ++row)
            if (List()->GetItemName(row) == name)
                return true;
        return false;
    }

    QPoint RowCentre(int row) { return List()->visualItemRect(List()->item(row)).center(); }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        List()->scrollToItem(List()->item(row));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, RowCentre(row));
    }

    // The list's menu as a right click on row opens it.
    QMenu* RightClickRow(int row)
    {
        List()->scrollToItem(List()->item(row));
        const QPoint at = RowCentre(row);
        QTest::mousePress(List()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(List()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &menuEvent);
        for (QMenu* menu : m_window->findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }

    static void Choose(QMenu* menu, const char* key)
    {
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(key)) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        QFAIL(key);
    }

    // Runs choose on the next file dialog, then accepts it.
    static void AnswerFileDialog(std::function<void(QFileDialog*)> choose)
    {
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, choose] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            timer->stop();
            timer->deleteLater();
            choose(files);
            static_cast<QDialog*>(files)->accept();
        });
        timer->start();
    }

    void Add(const QString& road, const QString& path)
    {
        if (road == "files") {
            AnswerFileDialog([path](QFileDialog* files) {
                files->setDirectory(QFileInfo(path).path());
                files->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(path).fileName());
            });
            QAction action("add_file");
            m_window->OnMenuAddFilesTriggered(&action);
        } else if (road == "folder") {
            AnswerFileDialog([path](QFileDialog* files) { files->setDirectory(QFileInfo(path).path()); });
            QAction action("add_folder");
            m_window->OnMenuAddFilesTriggered(&action);
        } else if (road == "drop") {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(m_window, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_window, &drop);
        } else {
            // a later start hands its names over as the command line gives them
            m_window->OpenCommandLineNames({path});
        }
    }

private slots:
    void initTestCase()
    {
        m_window = OpenFreshPlayer(m_dir.path());
        QVERIFY(m_window);
        m_window->resize(1024, 720);
        for (int i = 0; i < 3; ++i)
            m_window->AddLocalPaths({NewClip()}, false);
        QCOMPARE(List()->count(), 3);
    }

    void cleanupTestCase() { delete m_window; }

    void addRoadsSelectTheNewRowAlone_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("add files") << "files";
        QTest::newRow("add folder") << "folder";
        QTest::newRow("drop") << "drop";
        QTest::newRow("names of a later start") << "handover";
    }

    // After Add, two rows were selected, the new one beside the current one, and a Delete on the old row then
    // deleted both.
    void addRoadsSelectTheNewRowAlone()
    {
        QFETCH(QString, road);
        const QString clip = NewClip();
        QVERIFY(!clip.isEmpty());
        ClickRow(1);
        QCOMPARE(Selected(), QStringList{List()->GetItemName(1)});
        const int rows = List()->count();
        Add(road, clip);
        QTRY_COMPARE(List()->count(), rows + 1);
        QCOMPARE(List()->currentRow(), rows);
        QCOMPARE(Selected(), QStringList{QFileInfo(clip).fileName()});
        // a file listed already: its row alone
        ClickRow(0);
        Add(road, clip);
        QTRY_COMPARE(List()->currentRow(), rows);
        QCOMPARE(List()->count(), rows + 1);
        QCOMPARE(Selected(), QStringList{QFileInfo(clip).fileName()});
    }

    // Disk records join as the dialog hands them over: the first of them alone is selected.
    void diskRecordsSelectTheFirstAlone()
    {
        CLxFileDescList found;
        QVERIFY(FindDemoDiskRecords(m_dir.filePath("disks/d1"), &found));
        QAction add("add_disk_file");
        m_window->OnMenuAddFilesTriggered(&add);
        auto* dialog = m_window->findChild<AddDiskFile*>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->hide();
        ClickRow(0);
        const int rows = List()->count();
        emit dialog->onAddDiskFile(&found);
        QVERIFY(List()->count() > rows);
        QCOMPARE(List()->currentRow(), rows);
        QCOMPARE(Selected(), QStringList{List()->GetItemName(rows)});
    }

    // A stream joins unselected: the current row stays the one selected, alone. Its row shows no size.
    void streamKeepsTheCurrentRowAndShowsNoSize()
    {
        ClickRow(2);
        const int rows = List()->count();
        QString url = "rtsp://127.0.0.1:9/live?mode=real&idc=1&ids=1";
        m_window->OnUrlAdd(&url);
        QCOMPARE(List()->count(), rows + 1);
        QCOMPARE(Selected(), QStringList{List()->GetItemName(2)});
        const QFontMetrics metrics(List()->font());
        const QStringList stream = LxPlayListItemDelegate::DrawnLines(List()->model()->index(rows, 0), metrics);
        QCOMPARE(stream.at(2), QString());
        // a recording keeps its size
        const QStringList file = LxPlayListItemDelegate::DrawnLines(List()->model()->index(0, 0), metrics);
        QVERIFY2(file.at(2).contains(" KB") || file.at(2).contains(" B"), qPrintable(file.at(2)));
    }

    // As desktop lists do: the menu of a row outside the selection acts on that row alone, the menu of a selected
    // row on the whole selection.
    void menuActsOnTheRowOrItsSelection()
    {
        ClickRow(0);
        const int rows = List()->count();
        const QString kept0 = List()->GetItemName(0);
        const QString target = List()->GetItemName(2);
        QMenu* menu = RightClickRow(2);
        QVERIFY(menu);
        QCOMPARE(Selected(), QStringList{target});
        Choose(menu, "delete");
        QTRY_COMPARE(List()->count(), rows - 1);
        QCOMPARE(List()->GetItemName(0), kept0);
        QVERIFY(!Listed(target));
        // two selected, the menu of one of them: both go
        ClickRow(0);
        ClickRow(1, Qt::ControlModifier);
        const QStringList both = Selected();
        QCOMPARE(both.size(), 2);
        menu = RightClickRow(1);
        QVERIFY(menu);
        QCOMPARE(Selected(), both);
        Choose(menu, "delete");
        QTRY_COMPARE(List()->count(), rows - 3);
        for (const QString& name : both)
            QVERIFY(!Listed(name));
    }
};

QTEST_MAIN(TstPlayListSelection)
#include "tst_playlistselection.moc"
