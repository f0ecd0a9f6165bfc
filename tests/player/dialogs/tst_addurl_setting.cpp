#include "AddUrl.h"
#include "DialogTestUtil.h"
#include "PlayerConfig.h"
#include "Setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>

namespace
{

// What onAddUrl pointed to, read while the signal is delivered.
class UrlReceiver : public QObject
{
public:
    QStringList m_urls;
    void Take(void* url) { m_urls << *static_cast<QString*>(url); }
};

QStringList Rows(QComboBox* box)
{
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << box->itemText(i);
    return rows;
}

class ClearRowTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* key, const char*, int) const override
    {
        return QByteArray(context) == "AddUrl" && QByteArray(key) == "url_clear" ? QString("Vider") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TstAddUrlSetting : public QObject
{
    Q_OBJECT

    static void Accept(AddUrl* dialog, const QString& text)
    {
        dialog->show();
        dialog->findChild<QComboBox*>("comboBoxUrl")->setCurrentText(text);
        BoxButton(dialog, QDialogButtonBox::Ok)->click();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The example is a hint in an empty field: Return on the untouched dialog adds no sample camera, it says
    // that nothing was entered.
    void emptyHistoryHintsTheExample()
    {
        CPlayerConfig::GetInstance()->m_urlRecords.clear();
        AddUrl dialog;
        QSignalSpy spy(&dialog, &AddUrl::onAddUrl);
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        QCOMPARE(Rows(box), QStringList{"url_clear"});
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(box->lineEdit()->placeholderText(), dialog.findChild<QLabel*>("labelUrlExample1")->text());
        QVERIFY(box->lineEdit()->placeholderText().startsWith("vorn://"));
        QVERIFY(dialog.findChild<QLabel*>("labelUrlExample2")->text().startsWith("rtsp://"));
        QCOMPARE(dialog.findChild<QLabel*>("labelUrlExampleDesc")->text(),
                 QString("protocol://username:password@ip:port/mode=real&idc=channel&ids=stream"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        box->setFocus();
        NoticeCatcher notices;
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(notices.m_texts, QStringList{"enter_valid_url"});
        QCOMPARE(spy.count(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(CPlayerConfig::GetInstance()->m_urlRecords.isEmpty());
    }

    // Return takes a typed URL as OK does, and its row in the history hides the password like the others.
    void returnAddsTheTypedUrl()
    {
        CPlayerConfig::GetInstance()->m_urlRecords.clear();
        const QString secret = "rtsp://admin:s3cret@127.0.0.1:8554/live?mode=real&idc=1&ids=1";
        AddUrl dialog;
        UrlReceiver receiver;
        connect(&dialog, &AddUrl::onAddUrl, &receiver, [&](void* u) { receiver.Take(u); });
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), secret);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(receiver.m_urls, QStringList{secret});
        QVERIFY(dialog.isHidden());
        QCOMPARE(CPlayerConfig::GetInstance()->m_urlRecords, QStringList{secret});
        QCOMPARE(Rows(box), (QStringList{"rtsp://admin:***@127.0.0.1:8554/live?mode=real&idc=1&ids=1", "url_clear"}));
    }

    // Right to left the examples are shown isolated; a copy gives the URL alone, not the marks around it.
    void copyRightToLeftGivesTheUrl()
    {
        CPlayerConfig::GetInstance()->m_urlRecords.clear();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        AddUrl dialog;
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        dialog.show();
        QVERIFY(dialog.findChild<QLabel*>("labelUrlExample1")->text().startsWith(QChar(0x2066)));
        for (const char* copy : {"btnCopy1", "btnCopy2"}) {
            dialog.findChild<QPushButton*>(copy)->click();
            QVERIFY2(box->currentText().startsWith("vorn://") || box->currentText().startsWith("rtsp://"),
                     qPrintable(box->currentText()));
            QVERIFY(!box->currentText().contains(QChar(0x2066)) && !box->currentText().contains(QChar(0x2069)));
        }
    }

    void okKeepsTheHistory_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("shown");
        const QString a = "rtsp://127.0.0.1:8554/a";
        const QString b = "rtsp://127.0.0.1:8554/b";
        QTest::newRow("new") << "rtsp://127.0.0.1/new" << QStringList{"rtsp://127.0.0.1/new", a, b}
                             << "rtsp://127.0.0.1/new";
        QTest::newRow("already there") << b << QStringList{a, b} << b;
        QTest::newRow("other case") << b.toUpper() << QStringList{b.toUpper(), a, b} << b.toUpper();
        QTest::newRow("with & and <") << "rtsp://u:p&<@127.0.0.1/x" << QStringList{"rtsp://u:p&<@127.0.0.1/x", a, b}
                                      << "rtsp://u:***@127.0.0.1/x";
    }

    void okKeepsTheHistory()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, history);
        QFETCH(QString, shown);
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_urlRecords = QStringList{"rtsp://127.0.0.1:8554/a", "rtsp://127.0.0.1:8554/b"};
        AddUrl dialog;
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        QCOMPARE(box->currentText(), QString("rtsp://127.0.0.1:8554/a"));
        UrlReceiver receiver;
        connect(&dialog, &AddUrl::onAddUrl, &receiver, [&](void* u) { receiver.Take(u); });
        Accept(&dialog, url);
        QCOMPARE(receiver.m_urls, QStringList{url});
        QVERIFY(dialog.isHidden());
        QCOMPARE(config->m_urlRecords, history);
        QStringList rows = history;
        rows.replaceInStrings("u:p&<@", "u:***@");
        QCOMPARE(Rows(box), rows + QStringList{"url_clear"});
        QCOMPARE(box->itemData(box->findText(shown), Qt::ToolTipRole).toString(), shown);
        // The next showing offers the same text.
        dialog.show();
        QCOMPARE(box->currentText(), shown);
    }

    // The history shows no password, yet a URL taken from it reaches the engine whole, and the same URL typed
    // again adds no second row.
    void historyHidesPasswords()
    {
        const QString secret = "rtsp://admin:s3cret@127.0.0.1:8554/live?mode=real&idc=1&ids=1";
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_urlRecords = QStringList{secret, "rtsp://127.0.0.1:8554/a"};
        AddUrl dialog;
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        for (int row = 0; row < box->count(); ++row) {
            QVERIFY(!box->itemText(row).contains("s3cret"));
            QVERIFY(!box->itemData(row, Qt::ToolTipRole).toString().contains("s3cret"));
        }
        QVERIFY(!box->currentText().contains("s3cret"));
        UrlReceiver receiver;
        connect(&dialog, &AddUrl::onAddUrl, &receiver, [&](void* u) { receiver.Take(u); });
        dialog.show();
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        Accept(&dialog, secret);
        QCOMPARE(receiver.m_urls, (QStringList{secret, secret}));
        QCOMPARE(config->m_urlRecords, (QStringList{secret, "rtsp://127.0.0.1:8554/a"}));
        QVERIFY(!box->currentText().contains("s3cret"));
    }

    void emptyTextIsRefused()
    {
        CPlayerConfig::GetInstance()->m_urlRecords = QStringList{"rtsp://127.0.0.1/a"};
        AddUrl dialog;
        QSignalSpy spy(&dialog, &AddUrl::onAddUrl);
        dialog.show();
        dialog.findChild<QComboBox*>("comboBoxUrl")->setCurrentText(QString());
        NoticeCatcher notices;
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(notices.m_texts, QStringList{"enter_valid_url"});
        QCOMPARE(notices.m_titles, QStringList{"tip"});
        QCOMPARE(spy.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(CPlayerConfig::GetInstance()->m_urlRecords, QStringList{"rtsp://127.0.0.1/a"});
    }

    void clearRowEmptiesTheHistory()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_urlRecords = QStringList{"rtsp://127.0.0.1/a", "rtsp://127.0.0.1/b"};
        AddUrl dialog;
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        box->setCurrentIndex(2);
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(Rows(box), QStringList{"url_clear"});
        QVERIFY(config->m_urlRecords.isEmpty());
        // With only the clear row, choosing it again only empties the field.
        box->setCurrentText("typed");
        box->setCurrentText("url_clear");
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(box->count(), 1);
    }

    void copyButtonsAndCancel()
    {
        CPlayerConfig::GetInstance()->m_urlRecords.clear();
        AddUrl dialog;
        QSignalSpy spy(&dialog, &AddUrl::onAddUrl);
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        dialog.show();
        dialog.findChild<QPushButton*>("btnCopy2")->click();
        QCOMPARE(box->currentText(), dialog.findChild<QLabel*>("labelUrlExample2")->text());
        BoxButton(&dialog, QDialogButtonBox::Cancel)->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(spy.count(), 0);
        dialog.show();
        dialog.findChild<QPushButton*>("btnClose")->click();
        QVERIFY(dialog.isHidden());
    }

    void translatedClearRowStaysOutOfTheHistory()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_urlRecords = QStringList{"rtsp://127.0.0.1/a"};
        AddUrl dialog;
        auto* box = dialog.findChild<QComboBox*>("comboBoxUrl");
        ClearRowTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(box->itemText(1), QString("Vider"));
        QCOMPARE(box->currentText(), QString("rtsp://127.0.0.1/a"));
        dialog.show();
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(config->m_urlRecords, QStringList{"rtsp://127.0.0.1/a"});
        QCoreApplication::removeTranslator(&translator);
    }

    void settingsDefaults()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_stick = 0;
        config->m_capPicFormat = 3;
        config->m_cutRecordFormat = 0;
        config->m_exitKeepPlaylistFiles = 1;
        Setting dialog;
        QVERIFY(dialog.findChild<QRadioButton*>("radioButtonNerverStick")->isChecked());
        // stored code 3 reads as the format's own name
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxFormatSnap")->currentText(), QString("JPEG"));
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxFormatSnap")->currentData().toInt(), 3);
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxFormatCut")->currentText(), QString("ORV"));
        QVERIFY(dialog.findChild<QCheckBox*>("checkBoxSavePlayList")->isChecked());
        QVERIFY(dialog.findChild<QWidget*>("widgetBackup")->isHidden());
        QVERIFY(dialog.findChild<QWidget*>("widgetBackupInfo")->isHidden());
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<int>("storedStick");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("snapCode");
        QTest::addColumn<int>("cutCode");
        QTest::addColumn<int>("backupCode");
        QTest::addColumn<int>("stick");
        QTest::addColumn<int>("snapSaved");
        QTest::addColumn<int>("cutSaved");
        QTest::addColumn<int>("backupSaved");
        QTest::newRow("unchanged") << 1 << "" << 35 << 1 << 2 << 1 << 35 << 1 << 2;
        QTest::newRow("to while playing") << 0 << "radioButtonPlayStick" << 3 << 0 << 1 << 2 << 3 << 0 << 1;
        QTest::newRow("out of range codes") << 3 << "" << 7 << 5 << 9 << 0 << 35 << 0 << 1;
    }

    void settingsRoundTrip()
    {
        QFETCH(int, storedStick);
        QFETCH(QString, radio);
        QFETCH(int, snapCode);
        QFETCH(int, cutCode);
        QFETCH(int, backupCode);
        QFETCH(int, stick);
        QFETCH(int, snapSaved);
        QFETCH(int, cutSaved);
        QFETCH(int, backupSaved);
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_stick = storedStick;
        config->m_capPicFormat = snapCode;
        config->m_cutRecordFormat = cutCode;
        config->m_backupFormat = backupCode;
        config->m_capPicFolder = "/snap";
        config->m_cutRecordFolder = "/cut";
        config->m_backupFolder = "/backup";
        config->m_exitKeepPlaylistFiles = 0;
        Setting dialog;
        QSignalSpy stickSpy(&dialog, &Setting::onStickSel);
        // The keep-on-top mode is stored before the signal goes out.
        int storedAtSignal = -1;
        connect(&dialog, &Setting::onStickSel, [&] { storedAtSignal = config->m_stick; });
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditFolderSnap")->text(), QString("/snap"));
        if (!radio.isEmpty())
            dialog.findChild<QRadioButton*>(radio)->click();
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(stickSpy.count(), 1);
        QCOMPARE(stickSpy.at(0).at(0).toUInt(), uint(stick));
        QCOMPARE(storedAtSignal, stick);
        QCOMPARE(config->m_stick, stick);
        QCOMPARE(config->m_capPicFormat, snapSaved);
        QCOMPARE(config->m_cutRecordFormat, cutSaved);
        QCOMPARE(config->m_backupFormat, backupSaved);
        QCOMPARE(config->m_capPicFolder, QString("/snap"));
        QCOMPARE(config->m_cutRecordFolder, QString("/cut"));
        QCOMPARE(config->m_backupFolder, QString("/backup"));
        QCOMPARE(config->m_exitKeepPlaylistFiles, 0);
    }

    void cancelAndCloseRestore()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_exitKeepPlaylistFiles = 0;
        config->m_stick = 0;
        Setting dialog;
        QSignalSpy stickSpy(&dialog, &Setting::onStickSel);
        auto* keep = dialog.findChild<QCheckBox*>("checkBoxSavePlayList");
        dialog.show();
        keep->click();
        QVERIFY(keep->isChecked());
        BoxButton(&dialog, QDialogButtonBox::Cancel)->click();
        QVERIFY(!keep->isChecked());
        QVERIFY(dialog.isHidden());
        dialog.show();
        dialog.findChild<QRadioButton*>("radioButtonAlwaysStick")->click();
        dialog.findChild<QPushButton*>("btnClose")->click();
        QVERIFY(dialog.isHidden());
        dialog.show();
        QVERIFY(dialog.findChild<QRadioButton*>("radioButtonNerverStick")->isChecked());
        QCOMPARE(stickSpy.count(), 0);
        QCOMPARE(config->m_exitKeepPlaylistFiles, 0);
    }

    void folderChooserKeepsNativeSeparators()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath("snap");
        QVERIFY(QDir().mkpath(chosen));
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_capPicFolder = "/before";
        Setting dialog;
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>("lineEditFolderSnap");
        for (bool accept : {false, true}) {
            QTimer::singleShot(50, [&] {
                auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(fd);
                fd->setDirectory(chosen);
                if (accept)
                    static_cast<QDialog*>(fd)->accept();
                else
                    static_cast<QDialog*>(fd)->reject();
            });
            dialog.findChild<QPushButton*>("btnBrowseSnap")->click();
            QCOMPARE(field->text(), accept ? QDir::toNativeSeparators(chosen) : QString("/before"));
        }
        // A folder the engine could only take cut short is refused and the field keeps its folder.
        const QString tooLong = dir.filePath(QString(200, 'a') + "/" + QString(100, 'b'));
        QVERIFY(QDir().mkpath(tooLong));
        NoticeCatcher notices;
        QTimer::singleShot(50, [&] {
            auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(fd);
            fd->setDirectory(tooLong);
            static_cast<QDialog*>(fd)->accept();
        });
        dialog.findChild<QPushButton*>("btnBrowseSnap")->click();
        QCOMPARE(notices.m_texts, QStringList{"path_too_long"});
        QCOMPARE(field->text(), QDir::toNativeSeparators(chosen));
        BoxButton(&dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(config->m_capPicFolder, QDir::toNativeSeparators(chosen));
    }
};

QTEST_MAIN(TstAddUrlSetting)
#include "tst_addurl_setting.moc"
