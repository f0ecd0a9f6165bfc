#include "CLxFileDescList.h"
#include "CLxPlayFileList.h"
#include "PlayControler.h"

#include <QDir>
#include <QtTest>

namespace
{
QByteArray Sep()
{
    return QByteArray(1, QDir::separator().toLatin1());
}
} // namespace

class TstPlayFile : public QObject
{
    Q_OBJECT

private slots:
    void setUrl_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("format");
        const QByteArray s = Sep();
        const QByteArray full = s + "rec" + s + "cam 1.AVI";
        QTest::newRow("local avi") << "filer://local/type=rec&format=AVI&filename=" + full << 1
                                   << QByteArray("cam 1.AVI") << full << QByteArray("avi");
        QTest::newRow("bare file name") << QByteArray("filer://local/type=rec&format=avi&filename=a.avi") << 0
                                        << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("format without &") << "filer://local/type=rec&filename=" + full + "&format=avi" << 0
                                          << QByteArray("cam 1.AVI&format=avi") << full + "&format=avi" << QByteArray();
        QTest::newRow("name with # ? %") << "filer://local/type=rec&format=mp4&filename=" + s + "a#b?c%20.mp4" << 1
                                         << QByteArray("a#b?c%20.mp4") << s + "a#b?c%20.mp4" << QByteArray("mp4");
        const QByteArray disk = "lxfs://local/disk=D1&path=00ff&filename=1_2_3_4_5_6";
        QTest::newRow("disk record") << disk << 2 << QByteArray("lxfs://disk=D1&idc=5&ids=6") << disk
                                     << QByteArray("lxfs");
        QTest::newRow("disk path first") << QByteArray("lxfs://local/path=00ff&disk=D2&filename=1_2_3_0_1_6") << 2
                                         << QByteArray("lxfs://disk=D2&idc=1&ids=2")
                                         << QByteArray("lxfs://local/path=00ff&disk=D2&filename=1_2_3_0_1_6")
                                         << QByteArray("lxfs");
        QTest::newRow("disk no numbers") << QByteArray("lxfs://local/disk=D1&path=1&filename=x") << 2
                                         << QByteArray("lxfs://disk=D1&idc=1&ids=1")
                                         << QByteArray("lxfs://local/disk=D1&path=1&filename=x") << QByteArray("lxfs");
        QTest::newRow("disk without path")
            << QByteArray("lxfs://local/disk=D1&filename=1_2_3_4_5_6") << 2 << QByteArray("lxfs://disk=&idc=5&ids=6")
            << QByteArray("lxfs://local/disk=D1&filename=1_2_3_4_5_6") << QByteArray("lxfs");
        const QByteArray live = "rtsp://u:p@127.0.0.1:554/mode=real&idc=1&ids=1";
        QTest::newRow("rtsp live") << live << 4 << live << QByteArray() << QByteArray("vorn");
        QTest::newRow("rtsp without mode")
            << QByteArray("rtsp://127.0.0.1/idc=1&ids=1") << 0 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("both disk and live")
            << QByteArray("lxfs://local/disk=D&path=rtsp&filename=mode=real&idc=1&ids=1") << 2
            << QByteArray("lxfs://disk=D&idc=1&ids=1")
            << QByteArray("lxfs://local/disk=D&path=rtsp&filename=mode=real&idc=1&ids=1") << QByteArray("lxfs");
    }
    void setUrl()
    {
        QFETCH(QByteArray, url);
        CLxFile f;
        f.SetUrl(url.constData());
        QCOMPARE(QByteArray(f.url.GetBuffer()), url);
        QTEST(int(f.kind), "kind");
        QTEST(QByteArray(f.name.GetBuffer()), "name");
        QTEST(QByteArray(f.path.GetBuffer()), "path");
        QTEST(QByteArray(f.format.GetBuffer()), "format");
    }

    void listBasics()
    {
        CLxPlayFileList a("a", false), b("b", false);
        auto* f = new CLxFile();
        f->SetUrl("x");
        QCOMPARE(a.Append(f), 0);
        QCOMPARE(b.Append(f), -1);
        QCOMPARE(b.Remove(f), -1);
        QCOMPARE(a.GetCount(), 1u);
        QVERIFY(!a.Next(f));
        QCOMPARE(a.FindByUrl("x"), f);
        delete f; // leaves the list on its own
        QCOMPARE(a.GetCount(), 0u);
        QVERIFY(!a.FindByUrl("x"));
    }

    void descListDropsDuplicates()
    {
        CLxPlayFileList list("l", false);
        CLxFileDescList empty;
        empty.Add(new CLxFileDesc("u1"));
        empty.Add(new CLxFileDesc("u1"));
        QCOMPARE(list.AddFileDescList(&empty, nullptr), 0);
        QCOMPARE(list.GetCount(), 1u);
        CLxFileDescList descs;
        descs.Add(new CLxFileDesc("u1"));
        descs.Add(new CLxFileDesc("u2"));
        CLxList added;
        QCOMPARE(list.AddFileDescList(&descs, &added), 0);
        QCOMPARE(descs.GetCount(), 1u);
        QCOMPARE(added.GetCount(), 1u);
        QCOMPARE(QByteArray(static_cast<CLxFile*>(added.GetHead())->url.GetBuffer()), QByteArray("u2"));
        QCOMPARE(list.GetCount(), 2u);
    }

    void speedLadder()
    {
        QList<int> up;
        int code = 1, next = 0;
        while (CPlayControler::FasterSpeed(code, &next))
            up << (code = next);
        QCOMPARE(up, QList<int>({2, 4, 8, 16}));
        QList<int> down;
        code = 1;
        while (CPlayControler::SlowerSpeed(code, &next))
            down << (code = next);
        QCOMPARE(down, QList<int>({-2, -4, -8, -16}));
        QVERIFY(CPlayControler::FasterSpeed(-2, &next));
        QCOMPARE(next, 1);
        QVERIFY(CPlayControler::SlowerSpeed(16, &next));
        QCOMPARE(next, 8);
    }

    void controlerLists()
    {
        CPlayControler* pc = CPlayControler::GetInstance();
        QCOMPARE(pc->AddList("one"), 0);
        QCOMPARE(pc->AddList("one"), -17);
        QCOMPARE(pc->SelectList("none"), -11);
        QCOMPARE(pc->SelectList("one"), 0);
        CLxFileDesc d("filer://local/type=rec&format=avi&filename=" + Sep() + "a.avi");
        CLxFile* f = nullptr;
        QCOMPARE(pc->AddFileDesc("one", &d, &f), 0);
        QVERIFY(f);
        QCOMPARE(pc->AddFileDesc("one", &d, &f), -17);
        QCOMPARE(pc->AddFileDesc("none", &d, &f), -11);
    }

    // Clearing a list leaves no view holding a removed entry.
    void clearListDropsViewRows()
    {
        CPlayControler* pc = CPlayControler::GetInstance();
        LXHANDLE panel = nullptr;
        pc->PanelCreate(&panel, nullptr, 4, 16, 0, nullptr, nullptr);
        CLxFile* f = nullptr;
        QCOMPARE(pc->FindFile("one", ("filer://local/type=rec&format=avi&filename=" + Sep() + "a.avi").constData(), &f),
                 0);
        QCOMPARE(pc->SetViewFile(2, f), 0);
        QCOMPARE(pc->SetViewFile(4, f), -4);
        QCOMPARE(pc->ClearList("one"), 0);
        CLxFile* held = f;
        QCOMPARE(pc->GetViewFile(2, &held), 0);
        QVERIFY(!held);
        pc->PanelDelete(panel);
    }
};

QTEST_MAIN(TstPlayFile)
#include "tst_playfile.moc"
