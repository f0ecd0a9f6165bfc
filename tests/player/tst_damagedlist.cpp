#include "MainWindow.h"
#include "NoticeReader.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// A list or settings file the player cannot read whole, met at a start: what can be read is shown, the original
// bytes are kept aside under a name that says so, the operator is told, and the close never writes over them.
class TstDamagedList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    NoticeReader m_noticeCloser{0};
    QStringList& m_notices = m_noticeCloser.notices;
    QTranslator m_english;

    QString XmlDir() const { return QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir()); }

    // One entry as the player writes it, naming a file that exists.
    QByteArray Entry(int n, const QByteArray& width = "640", const QByteArray& uriTail = QByteArray())
    {
        const QString file = m_dir.filePath(QStringLiteral("clip%1.mp4").arg(n));
        QFile touch(file);
        touch.open(QIODevice::WriteOnly);
        return "\r\n\t\t<FileItem>\r\n\t\t\t<Uri>filer://local/type=rec&amp;format=mp4&amp;filename=" + file.toUtf8() +
               uriTail +
               "</Uri>\r\n\t\t\t<TimeS>2024-01-02T03:04:05</TimeS>\r\n\t\t\t<TimeE>2024-01-02T03:05:05</TimeE>"
               "\r\n\t\t\t<Length>1024</Length>\r\n\t\t\t<Width>" +
               width +
               "</Width>\r\n\t\t\t<Height>360</Height>\r\n\t\t\t<Codev>1</Codev>\r\n\t\t\t<Codea>0</Codea>"
               "\r\n\t\t\t<FrameRate>25</FrameRate>\r\n\t\t</FileItem>";
    }
    static QByteArray List(const QByteArray& entries, int count)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<PlayList>\r\n\t<ListName>Playlist</ListName>\r\n\t"
               "<FileNum>" +
               QByteArray::number(count) + "</FileNum>\r\n\t<PlayFiles>" + entries +
               "\r\n\t</PlayFiles>\r\n</PlayList>";
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The one file kept aside for name, or "" when there is none or more than one.
    QString KeptAside(const QString& name) const
    {
        const QStringList kept = QDir(XmlDir()).entryList({name + ".damaged-*"}, QDir::Files);
        return kept.size() == 1 ? XmlDir() + "/" + kept[0] : QString();
    }

    // Starts the player's window on what the folder holds, then leaves it with its close button; the rows it showed.
    void StartAndClose(int* rows)
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_currentList.RemoveAll();
        config->m_currentListName = QStringLiteral("Playlist");
        config->Load();
        m_notices.clear();
        auto* window = new MainWindow();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!m_notices.isEmpty(), 20000);
        *rows = window->findChild<PlayListWidget*>("m_playfileList")->count();
        QTest::mouseClick(window->findChild<QAbstractButton*>("btnClose"), Qt::LeftButton);
        const bool closed = !window->isVisible();
        delete window;
        CPlayControler::GetInstance()->ClearList("Playlist");
        QVERIFY(closed);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(m_english.load(NELTA_PLAYER_DATA "/language/English.qm"));
        QCoreApplication::installTranslator(&m_english);
        m_noticeCloser.start();
    }
    void init() { QDir(XmlDir()).removeRecursively(); }
    void cleanupTestCase() { m_noticeCloser.stop(); }

    void hostileListIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("readable");
        QByteArray fifty;
        for (int i = 0; i < 50; ++i)
            fifty += Entry(i);
        const QByteArray cut = List(fifty, 50).chopped(700);
        QTest::newRow("cut short") << cut << cut.count("</FileItem>");
        QTest::newRow("NUL byte in a Uri")
            << List(Entry(1) + Entry(2, "640", QByteArray("x\0y", 3)) + Entry(3), 3) << 2;
        QByteArray deep;
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        for (int i = 0; i < 200000; ++i)
            deep += "</a>";
        QByteArray nested = Entry(2);
        nested.insert(nested.indexOf("<TimeS>"), deep);
        QTest::newRow("deep nesting") << List(Entry(1) + nested + Entry(3), 3) << 2;
        QByteArray longLength = Entry(3);
        longLength.replace("<Length>1024</Length>", "<Length>99999999999999999999999</Length>");
        QTest::newRow("out-of-range numbers") << List(Entry(1) + Entry(2, "70000") + longLength, 3) << 1;
        QTest::newRow("empty file") << QByteArray() << 0;
        QTest::newRow("not XML") << QByteArray("PK\x03\x04 this is no play list") << 0;
    }
    void hostileListIsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, readable);
        const QString list = XmlDir() + "/Playlist.xml";
        Write(list, bytes);

        int rows = -1;
        StartAndClose(&rows);
        QCOMPARE(rows, readable);
        const QString kept = KeptAside("Playlist.xml");
        QVERIFY2(!kept.isEmpty(), qPrintable(QDir(XmlDir()).entryList().join(' ')));
        QCOMPARE(Read(kept), bytes);
        QCOMPARE(m_notices.size(), 1);
        const QString told =
            QCoreApplication::translate("MainWindow", "play_list_damaged")
                .arg(QChar(0x2068) + QStringLiteral("Playlist") + QChar(0x2069), QString::number(readable),
                     QChar(0x2066) + QDir::toNativeSeparators(kept) + QChar(0x2069));
        QVERIFY2(m_notices[0].contains(told), qPrintable(m_notices[0]));
        // What was read is saved whole at the close, and reads back without a notice.
        QCOMPARE(Read(list).count("<FileItem>"), readable);
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_currentList.RemoveAll();
        config->Load();
        QCOMPARE(int(config->m_currentList.GetCount()), readable);
        QVERIFY(config->m_damagedFiles.isEmpty());
        QCOMPARE(Read(kept), bytes);
        config->m_currentList.RemoveAll();
    }

    // A settings file that is not XML: kept aside, and the list it would have named is still read, never replaced by
    // an empty one at the close.
    void unreadableSettingsKeepTheList()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString settings = QDir::fromNativeSeparators(config->SettingsFilePath());
        const QByteArray garbage("<Config><Setting><Common><Language>Eng");
        Write(settings, garbage);
        const QByteArray list = List(Entry(1) + Entry(2), 2);
        Write(XmlDir() + "/Playlist.xml", list);

        int rows = -1;
        StartAndClose(&rows);
        QCOMPARE(rows, 2);
        const QString kept = KeptAside("PlayerConfig.xml");
        QVERIFY(!kept.isEmpty());
        QCOMPARE(Read(kept), garbage);
        QCOMPARE(m_notices.size(), 1);
        const QString told = QCoreApplication::translate("MainWindow", "settings_damaged")
                                 .arg(QChar(0x2066) + QDir::toNativeSeparators(kept) + QChar(0x2069));
        QVERIFY2(m_notices[0].contains(told), qPrintable(m_notices[0]));
        QVERIFY(KeptAside("Playlist.xml").isEmpty());
        QCOMPARE(Read(XmlDir() + "/Playlist.xml").count("<FileItem>"), 2);
        QVERIFY(Read(settings).startsWith("<?xml"));
    }
};

QTEST_MAIN(TstDamagedList)
#include "tst_damagedlist.moc"
