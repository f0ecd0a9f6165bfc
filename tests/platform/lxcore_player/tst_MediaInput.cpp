#include "MediaInput.h"
#include "TestClip.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

using lxcore::MediaInput;

class MediaInputTest : public QObject
{
    Q_OBJECT

private slots:
    void seekGivesThePicturePlayThroughGives_data();
    void seekGivesThePicturePlayThroughGives();

private:
    QTemporaryDir m_dir;
};

void MediaInputTest::seekGivesThePicturePlayThroughGives_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("targetMs");
    QTest::addColumn<bool>("catchUp");

    // A key frame every 2 s at 25 a second: 48 pictures past it, or 2.
    for (const char* container : {"mp4", "orv"}) {
        QTest::addRow("%s, far, frame threads", container) << container << 1920 << true;
        QTest::addRow("%s, far, one thread", container) << container << 3920 << false;
        QTest::addRow("%s, near", container) << container << 2080 << true;
    }
}

// The pictures before a seek's target that nothing refers to are left out; the target must not change by it,
// in a camera-like clip with B-pictures and 4 references.
void MediaInputTest::seekGivesThePicturePlayThroughGives()
{
    QFETCH(QString, container);
    QFETCH(int, targetMs);
    QFETCH(bool, catchUp);
    if (!avcodec_find_encoder_by_name("libx264"))
        QSKIP("libx264 is missing: no B-pictures");
    const QString path = m_dir.filePath("b." + container);
    if (!QFile::exists(path)) {
        TestClip clip;
        clip.seconds = 4;
        clip.gopSeconds = 2;
        clip.bFrames = 3;
        clip.references = 4;
        clip.detail = true;
        clip.preset = "veryfast";
        clip.container = container.toStdString();
        QCOMPARE(clip.Write(path.toStdString()), 0);
    }

    MediaInput input;
    QCOMPARE(input.Open(path.toStdString(), false), 0);
    std::map<int64_t, uint32_t> played;
    for (MediaInput::Result r; (r = input.Next()) != MediaInput::End;) {
        QVERIFY(r != MediaInput::Error);
        if (r == MediaInput::Video)
            played[input.FrameMs()] = TestClip::Checksum(input.Frame());
    }
    QVERIFY(played.count(targetMs));

    // Twice: the second seek's catch-up takes the decoder the first one left ready.
    for (int seek = 0; seek < 2; ++seek) {
        QCOMPARE(input.SeekMs(targetMs, catchUp), 0);
        // As a view does: pictures from half a picture before the target on are shown.
        for (MediaInput::Result r; (r = input.Next()) != MediaInput::Video || input.FrameMs() < targetMs - 20;)
            QVERIFY(r != MediaInput::Error && r != MediaInput::End);
        QCOMPARE(input.FrameMs(), int64_t(targetMs));
        QCOMPARE(TestClip::Checksum(input.Frame()), played[targetMs]);
        // And the pictures after it.
        for (int i = 0; i < 5 && input.Next() == MediaInput::Video; ++i) {
            QVERIFY(played.count(input.FrameMs()));
            QCOMPARE(TestClip::Checksum(input.Frame()), played[input.FrameMs()]);
        }
    }
}

QTEST_GUILESS_MAIN(MediaInputTest)
#include "tst_MediaInput.moc"
