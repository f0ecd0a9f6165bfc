#include "AddDiskFile.h"
#include "CLxFileDescList.h"
#include "DialogTestUtil.h"
#include "LtrRunOrder.h"
#include "LxFS.h"
#include "OneTextTranslator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace
{

// What onAddDiskFile delivered, copied while the signal is delivered.
struct Delivery {
    int count = 0;
    unsigned records = 0;
    QStringList uris;
};

// The channel field of a disk-record URL's file name, counted from 0.
int UriChannel(const QString& uri)
{
    const QRegularExpressionMatch m = QRegularExpression("filename=\\d+_\\d+_\\d+_(\\d+)_").match(uri);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TstAddDiskFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QDate m_recorded;

    void SetRange(AddDiskFile* dialog, const QDate& from, const QTime& fromTime, const QDate& to, const QTime& toTime)
    {
        dialog->findChild<QDateEdit*>("dateEditS")->setDate(from);
        dialog->findChild<QTimeEdit*>("timeEditS")->setTime(fromTime);
        dialog->findChild<QDateEdit*>("dateEditE")->setDate(to);
        dialog->findChild<QTimeEdit*>("timeEditE")->setTime(toTime);
    }

    static QPushButton* Channel(AddDiskFile* dialog, int k)
    {
        return dialog->findChild<QPushButton*>(QString("btnChannal%1").arg(k));
    }

    // Whether a channel button is drawn as chosen: its face differs from the dialog's own background.
    static bool LooksChosen(AddDiskFile* dialog, const QImage& shown, int k)
    {
        // the corners inside the frame (and inside the focus frame of the button clicked last), where no digit
        // reaches, against the grid's gap left of the button
        QPushButton* button = Channel(dialog, k);
        const QColor gap = shown.pixelColor(button->mapTo(dialog, QPoint(-4, 10)));
        for (const QPoint& corner : {QPoint(3, 3), QPoint(16, 16)}) {
            const QColor c = shown.pixelColor(button->mapTo(dialog, corner));
            if (qAbs(c.red() - gap.red()) + qAbs(c.green() - gap.green()) + qAbs(c.blue() - gap.blue()) <= 60)
                return false;
        }
        return true;
    }

    static uint64_t ShownMask(AddDiskFile* dialog)
    {
        const QImage shown = dialog->grab().toImage();
        uint64_t mask = 0;
        for (int k = 1; k <= AddDiskFile::kChannels; ++k)
            if (LooksChosen(dialog, shown, k))
                mask |= 1ull << (k - 1);
        return mask;
    }

    void UseEngineFile(const QString& path)
    {
        LxFSStore::Instance().SetConfigFile(QDir(path).absolutePath().toStdString());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QProcess gen;
        gen.start(NELTA_DEMO_GEN, {"--out", m_dir.path()});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 0);
        UseEngineFile(m_dir.filePath("dalixengine.ini"));
        // The demo disks hold recordings of yesterday morning.
        m_recorded = QDate::currentDate().addDays(-1);
        // The dialog as the player draws it.
        QFile qss(NELTA_SOURCE_DIR "/player/stage/data/skin/qss/picture.qss");
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }

    // The grid shows each chosen channel as chosen from the start, and the search takes exactly the channels shown.
    void searchesTheChannelsShownChosen_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("as it opens") << QStringList() << QList<int>{0};
        QTest::newRow("2 added") << QStringList{"2"} << QList<int>{0, 1};
        QTest::newRow("1 off, 2 on") << QStringList{"1", "2"} << QList<int>{1};
        QTest::newRow("all") << QStringList{"all"} << QList<int>{0, 1};
        QTest::newRow("all, then 1 off") << QStringList{"all", "1"} << QList<int>{1};
    }

    void searchesTheChannelsShownChosen()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, found);
        AddDiskFile dialog;
        QSet<int> seen;
        connect(&dialog, &AddDiskFile::onAddDiskFile, [&](void* list) {
            auto* files = static_cast<CLxFileDescList*>(list);
            for (CLxFileDesc* d = files->GetHead(); d; d = files->GetNext(d))
                seen << UriChannel(QString::fromUtf8(d->GetURI()));
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(ShownMask(&dialog), dialog.GetCheckedChannelMask());
        for (const QString& click : clicks) {
            QPushButton* button =
                click == "all" ? dialog.findChild<QPushButton*>("btnChannalAll") : Channel(&dialog, click.toInt());
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(ShownMask(&dialog), dialog.GetCheckedChannelMask());
        }
        // the demo disk records two channels, so "all" finds both
        SetRange(&dialog, m_recorded, QTime(0, 0), m_recorded, QTime(23, 59, 59));
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(notices.m_texts, QStringList());
        QCOMPARE(seen, QSet<int>(found.begin(), found.end()));
    }

    // A disk whose index is damaged is listed as damaged and says so when chosen; it is never searched.
    void damagedDiskIsListedAndTold()
    {
        QTemporaryDir engine;
        const QString bad = engine.filePath("bad");
        QVERIFY(QDir().mkpath(bad));
        QFile index(bad + "/index.bin");
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(QByteArray(4096, '\x5a'));
        index.close();
        for (const QStringList& disks : {QStringList{m_dir.filePath("disks/demo1"), bad}, QStringList{bad}}) {
            QSettings ini(engine.filePath("engine.ini"), QSettings::IniFormat);
            ini.clear();
            ini.beginWriteArray("disks");
            for (int i = 0; i < disks.size(); ++i) {
                ini.setArrayIndex(i);
                ini.setValue("path", disks[i]);
            }
            ini.endArray();
            ini.sync();
            UseEngineFile(ini.fileName());
            AddDiskFile dialog;
            QSignalSpy spy(&dialog, &AddDiskFile::onAddDiskFile);
            auto* box = dialog.findChild<QComboBox*>("comboBoxDisk");
            QCOMPARE(box->count(), disks.size());
            const QString shown = box->itemText(box->count() - 1);
            QVERIFY2(shown.contains("bad") && shown.endsWith("disk_damaged"), qPrintable(shown));
            QCOMPARE(box->itemData(box->count() - 1, Qt::ToolTipRole).toString(), QString("error_disk_damaged"));
            // with no readable disk there is nothing to search
            QCOMPARE(BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled(), disks.size() > 1);
            if (disks.size() == 1)
                continue;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            NoticeCatcher notices;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentIndex(), 1);
            QTRY_COMPARE(notices.m_texts, QStringList{"error_disk_damaged"});
            QCOMPARE(notices.m_titles, QStringList{"warning"});
            SetRange(&dialog, m_recorded, QTime(0, 0), m_recorded, QTime(23, 59, 59));
            BoxButton(&dialog, QDialogButtonBox::Ok)->click();
            QCOMPARE(notices.m_texts, QStringList({"error_disk_damaged", "error_disk_damaged"}));
            QCOMPARE(spy.count(), 0);
            QVERIFY(dialog.isVisible());
        }
        UseEngineFile(m_dir.filePath("dalixengine.ini"));
    }

    void listsTheDemoDisksAndStartsWithChannelOne()
    {
        AddDiskFile dialog;
        auto* disks = dialog.findChild<QComboBox*>("comboBoxDisk");
        QCOMPARE(disks->count(), 2);
        QVERIFY(disks->itemText(0).contains("demo1"));
        QVERIFY(disks->itemText(1).contains("demo2"));
        QVERIFY(BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.GetCheckedChannelMask(), 1ull);
        QCOMPARE(dialog.findChild<QDateEdit*>("dateEditS")->date(), QDate::currentDate());
        QCOMPARE(dialog.findChild<QTimeEdit*>("timeEditS")->time(), QTime(0, 0));
        QCOMPARE(dialog.findChild<QTimeEdit*>("timeEditE")->time(), QTime(23, 59, 59));
        QCOMPARE(dialog.findChild<QDateEdit*>("dateEditS")->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(dialog.findChild<QDateEdit*>("dateEditE")->maximumDate(), QDate(2063, 12, 31));
        QVERIFY(dialog.findChild<QWidget*>("widgetStream")->isHidden());
    }

    // Right to left, a disk's path reads as written (its leading slash stays in front), also after a language change
    // turns the dialog right to left, and the search still finds the disk it names.
    void diskPathsReadLeftToRight()
    {
        auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        AddDiskFile dialog;
        Delivery got;
        connect(&dialog, &AddDiskFile::onAddDiskFile, [&](void* list) {
            got.count++;
            got.records = static_cast<CLxFileDescList*>(list)->GetCount();
        });
        auto* disks = dialog.findChild<QComboBox*>("comboBoxDisk");
        QCOMPARE(disks->count(), 2);
        const QString root = disks->itemText(0);
        QVERIFY2(root.startsWith('/') && root.endsWith("demo1"), qPrintable(root));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        OneTextTranslator translator("QGuiApplication", "QT_LAYOUT_DIRECTION", "RTL");
        QCoreApplication::installTranslator(&translator);
        auto remove = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        QTRY_VERIFY(disks->itemText(0) != root);
        QCOMPARE(WithoutIsolates(disks->itemText(0)), root);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(disks->layoutDirection(), Qt::RightToLeft);
        for (int i = 0; i < disks->count(); ++i) {
            const QString path = WithoutIsolates(disks->itemText(i));
            QVERIFY2(RunInReadingOrder(disks->itemText(i), path, disks->font(), Qt::RightToLeft), qPrintable(path));
        }
        SetRange(&dialog, m_recorded, QTime(0, 0), m_recorded, QTime(23, 59, 59));
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(notices.m_texts, QStringList());
        QCOMPARE(got.count, 1);
        QVERIFY(got.records > 0);
    }

    void searchDeliversTheRecordings_data()
    {
        QTest::addColumn<int>("disk");
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("demo1, channel 1") << 0 << QList<int>{1} << QList<int>{0};
        QTest::newRow("demo1, channels 1 and 2") << 0 << QList<int>{1, 2} << QList<int>{0, 1};
        QTest::newRow("demo2, channel 3") << 1 << QList<int>{3} << QList<int>{2};
    }

    void searchDeliversTheRecordings()
    {
        QFETCH(int, disk);
        QFETCH(QList<int>, channels);
        QFETCH(QList<int>, found);
        AddDiskFile dialog;
        Delivery got;
        connect(&dialog, &AddDiskFile::onAddDiskFile, [&](void* list) {
            auto* files = static_cast<CLxFileDescList*>(list);
            ++got.count;
            got.records = files->GetCount();
            for (CLxFileDesc* d = files->GetHead(); d; d = files->GetNext(d))
                got.uris << QString::fromUtf8(d->GetURI());
        });
        dialog.show();
        dialog.findChild<QComboBox*>("comboBoxDisk")->setCurrentIndex(disk);
        SetRange(&dialog, m_recorded, QTime(0, 0), m_recorded, QTime(23, 59, 59));
        Channel(&dialog, 1)->click();
        for (int k : channels)
            Channel(&dialog, k)->click();
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(notices.m_texts, QStringList());
        QCOMPARE(got.count, 1);
        QVERIFY(dialog.isHidden());
        // Six recordings a stream and channel between 08:00 and 11:00; both streams are searched.
        QCOMPARE(got.records, unsigned(found.size() * 2 * 6));
        QSet<int> seen;
        for (const QString& uri : got.uris) {
            QVERIFY2(uri.startsWith("lxfs://local/disk="), qPrintable(uri));
            seen << UriChannel(uri);
        }
        QCOMPARE(seen, QSet<int>(found.begin(), found.end()));
        QVERIFY(BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
    }

    void refusalsKeepTheDialogOpen_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<bool>("noChannel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notice");
        QTest::newRow("start equal to end") << 0 << QTime(0, 0) << false << "tip"
                                            << "error_search_time";
        QTest::newRow("no channel") << 0 << QTime(23, 59, 59) << true << "tip"
                                    << "error_search_channel";
        QTest::newRow("nothing recorded today") << 1 << QTime(23, 59, 59) << false << "tip"
                                                << "no_record";
    }

    void refusalsKeepTheDialogOpen()
    {
        QFETCH(int, dayOffset);
        QFETCH(QTime, end);
        QFETCH(bool, noChannel);
        QFETCH(QString, title);
        QFETCH(QString, notice);
        AddDiskFile dialog;
        QSignalSpy spy(&dialog, &AddDiskFile::onAddDiskFile);
        dialog.show();
        const QDate day = m_recorded.addDays(dayOffset);
        SetRange(&dialog, day, QTime(0, 0), day, end);
        if (noChannel)
            Channel(&dialog, 1)->click();
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(notices.m_titles, QStringList{title});
        QCOMPARE(notices.m_texts, QStringList{notice});
        QCOMPARE(spy.count(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
    }

    void startOneSecondBeforeEndIsAccepted()
    {
        AddDiskFile dialog;
        dialog.show();
        SetRange(&dialog, m_recorded, QTime(8, 59, 59), m_recorded, QTime(9, 0, 0));
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(!notices.m_texts.contains("error_search_time"));
    }

    void channelButtonsFollowAll()
    {
        AddDiskFile dialog;
        auto* all = dialog.findChild<QPushButton*>("btnChannalAll");
        all->click();
        QCOMPARE(dialog.GetCheckedChannelMask(), ~0ull);
        Channel(&dialog, 5)->click();
        QVERIFY(!all->isChecked());
        QCOMPARE(dialog.GetCheckedChannelMask(), ~0ull & ~(1ull << 4));
        Channel(&dialog, 5)->click();
        QVERIFY(all->isChecked());
        all->click();
        QCOMPARE(dialog.GetCheckedChannelMask(), 0ull);
        for (int k = 1; k <= AddDiskFile::kChannels; ++k)
            QVERIFY(!Channel(&dialog, k)->isChecked());
    }

    void cancelAndCloseOnlyHide()
    {
        AddDiskFile dialog;
        dialog.show();
        Channel(&dialog, 9)->click();
        BoxButton(&dialog, QDialogButtonBox::Cancel)->click();
        QVERIFY(dialog.isHidden());
        dialog.show();
        dialog.findChild<QPushButton*>("btnClose")->click();
        QVERIFY(dialog.isHidden());
        dialog.show();
        QCOMPARE(dialog.GetCheckedChannelMask(), 1ull | (1ull << 8));
    }

    void refreshWithoutDisksDisablesTheSearch()
    {
        QTemporaryDir empty;
        QFile ini(empty.filePath("engine.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        AddDiskFile dialog;
        UseEngineFile(ini.fileName());
        dialog.findChild<QPushButton*>("btnRefresh")->click();
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxDisk")->count(), 0);
        QVERIFY(!BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!Channel(&dialog, 1)->isEnabled());
        QVERIFY(dialog.findChild<QPushButton*>("btnRefresh")->isEnabled());
        UseEngineFile(m_dir.filePath("dalixengine.ini"));
        dialog.findChild<QPushButton*>("btnRefresh")->click();
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxDisk")->count(), 2);
        QVERIFY(BoxButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
    }

    void languageChangeRefillsTheStreamBox()
    {
        AddDiskFile dialog;
        auto* streams = dialog.findChild<QComboBox*>("comboBoxStream");
        streams->setCurrentIndex(1);
        SetRange(&dialog, m_recorded, QTime(8, 0), m_recorded, QTime(9, 0));
        OneTextTranslator translator("AddDiskFile", "main_stream", "Principal");
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(streams->itemText(0), QString("Principal"));
        QCOMPARE(streams->currentIndex(), 0);
        QCOMPARE(dialog.findChild<QTimeEdit*>("timeEditS")->time(), QTime(8, 0));
        QCoreApplication::removeTranslator(&translator);
    }

    void probeFindsMountedRecorderDrivesOnly()
    {
        // The probe reads what is mounted and never touches a drive; the demo folders are not mounts.
        for (const QString& root : AddDiskFile::RecorderDriveRoots())
            QVERIFY(QFile::exists(QDir(root).filePath("index.bin")));
        QVERIFY(!AddDiskFile::RecorderDriveRoots().contains(m_dir.filePath("disks/demo1")));
    }
};

QTEST_MAIN(TstAddDiskFile)
#include "tst_adddiskfile.moc"
