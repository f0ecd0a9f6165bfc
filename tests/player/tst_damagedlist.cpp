/*
 * Drives the player's start and close against damaged, cut, oddly encoded or partly opened
 * playlist and settings files, and checks what survives. Helpers write the files byte for byte.
 * StartAndClose then loads the configuration singleton, shows MainWindow, waits for a notice
 * gathered through m_noticeCloser, counts the playlist rows and clicks the close button, at which
 * point the player writes its files back. CPlayerConfig is one instance shared by all cases, so
 * init empties the XML folder and ForgetSettings resets the fields a case asserts on. Expected
 * notice texts come from the same English translator the window uses.
 */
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
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

// A list or settings file the player cannot read whole, met at a start: what can be read is shown, the original
// bytes are kept aside under a name that says so, the operator is told, and the close never writes over them.
class TstDamagedList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Started in initTestCase and stopped in cleanupTestCase; the cases read what it gathered
    // through m_notices.
    NoticeReader m_noticeCloser{0};
    // A reference into m_noticeCloser's own list, so clearing or counting m_notices acts on the
    // list the window's notices end up in.
    QStringList& m_notices = m_noticeCloser.notices;
    QTranslator m_english;

    // Forward slashes keep the paths that the tests build by appending "/" in the same form as
    // those QDir returns.
    QString XmlDir() const { return QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir()); }

    // One entry as the player writes it, naming a file that exists.
    QByteArray Entry(int n, const QByteArray& width = "640", const QByteArray& uriTail = QByteArray())
    {
        // Opening for writing creates the clip as an empty file in the temporary folder, and the
        // QFile closes it when it leaves scope.
        const QString file = m_dir.filePath(QStringLiteral("clip%1.mp4").arg(n));
        QFile touch(file);
        touch.open(QIODevice::WriteOnly);
        // The query's "&" is written as "&amp;" as XML requires, and uriTail lands right after the
        // file name inside the Uri, which is how the NUL and "é" cases get into it.
        return "\r\n\t\t<FileItem>\r\n\t\t\t<Uri>filer://local/type=rec&amp;format=mp4&amp;filename=" + file.toUtf8() +
               uriTail +
               "</Uri>\r\n\t\t\t<TimeS>2024-01-02T03:04:05</TimeS>\r\n\t\t\t<TimeE>2024-01-02T03:05:05</TimeE>"
               "\r\n\t\t\t<Length>1024</Length>\r\n\t\t\t<Width>" +
               width +
               "</Width>\r\n\t\t\t<Height>360</Height>\r\n\t\t\t<Codev>1</Codev>\r\n\t\t\t<Codea>0</Codea>"
               "\r\n\t\t\t<FrameRate>25</FrameRate>\r\n\t\t</FileItem>";
    }
    // count goes into FileNum apart from the entries, so a list can claim more files than it
    // holds, as the cut cases do.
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
        // QVERIFY inside a helper returns from the helper only, but the failure is still recorded
        // against the running case.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A missing file and an empty file both read as empty bytes, so a comparison with
        // QByteArray() cannot tell them apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The one file kept aside for name, or "" when there is none or more than one.
    QString KeptAside(const QString& name) const
    {
        // The pattern matches the name followed by ".damaged-" and any suffix; requiring exactly
        // one makes a second kept copy as much a failure as none.
        const QStringList kept = QDir(XmlDir()).entryList({name + ".damaged-*"}, QDir::Files);
        return kept.size() == 1 ? XmlDir() + "/" + kept[0] : QString();
    }

    // Starts the player's window on what the folder holds, then leaves it with its close button; the rows it showed.
    void StartAndClose(int* rows, bool told = true, const std::function<void()>& afterLoad = {})
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        // The list and its name are reset before Load so that entries from a previous case cannot
        // be counted as rows.
        config->m_currentList.RemoveAll();
        config->m_currentListName = QStringLiteral("Playlist");
        config->Load();
        // afterLoad runs after the files are read but before the window exists, so whatever it
        // changes is in place when the window starts.
        if (afterLoad)
            afterLoad();
        // Cleared after loading and before the window is made, so only notices from this start are
        // counted.
        m_notices.clear();
        auto* window = new MainWindow();
        window->show();
        if (told)
            QTRY_VERIFY_WITH_TIMEOUT(!m_notices.isEmpty(), 20000);
        else
            QVERIFY(QTest::qWaitForWindowExposed(window));
        *rows = window->findChild<PlayListWidget*>("m_playfileList")->count();
        QTest::mouseClick(window->findChild<QAbstractButton*>("btnClose"), Qt::LeftButton);
        // Visibility is sampled before the delete, and the check is left until the end so the
        // window is deleted and ClearList runs even when closing failed.
        const bool closed = !window->isVisible();
        delete window;
        CPlayControler::GetInstance()->ClearList(config->m_currentListName.toLocal8Bit().constData());
        QVERIFY(closed);
    }
    // A settings file as the player writes it, naming lists (the current one last) and two URLs.
    static QByteArray Settings(const QStringList& lists, const QString& current)
    {
        // Italiano, CapPicFormat 1 and Stick 2 differ from what ForgetSettings sets (English, 3,
        // 0), so a test can tell a value read from the file from a default.
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Config>\r\n\t<Setting>\r\n\t\t<Common>"
                         "\r\n\t\t\t<Language>Italiano</Language>\r\n\t\t\t<CapPicFormat>1</CapPicFormat>"
                         "\r\n\t\t\t<Stick>2</Stick>\r\n\t\t</Common>\r\n\t</Setting>\r\n\t<Play>"
                         "\r\n\t\t<PlayFileLists>\r\n\t\t\t<ListNum>" +
                         QByteArray::number(lists.size()) + "</ListNum>";
        for (const QString& l : lists)
            out += "\r\n\t\t\t<ListItem>" + l.toUtf8() + "</ListItem>";
        // The URL history comes last: cutting 40 bytes removes the closing tags (9 + 2 + 13 + 3 +
        // 6 = 33 bytes) and the final 7 characters "/second", leaving only the first Url whole.
        out += "\r\n\t\t\t<CurrentListName>" + current.toUtf8() +
               "</CurrentListName>\r\n\t\t</PlayFileLists>\r\n\t</Play>\r\n\t<UrlRecords>"
               "\r\n\t\t<ItemCount>2</ItemCount>\r\n\t\t\t<Url>rtsp://127.0.0.1:554/a</Url>"
               "\r\n\t\t\t<Url>rtsp://127.0.0.1:554/second</Url>\r\n\t</UrlRecords>\r\n</Config>";
        return out;
    }
    // Settings back to what a start without a file has, so that each case sees only what it reads.
    static void ForgetSettings()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        config->m_language = QStringLiteral("English");
        config->m_capPicFormat = 3;
        config->m_stick = 0;
        config->m_urlRecords.clear();
        config->m_playListNames.clear();
        config->m_currentList.RemoveAll();
        // Without this reset, the values one case read into the shared instance would still be
        // there for the next case's assertions.
        config->m_currentListName = QStringLiteral("Playlist");
    }

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test-only locations, so the user's own settings and
        // lists are left alone.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The English catalogue makes the translate calls below produce the same text the window
        // shows; NELTA_PLAYER_DATA is a path supplied by the build.
        QVERIFY(m_english.load(NELTA_PLAYER_DATA "/language/English.qm"));
        QCoreApplication::installTranslator(&m_english);
        m_noticeCloser.start();
    }
    // Each case starts with an empty list folder, so lists and kept copies from earlier cases
    // cannot be counted.
    void init() { QDir(XmlDir()).removeRecursively(); }
    void cleanupTestCase() { m_noticeCloser.stop(); }

    void hostileListIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("readable");
        QByteArray fifty;
        for (int i = 0; i < 50; ++i)
            fifty += Entry(i);
        // Dropping the last 700 bytes cuts the list off partway; the expected row count is however
        // many closing FileItem tags are left.
        const QByteArray cut = List(fifty, 50).chopped(700);
        QTest::newRow("cut short") << cut << cut.count("</FileItem>");
        QTest::newRow("NUL byte in a Uri")
            << List(Entry(1) + Entry(2, "640", QByteArray("x\0y", 3)) + Entry(3), 3) << 2;
        QByteArray deep;
        // 200000 opening and 200000 closing tags are nested inside the second entry, and only that
        // entry is expected to be lost.
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        for (int i = 0; i < 200000; ++i)
            deep += "</a>";
        QByteArray nested = Entry(2);
        nested.insert(nested.indexOf("<TimeS>"), deep);
        QTest::newRow("deep nesting") << List(Entry(1) + nested + Entry(3), 3) << 2;
        QByteArray longLength = Entry(3);
        longLength.replace("<Length>1024</Length>", "<Length>99999999999999999999999</Length>");
        // A width of 70000 in the second entry and a 23-digit Length, too large for any 64-bit
        // integer, in the third leave only the first entry readable.
        QTest::newRow("out-of-range numbers") << List(Entry(1) + Entry(2, "70000") + longLength, 3) << 1;
        // A file with nothing readable still counts as damaged and is kept aside, with 0 rows
        // shown.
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
        // On failure the message lists the folder's files, so a missing or doubled kept copy can
        // be seen.
        QVERIFY2(!kept.isEmpty(), qPrintable(QDir(XmlDir()).entryList().join(' ')));
        QCOMPARE(Read(kept), bytes);
        QCOMPARE(m_notices.size(), 1);
        // U+2068 (first strong isolate) wraps the list name and U+2066 (left-to-right isolate)
        // wraps the path, each closed by U+2069, so a right-to-left name or path cannot reorder
        // the sentence.
        const QString told =
            QCoreApplication::translate("MainWindow", "play_list_damaged")
                .arg(QChar(0x2068) + QStringLiteral("Playlist") + QChar(0x2069), QString::number(readable),
                     QChar(0x2066) + QDir::toNativeSeparators(kept) + QChar(0x2069));
        QVERIFY2(m_notices[0].contains(told), qPrintable(m_notices[0]));
        // What was read is saved whole at the close, and reads back without a notice.
        QCOMPARE(Read(list).count("<FileItem>"), readable);
        // Loading again from the file written at the close must give the same count and report no
        // damaged file, and must leave the kept copy as it was.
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
        // The list, read under the name StartAndClose sets, is not kept aside and still holds both
        // entries after the close.
        QVERIFY(KeptAside("Playlist.xml").isEmpty());
        QCOMPARE(Read(XmlDir() + "/Playlist.xml").count("<FileItem>"), 2);
        // The close replaces the unreadable settings with a complete file that begins with an XML
        // declaration.
        QVERIFY(Read(settings).startsWith("<?xml"));
    }

    // Regression: the empty file a player killed while claiming a snapshot's name left was only logged. The next
    // start keeps it and names it in a notice, with what to do.
    void keptEmptyFileIsToldAtTheNextStart()
    {
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString folder = m_dir.filePath(QStringLiteral("snapshots"));
        // The finished bytes still sit under the .part name, an empty c.jpg holds the target name,
        // and the record's explicit 33-byte length keeps its embedded NULs.
        Write(folder + "/c.jpg.part", "finished");
        Write(folder + "/c.jpg", QByteArray());
        Write(folder + "/c.jpg.part.placing", QByteArray("nelta-place 1\0c.jpg\0c.jpg\0claim\0\0", 33));
        const QString snapshots = config->m_capPicFolder;
        int rows = -1;
        // The hook points the snapshot folder at the temporary one and runs the recovery after
        // Load, before the window is made.
        StartAndClose(&rows, true, [config, folder] {
            config->m_capPicFolder = QDir::toNativeSeparators(folder);
            config->RecoverPlacings();
        });
        // Restored before any check, so a failing check does not leave the configuration pointing
        // at the temporary folder.
        config->m_capPicFolder = snapshots;
        QCOMPARE(m_notices.size(), 1);
        const QString told = QCoreApplication::translate("MainWindow", "K7106_KeptEmptyFile")
                                 .arg(QChar(0x2066) + QDir::toNativeSeparators(folder + "/c.jpg") + QChar(0x2069));
        QVERIFY2(m_notices[0].contains(told), qPrintable(m_notices[0]));
        QCOMPARE(Read(folder + "/c.jpg"), QByteArray());
        // The empty c.jpg is left as it was, while the finished bytes end up in "c (2).jpg".
        QCOMPARE(Read(folder + "/c (2).jpg"), QByteArray("finished"));
        QVERIFY(config->m_keptFiles.isEmpty());
    }

    void cutSettingsKeepWhatReads_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("lists");
        QTest::newRow("40 bytes short") << 40 << QStringList{"rtsp://127.0.0.1:554/a"} << 3;
        // Cutting 245 bytes leaves two of the three list names whole and no URL at all.
        QTest::newRow("cut in the list names") << 245 << QStringList() << 2;
    }
    // Settings cut short: each setting that can be read is kept (the language, the URL history, the lists), the
    // original is moved aside whole, and the close writes what was read, not the defaults.
    void cutSettingsKeepWhatReads()
    {
        QFETCH(int, cut);
        QFETCH(QStringList, urls);
        QFETCH(int, lists);
        ForgetSettings();
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString settings = QDir::fromNativeSeparators(config->SettingsFilePath());
        const QByteArray whole = Settings({"Playlist", "Nacht", "Tag"}, "Playlist");
        const QByteArray bytes = whole.chopped(cut);
        // Guards the data: if Settings ever changes length, the cut would land elsewhere, and this
        // fails before the real checks.
        QCOMPARE(bytes.count("</ListItem>"), lists);
        Write(settings, bytes);
        int rows = -1;
        StartAndClose(&rows);
        // These three values sit near the start of the file, before either cut, and each differs
        // from what ForgetSettings set.
        QCOMPARE(config->m_language, QStringLiteral("Italiano"));
        QCOMPARE(config->m_capPicFormat, 1);
        QCOMPARE(config->m_stick, 2);
        QCOMPARE(config->m_urlRecords, urls);
        QCOMPARE(config->m_playListNames.size(), lists);
        const QString kept = KeptAside("PlayerConfig.xml");
        QVERIFY(!kept.isEmpty());
        QCOMPARE(Read(kept), bytes);
        QCOMPARE(m_notices.size(), 1);
        // The settings written at the close must carry the values that were read, not the
        // defaults.
        const QByteArray saved = Read(settings);
        QVERIFY(saved.contains("<Language>Italiano</Language>"));
        QVERIFY(saved.contains("<Stick>2</Stick>"));
        QCOMPARE(saved.count("<Url>"), urls.size());
        QCOMPARE(saved.count("<ListItem>"), lists);
    }

    void listInAnyEncoding_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("declared");
        // Each row gives the codec that encodes the text, the byte-order mark put in front of it,
        // and the name written into the XML declaration.
        QTest::newRow("UTF-8 with its mark") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF") << "UTF-8";
        QTest::newRow("UTF-16LE with its mark") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << "UTF-16";
        QTest::newRow("UTF-16BE with its mark") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF") << "UTF-16";
        QTest::newRow("UTF-16LE without a mark") << QByteArray("UTF-16LE") << QByteArray() << "UTF-16";
        QTest::newRow("UTF-32LE with its mark")
            << QByteArray("UTF-32LE") << QByteArray("\xFF\xFE\x00\x00", 4) << "UTF-32";
        QTest::newRow("ISO-8859-1 by its declaration") << QByteArray("ISO-8859-1") << QByteArray() << "ISO-8859-1";
        // The declaration disagrees with the actual bytes and there is no mark, yet the list must
        // still read whole.
        QTest::newRow("UTF-8 that says it is UTF-16") << QByteArray("UTF-8") << QByteArray() << "UTF-16";
        QTest::newRow("windows-1252 by its declaration")
            << QByteArray("windows-1252") << QByteArray() << "windows-1252";
    }
    // A list saved by another program in another encoding XML allows reads whole, "é" and all.
    void listInAnyEncoding()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, mark);
        QFETCH(QString, declared);
        ForgetSettings();
        // The second entry's Uri ends in "-" and "é" given as its UTF-8 bytes, so any wrong
        // decoding shows up in the final comparison.
        QString text = QString::fromUtf8(List(Entry(1) + Entry(2, "640", "-\xC3\xA9"), 2));
        text.replace("encoding=\"UTF-8\"", QStringLiteral("encoding=\"%1\"").arg(declared));
        QTextCodec* c = QTextCodec::codecForName(codec);
        QVERIFY(c);
        // IgnoreHeader stops the encoder from adding its own mark, so only the row's mark is
        // written and unmarked rows get none.
        std::unique_ptr<QTextEncoder> encoder(c->makeEncoder(QTextCodec::IgnoreHeader));
        Write(XmlDir() + "/Playlist.xml", mark + encoder->fromUnicode(text));
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        // Load is called directly, since no window is needed to check what was read.
        config->Load();
        QCOMPARE(int(config->m_currentList.GetCount()), 2);
        QVERIFY(config->m_damagedFiles.isEmpty());
        const CLxFile* second = config->m_currentList.Next(config->m_currentList.First());
        // The stored url bytes are decoded with the local 8-bit codec before the suffix is
        // compared.
        QVERIFY(QString::fromLocal8Bit(second->url.GetBuffer()).endsWith(QString::fromUtf8("clip2.mp4-\xC3\xA9")));
        config->m_currentList.RemoveAll();
    }

    // Settings written as UTF-16 with its mark read whole.
    void settingsInUtf16()
    {
        ForgetSettings();
        QString text = QString::fromUtf8(Settings({"Playlist"}, "Playlist"));
        text.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
        // The encoder writes plain UTF-16LE, and the FF FE mark is put in front by hand.
        std::unique_ptr<QTextEncoder> encoder(
            QTextCodec::codecForName("UTF-16LE")->makeEncoder(QTextCodec::IgnoreHeader));
        Write(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->SettingsFilePath()),
              "\xFF\xFE" + encoder->fromUnicode(text));
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        QCOMPARE(config->Load(), 1);
        QCOMPARE(config->m_language, QStringLiteral("Italiano"));
        QCOMPARE(config->m_urlRecords.size(), 2);
        QVERIFY(config->m_damagedFiles.isEmpty());
    }

    // Settings naming three lists, one opened: after the close all three are named still, and the files of the two
    // that were not opened are as they were, byte for byte.
    void saveKeepsListsItDidNotOpen()
    {
        ForgetSettings();
        CPlayerConfig* config = CPlayerConfig::GetInstance();
        const QString settings = QDir::fromNativeSeparators(config->SettingsFilePath());
        Write(settings, Settings({"Morgen", "Nacht", "Tag"}, "Nacht"));
        const QByteArray morgen = List(Entry(1) + Entry(2), 2), tag = List(Entry(3), 1);
        Write(XmlDir() + "/Morgen.xml", morgen);
        Write(XmlDir() + "/Tag.xml", tag);
        Write(XmlDir() + "/Nacht.xml", List(Entry(4), 1));
        // Taken before the start, so a rewrite of Morgen, even with identical bytes, would show up
        // as a changed modification time.
        const QDateTime morgenTime = QFileInfo(XmlDir() + "/Morgen.xml").lastModified();
        int rows = -1;
        // Reading these files raises no notice, so the helper waits for the window to be exposed
        // instead.
        StartAndClose(&rows, false);
        QCOMPARE(rows, 1);
        const QByteArray saved = Read(settings);
        for (const char* name : {"Morgen", "Nacht", "Tag"})
            QCOMPARE(saved.count(QByteArray("<ListItem>") + name + "</ListItem>"), 1);
        // in the order the file gave them
        QVERIFY(saved.indexOf("<ListItem>Morgen") < saved.indexOf("<ListItem>Nacht"));
        QVERIFY(saved.indexOf("<ListItem>Nacht") < saved.indexOf("<ListItem>Tag"));
        QVERIFY(saved.contains("<CurrentListName>Nacht</CurrentListName>"));
        QCOMPARE(Read(XmlDir() + "/Morgen.xml"), morgen);
        QCOMPARE(Read(XmlDir() + "/Tag.xml"), tag);
        QCOMPARE(QFileInfo(XmlDir() + "/Morgen.xml").lastModified(), morgenTime);
        // Only the opened list is written back, still with its single entry.
        QCOMPARE(Read(XmlDir() + "/Nacht.xml").count("<FileItem>"), 1);
        ForgetSettings();
    }
};

// QTEST_MAIN creates a full application, which MainWindow and the simulated mouse click need.
QTEST_MAIN(TstDamagedList)
#include "tst_damagedlist.moc"
