#include "DemoClip.h"
#include "LxRecord.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

CLxFileDesc* Local(const QString& path, const char* format)
{
    return new CLxFileDesc(QString("filer://local/type=rec&format=%1&filename=%2").arg(format, path).toUtf8());
}

} // namespace

class TstLxRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_QUIET);
    }

    void fillsDescriptorsFromFiles()
    {
        DemoClip clip;
        QCOMPARE(clip.Encode(96, 64, 25, 50, 1), 0);
        LxOrvInfo orv;
        orv.startMs = QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30, 400)).toMSecsSinceEpoch();
        orv.channel = 3;
        orv.stream = 1;
        orv.cuid = "CAM-3";
        const QString orvPath = m_dir.filePath("rec & more=1.orv");
        const QString mp4Path = m_dir.filePath("clip.mp4");
        QCOMPARE(clip.Write(orvPath.toStdString(), &orv), 0);
        QCOMPARE(clip.Write(mp4Path.toStdString(), nullptr), 0);
        QFile junk(m_dir.filePath("junk.avi"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("RIFF not really");
        junk.close();

        CLxFileDescList list(1);
        list.Add(Local(orvPath, "orv"));
        list.Add(Local(m_dir.filePath("missing.avi"), "avi"));
        list.Add(Local(junk.fileName(), "avi"));
        list.Add(Local(mp4Path, "mp4"));
        list.Add(new CLxFileDesc("lxfs://local/disk=a&path=b&filename=1_1_1_1_1_1"));
        QVERIFY(LxRecordGetFileDesc(&list) < 0);

        const CLxFileDesc* o = list.GetAt(0);
        QCOMPARE(o->GetTimeS().GetHour(), 10);
        QCOMPARE(o->GetTimeS().GetSecond(), 30);
        QCOMPARE(o->GetTimeS().GetMS(), 400u);
        QCOMPARE(CLxTime::GetTimeSpan(o->GetTimeE(), o->GetTimeS()), int64_t(2000));
        QCOMPARE(o->GetWidth(), uint16_t(96));
        QCOMPARE(o->GetHeight(), uint16_t(64));
        QCOMPARE(o->GetVideoCodec(), uint8_t(1));
        QCOMPARE(o->GetFrameRate(), 25);
        QCOMPARE(o->GetChannel(), 3u);
        QCOMPARE(QString(o->GetCUID()), QString("CAM-3"));
        QCOMPARE(o->GetLength(), uint64_t(QFile(orvPath).size()));

        QVERIFY(list.GetAt(1)->GetTimeS().IsEmpty());
        QCOMPARE(list.GetAt(1)->GetLength(), uint64_t(0));
        QCOMPARE(list.GetAt(2)->GetWidth(), uint16_t(0));
        const CLxFileDesc* m = list.GetAt(3);
        QCOMPARE(m->GetWidth(), uint16_t(96));
        QVERIFY(!m->GetTimeS().IsEmpty());
        QCOMPARE(CLxTime::GetTimeSpan(m->GetTimeE(), m->GetTimeS()), int64_t(2000));
        QVERIFY(list.GetAt(4)->GetTimeS().IsEmpty());
        QCOMPARE(LxRecordGetFileDesc(nullptr), -4);
    }
};

QTEST_GUILESS_MAIN(TstLxRecord)
#include "tst_lxrecord.moc"
