#include "CLxFile.h"
#include "LxCoreDefs.h"
#include "PlayerRules.h"

#include <QtTest>

Q_DECLARE_METATYPE(RowOpen)

// The player window's decisions, without a window or an engine.
class TstPlayerRules : public QObject
{
    Q_OBJECT

    static constexpr unsigned kPlaying = LXSTATE_OPEN;
    static constexpr unsigned kPaused = LXSTATE_OPEN | LXSTATE_PAUSED;
    static constexpr unsigned kAtEnd = LXSTATE_OPEN | LXSTATE_END;
    static constexpr unsigned kReconnecting = LXSTATE_OPEN | LXSTATE_RETRY;

private slots:
    void decidesHowARowOpens_data()
    {
        QTest::addColumn<unsigned>("state");
        QTest::addColumn<int>("viewKind");
        QTest::addColumn<int>("rowKind");
        QTest::addColumn<RowOpen>("expected");
        QTest::newRow("empty row") << kPlaying << int(kLxFileLocal) << 0 << RowOpen::Refuse;
        QTest::newRow("idle view") << 0u << 0 << int(kLxFileLocal) << RowOpen::OpenAfresh;
        QTest::newRow("recording in a playing list")
            << kPlaying << int(kLxFileLocal) << int(kLxFileDisk) << RowOpen::SeekInList;
        QTest::newRow("recording in a paused list")
            << kPaused << int(kLxFileDisk) << int(kLxFileLocal) << RowOpen::SeekInList;
        QTest::newRow("stream over recordings")
            << kPlaying << int(kLxFileLocal) << int(kLxFileLive) << RowOpen::OpenStream;
        QTest::newRow("recording over a stream")
            << kPlaying << int(kLxFileLive) << int(kLxFileLocal) << RowOpen::OpenAfresh;
        QTest::newRow("stream over a stream")
            << kPlaying << int(kLxFileLive) << int(kLxFileLive) << RowOpen::OpenAfresh;
        // jumping inside a finished list would show nothing
        QTest::newRow("view at its end") << kAtEnd << int(kLxFileLocal) << int(kLxFileLocal) << RowOpen::OpenAfresh;
        QTest::newRow("playing view without entry") << kPlaying << 0 << int(kLxFileLocal) << RowOpen::OpenAfresh;
    }
    void decidesHowARowOpens()
    {
        QFETCH(unsigned, state);
        QFETCH(int, viewKind);
        QFETCH(int, rowKind);
        QFETCH(RowOpen, expected);
        QCOMPARE(DecideRowOpen(state, viewKind, rowKind), expected);
    }

    void enablesThePlayButtons_data()
    {
        QTest::addColumn<unsigned>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("known");
        // play, playing, stop, speed, snap, cut, progress
        QTest::addColumn<QString>("buttons");
        QTest::newRow("idle") << 0u << 0 << true << "P......";
        QTest::newRow("at its end") << kAtEnd << int(kLxFileLocal) << true << "P......";
        QTest::newRow("local recording") << kPlaying << int(kLxFileLocal) << true << "PpSFNCR";
        QTest::newRow("disk record") << kPlaying << int(kLxFileDisk) << true << "PpSFNCR";
        QTest::newRow("paused recording") << kPaused << int(kLxFileLocal) << true << "P.SFNCR";
        QTest::newRow("stream") << kPlaying << int(kLxFileLive) << true << ".pS.N..";
        // a dropped stream waiting for its server keeps its controls, so it can be stopped
        QTest::newRow("stream reconnecting") << kReconnecting << int(kLxFileLive) << true << ".pS.N..";
        QTest::newRow("playing, kind unknown") << kPlaying << 0 << false << "";
    }
    void enablesThePlayButtons()
    {
        QFETCH(unsigned, state);
        QFETCH(int, kind);
        QFETCH(bool, known);
        QFETCH(QString, buttons);
        PlayButtons b;
        QCOMPARE(ButtonsFor(state, kind, &b), known);
        if (!known)
            return;
        const QString shown = QString(b.play ? "P" : ".") + (b.playing ? "p" : ".") + (b.stop ? "S" : ".") +
                              (b.speed ? "F" : ".") + (b.snap ? "N" : ".") + (b.cut ? "C" : ".") +
                              (b.progress ? "R" : ".");
        QCOMPARE(shown, buttons);
    }

    void keepsOnTop_data()
    {
        QTest::addColumn<uint>("stick");
        QTest::addColumn<uint>("playingViews");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("never, playing") << kStickNever << 1u << false;
        QTest::newRow("always, idle") << kStickAlways << 0u << true;
        QTest::newRow("while playing, idle") << kStickPlaying << 0u << false;
        QTest::newRow("while playing, view 16 plays") << kStickPlaying << (1u << 15) << true;
        QTest::newRow("unknown mode") << 7u << 1u << false;
    }
    void keepsOnTop()
    {
        QFETCH(uint, stick);
        QFETCH(uint, playingViews);
        QFETCH(bool, onTop);
        QCOMPARE(KeepOnTop(stick, playingViews), onTop);
    }

    void stepsTheListMode_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("next");
        QTest::newRow("single") << uint(LXPLAYMODE_SINGLE) << uint(LXPLAYMODE_SINGLE_LOOP);
        QTest::newRow("single loop") << uint(LXPLAYMODE_SINGLE_LOOP) << uint(LXPLAYMODE_LIST);
        QTest::newRow("list") << uint(LXPLAYMODE_LIST) << uint(LXPLAYMODE_LIST_LOOP);
        QTest::newRow("list loop") << uint(LXPLAYMODE_LIST_LOOP) << uint(LXPLAYMODE_SINGLE);
        QTest::newRow("out of range") << 9u << uint(LXPLAYMODE_SINGLE);
    }
    void stepsTheListMode()
    {
        QFETCH(uint, mode);
        QFETCH(uint, next);
        QCOMPARE(NextListMode(mode), next);
    }

    void matchesSearchText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("words in order") << "Front_Door_01.orv"
                                        << "front*door" << true;
        QTest::newRow("words apart") << "frontyard-door.avi"
                                     << "front*door" << true;
        QTest::newRow("words reversed") << "door_front.avi"
                                        << "front*door" << false;
        QTest::newRow("star alone") << "x"
                                    << "*" << true;
        QTest::newRow("one word twice") << "door.avi"
                                        << "door*door" << false;
        QTest::newRow("case ignored") << "GARAGE.MP4"
                                      << "garage" << true;
        QTest::newRow("missing word") << "garage.mp4"
                                      << "yard" << false;
    }
    void matchesSearchText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(MatchesSearch(name, text), match);
    }

    void knowsPlayableSuffixes_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("playable");
        for (const char* s : {"mp4", "MP4", "orv", "avi", "Avi", "lxfs"})
            QTest::newRow(s) << s << true;
        for (const char* s : {"m4a", "mkv", "txt", "", "mp4 "})
            QTest::newRow(qPrintable(QStringLiteral("not '%1'").arg(s))) << s << false;
    }
    void knowsPlayableSuffixes()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, playable);
        QCOMPARE(IsPlayableSuffix(suffix), playable);
    }
};

QTEST_GUILESS_MAIN(TstPlayerRules)
#include "tst_playerrules.moc"
