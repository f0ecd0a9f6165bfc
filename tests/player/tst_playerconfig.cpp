#include "CLxXmlNode.h"
#include "PlayControler.h"
#include "PlayListMerge.h"
#include "PlayerConfig.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TstPlayerConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_oldCwd;

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void defaults()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        QCOMPARE(CPlayerConfig::GetInstance(), c);
        QCOMPARE(c->m_capPicFormat, 3);
        QCOMPARE(c->m_currentListName, QString("Playlist"));
        QVERIFY(c->m_capPicFolder.endsWith(QDir::toNativeSeparators("/Screenshot/")));
        QVERIFY(c->m_cutRecordFolder.startsWith(c->m_configDir));
        QCOMPARE(c->m_configIniPath, QDir::toNativeSeparators("data/config/config.ini"));
    }

    void elideText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reserve");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut") << "0123456789" << 2 << "012345...";
        QTest::newRow("negative reserve keeps more") << "0123456789" << -5 << "0123456789";
        QTest::newRow("fits") << "01234567" << 2 << "01234567";
        QTest::newRow("reserve past max") << "0123456789" << 9 << "0123456789";
    }
    void elideText()
    {
        QFETCH(QString, text);
        QFETCH(int, reserve);
        CPlayerConfig::ElideText(text, 16, 2, reserve);
        QTEST(text, "expected");
    }

    void parseColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("partial") << "255,0" << QColor(255, 0, 0);
        QTest::newRow("full") << "1,2,3" << QColor(1, 2, 3);
        QTest::newRow("empty") << "" << QColor(0, 0, 0);
        QTest::newRow("out of range") << "300,0,0" << QColor();
    }
    void parseColor()
    {
        QFETCH(QString, text);
        QTEST(CPlayerConfig::ParseColor(text), "expected");
    }

    void localText()
    {
        char buf[256];
        QCOMPARE(CPlayerConfig::ToLocal8Bit(QString(300, 'a'), buf, 256), 0);
        QCOMPARE(strlen(buf), size_t(255));
        QCOMPARE(CPlayerConfig::ToLocal8Bit("x", nullptr, 256), -1);
        QString out = "keep";
        QCOMPARE(CPlayerConfig::FromLocal8Bit(nullptr, out), -1);
        QCOMPARE(out, QString("keep"));
        QCOMPARE(CPlayerConfig::FromLocal8Bit("abc", out), 0);
        QCOMPARE(out, QString("abc"));
    }

    void formatTimeRange()
    {
        const CLxString t =
            CPlayerConfig::FormatTimeRange(CLxTime(2021, 4, 6, 8, 5, 9), CLxTime(2021, 4, 6, 9, 10, 11));
        QCOMPARE(QString(t.GetBuffer()), QString("2021/04/06  08:05:09_09:10:11"));
    }

    // A missing path shows its nearest existing folder, never a command built from the path.
    void explorerFolder()
    {
        QDir().mkpath(m_dir.filePath("a"));
        Write(m_dir.filePath("a/f.avi"), "x");
        QCOMPARE(CPlayerConfig::ExplorerFolder(m_dir.filePath("a/f.avi")), m_dir.filePath("a"));
        QCOMPARE(CPlayerConfig::ExplorerFolder(m_dir.filePath("a/b/c/missing.avi")), m_dir.filePath("a"));
        QCOMPARE(CPlayerConfig::ExplorerFolder(m_dir.filePath("a")), m_dir.filePath("a"));
    }

    // The rewrite keeps QSettings escapes, turns other backslashes into "/", and the first read sees UTF-8.
    void loadIni()
    {
        Write("data/config/config.ini",
              QString("[App]\nApp=Player \\\"x\\\"\nName=N\\\\ame\nVersion=C:\\dir\n[Language]\nDefault=Fran\u00e7ais\n"
                      "English=English\nFrench=Fran\u00e7ais\nCzech=\u010ce\u0161tina\n")
                  .toUtf8());
        Write("data/skin/custom.ini", "[PlayWindow]\nview_back_color=255\nview_border_color=0x00FF00\n"
                                      "[PlayList]\ndefault_color=\"255,0\"\nselect_color=1,2,3\n");
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        c->Load();
        QCOMPARE(c->m_appTitle, QString("Player \"x\""));
        QCOMPARE(c->m_appName, QString("N\\ame"));
        QCOMPARE(c->m_appVersion, QString("C:/dir"));
        QCOMPARE(c->m_language, QString("Fran\u00e7ais"));
        QCOMPARE(c->m_languageNames.size(), 14);
        QCOMPARE(c->m_languageNames.at(9), QString());
        QCOMPARE(c->m_languageNames.at(13), QString("\u010ce\u0161tina"));
        QCOMPARE(c->m_viewBackColor, 255);
        QCOMPARE(c->m_viewBorderColor, 0);
        QCOMPARE(c->m_playListColors.size(), 6);
        QCOMPARE(c->m_playListColors.at(0), QColor(255, 0, 0));
        QCOMPARE(c->m_playListColors.at(1), QColor(0, 0, 0));
        QCOMPARE(c->m_appFont, QString("Microsoft Yahei"));
        QVERIFY(Read("data/config/config.ini").startsWith("\xEF\xBB\xBF"));
        QVERIFY(Read("data/config/config.ini").contains("C:/dir"));
        QVERIFY(!QDir("data/config").exists("temp.temp"));
        // a second start reads the same values from the rewritten file
        c->Load();
        QCOMPARE(c->m_appName, QString("N\\ame"));
        QCOMPARE(c->m_language, QString("Fran\u00e7ais"));
    }

    void installLanguage()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        QVERIFY(!c->InstallLanguage("no such language"));
        QVERIFY(!c->InstallLanguage("\u010ce\u0161tina")); // row found, no .qm file
    }

    void listNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "Playlist" << true;
        QTest::newRow("blanks and amp") << "my <list> & more" << true;
        QTest::newRow("separator") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("settings file") << "PlayerConfig" << false;
        QTest::newRow("empty") << "" << false;
    }
    void listNames()
    {
        QFETCH(QString, name);
        QTEST(CPlayerConfig::IsPlainListName(name), "plain");
        QCOMPARE(CPlayerConfig::GetInstance()->PlayListFilePath(name).isEmpty(), !CPlayerConfig::IsPlainListName(name));
    }

    // Hostile texts round-trip through the settings and play-list files.
    void saveAndLoadRoundTrip()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        CPlayControler* pc = CPlayControler::GetInstance();
        const QString list = "my <list> & more";
        QCOMPARE(pc->AddList(list.toLocal8Bit().constData()), 0);
        auto* f = new CLxFile();
        const QByteArray url = "filer://local/type=rec&format=avi&filename=" +
                               QDir::toNativeSeparators(m_dir.filePath("x&<y>.avi")).toLocal8Bit();
        f->SetUrl(url.constData());
        f->length = 16;
        f->width = 40000;
        f->timeS = CLxTime(2024, 1, 2, 3, 4, 5);
        f->timeE = CLxTime(2024, 1, 2, 3, 5, 5);
        QCOMPARE(pc->FindList(list.toLocal8Bit().constData())->Append(f), 0);
        c->m_urlRecords = QStringList{"rtsp://u:p@127.0.0.1:1/x?a=1&b=<2>"};
        c->m_capPicFolder = m_dir.filePath("caps & <pics>");
        c->m_currentListName = list;
        c->m_stick = 2;
        QVERIFY(c->Save());
        const QString settings = c->SettingsFilePath();
        QVERIFY(QFile::permissions(settings) & QFileDevice::ReadOwner);
        QVERIFY(!(QFile::permissions(settings) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
        const QByteArray text = Read(settings);
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Config>\r\n\t<Setting>"));
        QVERIFY(text.contains(
            "\r\n\t\t<ItemCount>1</ItemCount>\r\n\t\t\t<Url>rtsp://u:p@127.0.0.1:1/x?a=1&amp;b=&lt;2&gt;</Url>"));
        QVERIFY(text.endsWith("</Config>"));

        c->m_urlRecords.clear();
        c->m_capPicFolder.clear();
        c->m_stick = 0;
        c->m_currentList.RemoveAll();
        QCOMPARE(c->Load(), 1);
        QCOMPARE(c->m_urlRecords, QStringList{"rtsp://u:p@127.0.0.1:1/x?a=1&b=<2>"});
        QCOMPARE(c->m_capPicFolder, m_dir.filePath("caps & <pics>"));
        QCOMPARE(c->m_stick, 2);
        QCOMPARE(c->m_currentListName, list);
        QCOMPARE(c->m_currentList.GetCount(), 1u);
        const CLxFile* back = c->m_currentList.First();
        QCOMPARE(QByteArray(back->url.GetBuffer()), url);
        QCOMPARE(back->kind, kLxFileLocal);
        QCOMPARE(back->width, uint16_t(40000));
        QCOMPARE(back->length, 16ull);
        QVERIFY(back->timeS == CLxTime(2024, 1, 2, 3, 4, 5));
        QVERIFY(pc->ClearList(list.toLocal8Bit().constData()) == 0);
    }

    // Regression: a second load of the settings appended the address history to the one in memory.
    void secondLoadKeepsOneHistory()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        c->m_urlRecords = QStringList{"rtsp://127.0.0.1/a", "rtsp://127.0.0.1/b"};
        QVERIFY(c->Save());
        QCOMPARE(c->Load(), 1);
        QCOMPARE(c->Load(), 1);
        QCOMPARE(c->m_urlRecords, (QStringList{"rtsp://127.0.0.1/a", "rtsp://127.0.0.1/b"}));
        c->m_urlRecords.clear();
        QVERIFY(c->Save());
    }

    // A save killed half-way left its temporary file: the next start removes it and keeps the real files. A save
    // under way (a fresh temporary file) and every file of the user's, whatever its name, are left alone.
    void startRemovesOnlyItsOwnLeftovers()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const QString dir = QDir::fromNativeSeparators(c->XmlDir());
        const QString list = dir + QStringLiteral("/Cameras.xml");
        const QByteArray listText = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<PlayList></PlayList>";
        Write(list, listText);
        const QString mark = QLatin1String(CPlayerConfig::kSaveMark);
        const QStringList planted{dir + "/Cameras.xml.aB3xYz" + mark, dir + "/PlayerConfig.xml.Q1w2E3" + mark};
        const QStringList kept{dir + "/Cameras.xml.fresh1" + mark,
                               dir + "/Playlist.xml.backup",
                               dir + "/notes.xml.bak123",
                               dir + "/Cameras.xml.aB3xYz",
                               dir + "/notes.txt.aB3xYz",
                               dir + "/Cameras.xml.toolong1" + mark,
                               dir + "/x" + mark};
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        for (const QString& path : planted + kept) {
            Write(path, path.toUtf8());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (!path.contains(QLatin1String("fresh1")))
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        c->Load();
        for (const QString& path : planted)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString& path : kept)
            QCOMPARE(Read(path), path.toUtf8());
        QCOMPARE(Read(list), listText);
        for (const QString& path : kept)
            QFile::remove(path);
        QFile::remove(list);
    }

    // A save leaves the file it wrote and nothing else; its temporary file carries the player's mark.
    void saveLeavesOnlyItsFile()
    {
        const QString dir = m_dir.filePath("saves");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(CPlayerConfig::WriteFileAtomically(dir + "/a.xml", "first", true));
        QVERIFY(CPlayerConfig::WriteFileAtomically(dir + "/a.xml", "second"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xml"});
        QCOMPARE(Read(dir + "/a.xml"), QByteArray("second"));
        // a file that was owner-only stays so when replaced
        QCOMPARE(QFile::permissions(dir + "/a.xml") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // Files in the older writer's own format (a bare "&", "(null)" folders) still load.
    void readsTolerantly()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        Write(c->SettingsFilePath(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Config>\r\n\t<Setting>\r\n\t\t<Common>"
              "<Language></Language><Language>Greek</Language><CapPicFormat>abc</CapPicFormat>"
              "<CapPicFormat>35x</CapPicFormat><CutRecordFolder>/tmp/a & b</CutRecordFolder>"
              "<CapPicFolder>(null)</CapPicFolder></Common></Setting><Play><PlayFileLists>"
              "<CurrentListName>Old</CurrentListName></PlayFileLists></Play></Config>");
        Write(c->PlayListFilePath("Old"),
              "<PlayList><PlayFiles><FileItem><Uri>filer://local/type=rec&amp;format=avi&amp;filename=/x/a.avi</Uri>"
              "<TimeS>x</TimeS><TimeE>x</TimeE><Length>0x10</Length><Width>1</Width><Height>2</Height><Codev>3</Codev>"
              "<Codea>4</Codea><FrameRate>25</FrameRate></FileItem>"
              "<FileItem><Uri>filer://local/type=rec&amp;format=avi&amp;filename=/x/b.avi</Uri></FileItem>"
              "</PlayFiles></PlayList>");
        c->m_currentList.RemoveAll();
        QCOMPARE(c->Load(), 0); // no UrlRecords section
        QCOMPARE(c->m_language, QString("Greek"));
        QCOMPARE(c->m_capPicFormat, 35);
        QCOMPARE(c->m_cutRecordFolder, QString("/tmp/a & b"));
        QVERIFY(c->m_capPicFolder.endsWith(QDir::toNativeSeparators("/Screenshot/")));
        QCOMPARE(c->m_currentList.GetCount(), 1u);
        QCOMPARE(c->m_currentList.First()->length, 16ull);
        c->m_currentList.RemoveAll();
    }

    // A list name from the settings file that is no plain file name never reaches a path.
    void refusesListNameThatIsAPath()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        c->m_currentListName = "Playlist";
        QVERIFY(c->ReadSettingsText("<Config><Setting/><Play><PlayFileLists><CurrentListName>../../x</CurrentListName>"
                                    "</PlayFileLists></Play><UrlRecords/></Config>") == 1);
        QCOMPARE(c->m_currentListName, QString("Playlist"));
    }

    void mergesThreeWays_data()
    {
        // One letter an entry: the file as read at the start, this player's list, the file now.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("theirsWhole");
        QTest::addColumn<QString>("merged");
        QTest::newRow("the other deleted one that this one keeps") << "ab"
                                                                   << "ab"
                                                                   << "a" << true << "a";
        QTest::newRow("each added and deleted its own") << "abc"
                                                        << "acd"
                                                        << "abe" << true << "aed";
        QTest::newRow("the file unchanged") << "abc"
                                            << "ac"
                                            << "abc" << true << "ac";
        QTest::newRow("both added the same") << "a"
                                             << "ab"
                                             << "ab" << true << "ab";
        QTest::newRow("this one cleared, the other added") << "ab"
                                                           << ""
                                                           << "abc" << true << "c";
        QTest::newRow("a new file: the two lists joined") << ""
                                                          << "ab"
                                                          << "cb" << true << "cab";
        QTest::newRow("a file not read whole deletes nothing") << "ab"
                                                               << "ab"
                                                               << "a" << false << "ab";
        QTest::newRow("no file: this one's list") << "ab"
                                                  << "abc"
                                                  << "" << false << "abc";
    }
    // Two players saving one list: what each added stays, what either deleted stays deleted, in order.
    void mergesThreeWays()
    {
        QFETCH(QString, base);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(bool, theirsWhole);
        QFETCH(QString, merged);
        auto entries = [](const QString& letters) {
            QList<QByteArray> list;
            for (const QChar c : letters)
                list << "filer://local/type=rec&format=mp4&filename=" + QByteArray(1, c.toLatin1()) + ".mp4";
            return list;
        };
        const QList<QByteArray> b = entries(base);
        QCOMPARE(MergedListOrder(QSet<QByteArray>(b.begin(), b.end()), entries(mine), entries(theirs), theirsWhole),
                 entries(merged));
    }

    // Regression: the snapshot and clip folders chosen in one player were lost when a second one closed last.
    // Two players save one settings file: what each changed stays; a field both changed has the last save's value;
    // the URL history merges as a list.
    void settingsMergeFieldByField()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        c->m_urlRecords = QStringList{"rtsp://127.0.0.1/a", "rtsp://127.0.0.1/b"};
        c->m_capPicFolder = m_dir.filePath("caps");
        c->m_cutRecordFolder = m_dir.filePath("clips");
        c->m_stick = 0;
        QVERIFY(c->Save());
        c->m_urlRecords.clear();
        QCOMPARE(c->Load(), 1);

        // the other player, started from the same file, changes the snapshot folder, the stick and the history
        c->m_capPicFolder = m_dir.filePath("their caps");
        c->m_stick = 1;
        c->m_urlRecords = QStringList{"rtsp://127.0.0.1/a", "rtsp://127.0.0.1/b", "rtsp://127.0.0.1/theirs"};
        QVERIFY(CPlayerConfig::WriteFileAtomically(c->SettingsFilePath(), c->SettingsText({}), true));
        // this one, from what it read, changes the clip folder and the stick, and deletes an address
        c->m_capPicFolder = m_dir.filePath("caps");
        c->m_cutRecordFolder = m_dir.filePath("my clips");
        c->m_stick = 2;
        c->m_urlRecords = QStringList{"rtsp://127.0.0.1/b"};
        QVERIFY(c->Save());

        c->m_urlRecords.clear();
        c->m_capPicFolder.clear();
        c->m_cutRecordFolder.clear();
        QCOMPARE(c->Load(), 1);
        QCOMPARE(c->m_capPicFolder, m_dir.filePath("their caps"));
        QCOMPARE(c->m_cutRecordFolder, m_dir.filePath("my clips"));
        QCOMPARE(c->m_stick, 2);
        QCOMPARE(c->m_urlRecords, (QStringList{"rtsp://127.0.0.1/b", "rtsp://127.0.0.1/theirs"}));
        c->m_urlRecords.clear();
        c->m_stick = 0;
    }

    void mergedFields_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::newRow("nobody changed it") << "a"
                                           << "a"
                                           << "a"
                                           << "a";
        QTest::newRow("this one changed it") << "a"
                                             << "b"
                                             << "a"
                                             << "b";
        QTest::newRow("the other changed it") << "a"
                                              << "a"
                                              << "c"
                                              << "c";
        QTest::newRow("both changed it: this save's") << "a"
                                                      << "b"
                                                      << "c"
                                                      << "b";
        QTest::newRow("the file lacks it") << "a"
                                           << "a" << QString() << "a";
    }
    void mergedFields()
    {
        QFETCH(QString, base);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        QHash<QString, QString> their;
        if (!theirs.isNull())
            their.insert("Field", theirs);
        QCOMPARE(MergedFields({{"Field", base}}, {{"Field", mine}}, their).value("Field"), merged);
    }

    // A write that cannot complete reports failure and leaves what is there.
    void failedWriteKeepsTarget()
    {
        QDir().mkpath(m_dir.filePath("target.xml"));
        QVERIFY(!CPlayerConfig::WriteFileAtomically(m_dir.filePath("target.xml"), "x"));
        QVERIFY(QFileInfo(m_dir.filePath("target.xml")).isDir());
        QVERIFY(!CPlayerConfig::WriteFileAtomically(m_dir.filePath("nofolder/x.xml"), "x"));
    }
};

QTEST_MAIN(TstPlayerConfig)
#include "tst_playerconfig.moc"
