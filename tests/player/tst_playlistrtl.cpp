#include "CLxFile.h"
#include "LxPlayListItemDelegate.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerText.h"
#include "StagedSkin.h"

#include <QTranslator>
#include <QtTest>

namespace
{

const QColor kBackground(0x20, 0x25, 0x2b);

bool IsInk(QRgb c)
{
    return qAbs(qRed(c) - kBackground.red()) + qAbs(qGreen(c) - kBackground.green()) +
               qAbs(qBlue(c) - kBackground.blue()) >
           24;
}

// The inked part of area: where the line's text is drawn.
QRect InkBox(const QImage& image, const QRect& area)
{
    QRect box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (IsInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether two drawings of a line are the same glyphs in the same order. Right-aligned, a line may start a
// fraction of a pixel elsewhere, which moves antialiased edges by up to a pixel: each inked pixel of one must have
// its like within a pixel of the same place in the other (nearly all do: shaping may differ a little). A run
// in another order misses by far more.
bool SameInk(const QImage& a, const QRect& boxA, const QImage& b, const QRect& boxB)
{
    if (qAbs(boxA.width() - boxB.width()) > 1 || boxA.height() != boxB.height() || boxA.isEmpty())
        return false;
    auto level = [](QRgb c) { return qGray(c); };
    int inked = 0, missed = 0;
    for (int y = 0; y < boxA.height(); ++y)
        for (int x = 0; x < boxA.width(); ++x) {
            const QRgb p = a.pixel(boxA.left() + x, boxA.top() + y);
            if (!IsInk(p))
                continue;
            ++inked;
            bool like = false;
            for (int d = -1; d <= 1 && !like; ++d) {
                const int bx = boxB.left() + x + d;
                like = bx >= boxB.left() && bx <= boxB.right() &&
                       qAbs(level(p) - level(b.pixel(bx, boxB.top() + y))) <= 48;
            }
            missed += !like;
        }
    return inked > 0 && missed * 8 <= inked;
}

QString WithoutIsolates(QString text)
{
    for (QChar c : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
        text.remove(c);
    return text;
}

} // namespace

// Rows of every kind in a right-to-left layout (Persian): each left-to-right run of a row (name, path, URL, time
// range, size with its unit) reads in its own order, whole, on the row's leading (right) side; the end of the
// time range is never cut off, in either direction.
class TestPlayListRtl : public QObject
{
    Q_OBJECT

    QTranslator m_persian;
    PlayListWidget* m_list = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_persian.load(NELTA_PLAYER_DATA "/language/Persian.qm"));
        QCoreApplication::installTranslator(&m_persian);
        QVERIFY(ApplyStagedStyleSheet());
        m_list = new PlayListWidget();
        m_list->setObjectName("m_playfileList");
        ApplyStagedListColors(m_list);

        // times whose halves differ in every digit: a range drawn end first cannot pass for one drawn in order
        const QDateTime start(QDate(2026, 12, 14), QTime(1, 11, 11));
        m_list->AddPlayItem(1, "cam #1.mp4", start, start.addSecs(6 * 3600 + 37 * 60 + 37), 88 * 1024 + 935);
        CLxFile record;
        record.SetUrl("lxfs://local/?disk=demo1&path=/media/demo1&filename=0_0_0_0_0_7");
        record.timeS = CLxTime(2026, 12, 14, 1, 11, 11);
        record.timeE = CLxTime(2026, 12, 14, 7, 48, 48);
        m_list->AddPlayItem(2, PlayListTitle(record), QDateTime(QDate(2026, 12, 14), QTime(1, 11, 11)),
                            QDateTime(QDate(2026, 12, 14), QTime(7, 48, 48)), 5 << 20);
        m_list->AddPlayItem(3, "rtsp://admin:***@127.0.0.1:554/mode=real&idc=1&ids=1", QDateTime(), QDateTime(), 0);
        m_list->AddPlayItem(4, "14-12 front-door.mp4", start, start.addSecs(6 * 3600 + 37 * 60 + 37), 1536);
        m_list->SetItemUnplayable(3, "the file is empty (0 bytes)");
        m_list->resize(260, 4 * 70 + 10);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list));
    }

    void cleanupTestCase()
    {
        delete m_list;
        QCoreApplication::removeTranslator(&m_persian);
    }

    void runsReadInOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("run");
        QTest::newRow("file name") << 0 << 0 << "cam #1.mp4";
        QTest::newRow("file time range") << 0 << 1 << "01:11:11_07:48:48";
        QTest::newRow("file size with its unit") << 0 << 2 << "88.935 KB";
        QTest::newRow("record title: disk, channel, times") << 1 << 0 << "demo1";
        QTest::newRow("record time range") << 1 << 1 << "01:11:11_07:48:48";
        QTest::newRow("stream URL") << 2 << 0 << "rtsp://admin:***@";
        QTest::newRow("failed file name") << 3 << 0 << "14-12 front-door";
        QTest::newRow("failed file time range") << 3 << 1 << "01:11:11_07:48:48";
        QTest::newRow("failed file size") << 3 << 2 << "1.512 KB";
    }

    // The right-to-left row draws each line with the very glyphs, in the very order, of the left-to-right row,
    // moved to the right: its runs keep their own order. What it draws fits the line: nothing is cut.
    void runsReadInOrder()
    {
        QFETCH(int, row);
        QFETCH(int, line);
        QFETCH(QString, run);
        QImage drawn[2];
        QRect box[2], area[2];
        for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            m_list->setLayoutDirection(dir);
            m_list->clearSelection();
            // no row under the mouse
            QTest::mouseMove(m_list->viewport(), QPoint(250, m_list->viewport()->height() - 2));
            drawn[dir] = m_list->viewport()->grab().toImage();
            // inside the line's glyphs, clear of the neighbouring lines' descenders
            area[dir] = LxPlayListItemDelegate::LineRect(m_list->visualItemRect(m_list->item(row)), line, dir)
                            .adjusted(-2, 4, 2, -3);
            // the mark of a row that cannot play stands before the name, on either side
            if (line == 0 && !m_list->item(row)->data(PlayListWidget::RoleUnplayable).toString().isEmpty())
                area[dir].adjust(dir == Qt::LeftToRight ? 16 : 0, 0, dir == Qt::LeftToRight ? 0 : -16, 0);
            box[dir] = InkBox(drawn[dir], area[dir]);
        }
        QVERIFY2(SameInk(drawn[Qt::LeftToRight], box[Qt::LeftToRight], drawn[Qt::RightToLeft], box[Qt::RightToLeft]),
                 qPrintable(QStringLiteral("%1: %2 left to right, %3 right to left")
                                .arg(run)
                                .arg(box[Qt::LeftToRight].width())
                                .arg(box[Qt::RightToLeft].width())));
        QVERIFY(box[Qt::LeftToRight].left() < area[Qt::LeftToRight].left() + 8);
        QVERIFY(box[Qt::RightToLeft].right() > area[Qt::RightToLeft].right() - 8);
        const QFont font = QFont(QStringLiteral("Microsoft Yahei")).resolve(m_list->viewport()->font());
        const QFontMetrics metrics(font, m_list->viewport());
        const QString text =
            WithoutIsolates(LxPlayListItemDelegate::DrawnLines(m_list->model()->index(row, 0), metrics).at(line));
        QVERIFY2(text.contains(run), qPrintable(text));
        QVERIFY2(metrics.horizontalAdvance(text) <= area[0].width(), qPrintable(text));
    }

    void namesInAnotherScriptKeepTheLine_data()
    {
        QTest::addColumn<QString>("word");
        // drawn in fonts the project installs; Loma rises higher and reaches deeper than the row's font
        QTest::newRow("Thai") << QString::fromUtf8("กล้อง");
        QTest::newRow("Chinese") << QString::fromUtf8("前门");
    }

    // A name with a word the row's font lacks takes that word from a fallback font, and still sits on the row's
    // own line: the fallback font's taller ascent must not push it down onto the time range.
    void namesInAnotherScriptKeepTheLine()
    {
        QFETCH(QString, word);
        PlayListWidget list;
        list.setObjectName("m_playfileList");
        ApplyStagedListColors(&list);
        list.setLayoutDirection(Qt::LeftToRight);
        const QDateTime start(QDate(2026, 12, 14), QTime(1, 11, 11));
        list.AddPlayItem(1, "cam #1.mp4", start, start.addSecs(60), 1536);
        list.AddPlayItem(2, "cam #1 " + word + ".mp4", start, start.addSecs(60), 1536);
        list.resize(260, 2 * 70 + 10);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::mouseMove(list.viewport(), QPoint(250, list.viewport()->height() - 2));
        const QImage drawn = list.viewport()->grab().toImage();
        QRect box[2], item[2];
        for (int row : {0, 1}) {
            // "cam #" and whatever would cross its place: the name's whole line, down to the time range's top
            item[row] = list.visualItemRect(list.item(row));
            const QRect line = LxPlayListItemDelegate::LineRect(item[row], 0, Qt::LeftToRight);
            box[row] = InkBox(drawn, QRect(line.left(), line.top(), 40, line.height() + 1));
        }
        QCOMPARE(box[1].translated(item[0].topLeft() - item[1].topLeft()), box[0]);
        QVERIFY(SameInk(drawn, box[0], drawn, box[1]));
    }
};

QTEST_MAIN(TestPlayListRtl)
#include "tst_playlistrtl.moc"
