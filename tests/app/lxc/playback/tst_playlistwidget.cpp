/*
 * Qt Test suite for PlayListWidget and its item delegate LxPlayListItemDelegate. The init slot
 * builds a fresh 260x300 widget before every test and cleanup deletes it, so no test sees items,
 * colours, style sheets or layout direction left by another. Some tests add items and read them
 * back through the list's getters and the raw item data roles. Others call the delegate's static
 * text helpers directly, or let the list paint and count pixels of a chosen colour in the grabbed
 * viewport through CountColour. The last tests press and release the mouse to check the delete
 * button and its signals.
 */
#include "LxPlayListItemDelegate.h"
#include "PlayListWidget.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class TestPlayListWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addsItemsWithTheirRoles();
    void rowsPastTheEndGiveNothing();
    void setsAndClearsFlagBits_data();
    void setsAndClearsFlagBits();
    void formatsFileSizes_data();
    void formatsFileSizes();
    void elidesLongNames_data();
    void elidesLongNames();
    void writesTheTimeLine_data();
    void writesTheTimeLine();
    void fitsTheTimeLine_data();
    void fitsTheTimeLine();
    void drawsCardsOfFixedSize();
    void namesShowTheirControlCharacters_data();
    void namesShowTheirControlCharacters();
    void flaggedTextUsesItsColour_data();
    void flaggedTextUsesItsColour();
    void deleteButtonEmitsOnLeftRelease_data();
    void deleteButtonEmitsOnLeftRelease();
    void deleteButtonIsMirroredRightToLeft();

private:
    // How many pixels of the item's name line (or of another band of the first card) have this colour.
    int CountColour(const QColor& colour, const QRect& band = QRect(20, 8, 190, 18));

    PlayListWidget* m_list = nullptr;
};

void TestPlayListWidget::initTestCase()
{
    // Qt's test mode points standard locations at test directories, so anything the widget stores
    // there stays out of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPlayListWidget::init()
{
    m_list = new PlayListWidget;
    m_list->resize(260, 300);
    m_list->show();
    // Painting, grabs and synthesized mouse events all need a mapped window; if it never gets
    // exposed the test fails here instead of later.
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
}

void TestPlayListWidget::cleanup()
{
    delete m_list;
    // Nulled so a stray use after cleanup fails at once instead of touching a freed widget.
    m_list = nullptr;
}

void TestPlayListWidget::addsItemsWithTheirRoles()
{
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0, 0));
    const QDateTime end(QDate(2026, 12, 13), QTime(8, 15, 30));
    m_list->AddPlayItem(0x1122334455667788ull, "front door", start, end, 1536);
    m_list->AddPlayItem(7, "rtsp stream", QDateTime(), QDateTime(), 0);

    QCOMPARE(m_list->count(), 2);
    QCOMPARE(m_list->GetItemId(0), 0x1122334455667788ull);
    QCOMPARE(m_list->GetItemName(0), QString("front door"));
    QListWidgetItem* item = m_list->item(0);
    // the tool tip holds the whole time range the card may shorten, as a left-to-right run
    QCOMPARE(item->toolTip(), QString::fromUtf8("front door\n\u20662026/12/13 08:00:00_08:15:30\u2069"));
    QCOMPARE(m_list->item(1)->toolTip(), QString("rtsp stream"));
    // Roles 259 to 262 are Qt::UserRole (256) plus 3 to 6, holding start, end, file size and the
    // flag word of the item.
    QCOMPARE(item->data(259).toDateTime(), start);
    QCOMPARE(item->data(260).toDateTime(), end);
    QCOMPARE(item->data(261).toULongLong(), 1536ull);
    QCOMPARE(item->data(262).type(), QVariant::Int);
    QCOMPARE(m_list->GetItemFlags(item), 0ull);
    QCOMPARE(m_list->GetItemId(1), 7ull);
    QVERIFY(m_list->item(1)->data(259).toDateTime().isNull());
}

void TestPlayListWidget::rowsPastTheEndGiveNothing()
{
    m_list->AddPlayItem(1, "only", QDateTime(), QDateTime(), 0);
    QCOMPARE(m_list->GetItemId(1), 0ull);
    QVERIFY(m_list->GetItemName(1).isNull());
    QVERIFY(m_list->GetItemName(-1).isNull());
    QCOMPARE(m_list->GetItemFlags(nullptr), 0ull);
    // Setting a flag on a missing row must leave row 0 untouched.
    m_list->SetItemFlag(5, 1, true);
    QCOMPARE(m_list->GetItemFlags(m_list->item(0)), 0ull);
}

void TestPlayListWidget::setsAndClearsFlagBits_data()
{
    QTest::addColumn<unsigned>("bit");
    QTest::addColumn<quint64>("afterSet");
    // afterSet is the flag word expected after setting the bit; 0 means the set is ignored, as for
    // bits 17 and 63.
    QTest::newRow("bit 0") << 0u << quint64(0x1);
    QTest::newRow("bit 16") << 16u << quint64(0x10000);
    QTest::newRow("bit 17 is not the owner's") << 17u << quint64(0);
    QTest::newRow("bit 63 is not the owner's") << 63u << quint64(0);
}

void TestPlayListWidget::setsAndClearsFlagBits()
{
    QFETCH(unsigned, bit);
    QFETCH(quint64, afterSet);
    m_list->AddPlayItem(1, "a", QDateTime(), QDateTime(), 0);
    QListWidgetItem* item = m_list->item(0);
    m_list->SetItemFlag(0, bit, true);
    QCOMPARE(m_list->GetItemFlags(item), afterSet);
    // Only for an accepted bit: the role changes type, and a second bit ORs in, e.g. bit 0 plus
    // bit 3 gives 0x1 | 0x8 = 0x9.
    if (afterSet) {
        QCOMPARE(item->data(262).type(), QVariant::ULongLong);
        m_list->SetItemFlag(0, 3, true);
        QCOMPARE(m_list->GetItemFlags(item), afterSet | 0x8);
    }
    m_list->SetItemFlag(0, bit, false);
    // Masking with afterSet checks only the cleared bit, since bit 3 may still be set.
    QCOMPARE(m_list->GetItemFlags(item) & afterSet, quint64(0));
}

void TestPlayListWidget::formatsFileSizes_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0.0 B";
    // 1024 stays in bytes, so a larger unit is used only above 1024 of the smaller one.
    QTest::newRow("1024 stays in bytes") << quint64(1024) << "1024.0 B";
    QTest::newRow("1536") << quint64(1536) << "1.512 KB";
    QTest::newRow("1048576") << quint64(1048576) << "1024.0 KB";
    QTest::newRow("1049600") << quint64(1049600) << "1.1 MB";
    QTest::newRow("3 GiB") << quint64(3) * 1024 * 1024 * 1024 << "3.0 GB";
    // 4 GiB and more must not wrap to a small size
    QTest::newRow("5 GiB") << quint64(5) * 1024 * 1024 * 1024 << "5.0 GB";
    // GB is the largest unit: 2 TiB is written as 2048.0 GB.
    QTest::newRow("2 TiB stays in GB") << quint64(2) * 1024 * 1024 * 1024 * 1024 << "2048.0 GB";
}

void TestPlayListWidget::formatsFileSizes()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(LxPlayListItemDelegate::FormatFileSize(bytes), text);
}

void TestPlayListWidget::elidesLongNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shown");
    // Up to 38 characters are shown whole; anything longer becomes its first 28 characters plus
    // "...", 31 in all.
    QTest::newRow("38 characters show whole") << 38 << 38;
    QTest::newRow("39 characters are cut") << 39 << 31;
    QTest::newRow("40 characters are cut") << 40 << 31;
}

void TestPlayListWidget::elidesLongNames()
{
    QFETCH(int, length);
    QFETCH(int, shown);
    QString name;
    for (int i = 0; i < length; ++i)
        name += QChar('a' + i % 26);
    const QString drawn = LxPlayListItemDelegate::ElidedName(name);
    QCOMPARE(drawn.length(), shown);
    if (shown < length)
        QCOMPARE(drawn, name.left(28) + "...");
}

void TestPlayListWidget::writesTheTimeLine_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("text");
    const QDateTime s(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QDateTime e(QDate(2026, 1, 2), QTime(13, 14, 15));
    // Both ends give the start's date and time, then an underscore and the end's time only; with
    // no start only the end time is written, and with neither the text is empty.
    QTest::newRow("both") << s << e << "2026/01/02 03:04:05_13:14:15";
    QTest::newRow("only end") << QDateTime() << e << "13:14:15";
    QTest::newRow("neither") << QDateTime() << QDateTime() << "";
}

void TestPlayListWidget::writesTheTimeLine()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, text);
    QCOMPARE(LxPlayListItemDelegate::TimeText(start, end), text);
}

void TestPlayListWidget::fitsTheTimeLine_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    const QString whole = "2026/01/02 03:04:05_13:14:15";
    const QFontMetrics metrics(QApplication::font());
    // Exactly the text's advance fits it whole; one pixel less drops the year, and less than the
    // year-free form drops the date, keeping both times.
    QTest::newRow("room for all") << metrics.horizontalAdvance(whole) << whole;
    QTest::newRow("no room for the year") << metrics.horizontalAdvance(whole) - 1 << "01/02 03:04:05_13:14:15";
    QTest::newRow("no room for the date")
        << metrics.horizontalAdvance("01/02 03:04:05_13:14:15") - 1 << "03:04:05_13:14:15";
}

// A range too wide for the card drops its date rather than its end (the tool tip keeps it all).
void TestPlayListWidget::fitsTheTimeLine()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    const QDateTime s(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QDateTime e(QDate(2026, 1, 2), QTime(13, 14, 15));
    QCOMPARE(LxPlayListItemDelegate::FittedTimeText(s, e, QFontMetrics(QApplication::font()), width), text);
}

void TestPlayListWidget::drawsCardsOfFixedSize()
{
    m_list->AddPlayItem(1, "a", QDateTime(), QDateTime(), 0);
    m_list->AddPlayItem(2, "b", QDateTime(), QDateTime(), 0);
    QStyleOptionViewItem option;
    // The size hint is a fixed 240x70 for a default option, and rows are stacked without gaps, so
    // the second row starts at y = 70.
    QCOMPARE(m_list->GetDelegate()->sizeHint(option, m_list->model()->index(0, 0)), QSize(240, 70));
    QCOMPARE(m_list->visualItemRect(m_list->item(0)).height(), 70);
    QCOMPARE(m_list->visualItemRect(m_list->item(1)).top(), 70);
}

void TestPlayListWidget::namesShowTheirControlCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Control characters become their Unicode control pictures, so the name stays on one line.
    QTest::newRow("line feed") << "MMMM\nMMMM.mp4" << QString("MMMM\u240AMMMM.mp4");
    QTest::newRow("carriage return, tab") << "MM\rMM\tM.mp4" << QString("MM\u240DMM\u2409M.mp4");
    QTest::newRow("escape, delete") << "\x1b[2JMM\x7f.mp4" << QString("\u241B[2JMM\u2421.mp4");
    QTest::newRow("line and paragraph separators, next line")
        << QString("MM\u2028MM\u2029MM\u0085.mp4") << QString("MM\u2424MM\u2424MM\u2424.mp4");
    QTest::newRow("other C1 control") << QString("MM\u009bMM.mp4") << QString("MM\uFFFDMM.mp4");
    // Ordinary non-ASCII letters and right-to-left script pass through unchanged.
    QTest::newRow("plain name") << QString("Tür 1 \u05D0.mp4") << QString("Tür 1 \u05D0.mp4");
}

// A name holding a line break was drawn over the card's time line.
void TestPlayListWidget::namesShowTheirControlCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(LxPlayListItemDelegate::VisibleName(name), shown);
    const QColor ink(255, 0, 0);
    m_list->setStyleSheet("QListWidget { background: black; }");
    // Every text colour is the same pure red on a black background, so any red pixel counted is
    // drawn text.
    m_list->SetColors(ink, ink, ink, ink, Qt::black, Qt::black);
    m_list->AddPlayItem(1, name, QDateTime(), QDateTime(), 0);
    // the item keeps the name itself; what is shown is one line
    QCOMPARE(m_list->GetItemName(0), name);
    QCOMPARE(m_list->item(0)->toolTip(), shown);
    const QStringList lines =
        LxPlayListItemDelegate::DrawnLines(m_list->model()->index(0, 0), QFontMetrics(m_list->font()));
    QVERIFY2(lines.at(0).contains(shown.left(3)), qPrintable(lines.at(0)));
    // QTRY retries because the list paints asynchronously after the item is added.
    QTRY_VERIFY(CountColour(ink) > 10);
    // no time range: nothing may be drawn in the time line's band (below what a tall glyph of the name reaches)
    QCOMPARE(CountColour(ink, QRect(20, 29, 190, 12)), 0);
}

int TestPlayListWidget::CountColour(const QColor& colour, const QRect& band)
{
    // Grabbing the viewport renders it afresh; intersecting the band with the image keeps the
    // loops inside the picture when the band runs past its edge.
    const QImage image = m_list->viewport()->grab().toImage();
    const QRect nameLine = band.intersected(image.rect());
    int n = 0;
    for (int y = nameLine.top(); y <= nameLine.bottom(); ++y)
        for (int x = nameLine.left(); x <= nameLine.right(); ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

void TestPlayListWidget::flaggedTextUsesItsColour_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("plain") << false << false;
    QTest::newRow("selected") << true << false;
    QTest::newRow("flagged") << false << true;
    QTest::newRow("flagged and selected") << true << true;
}

void TestPlayListWidget::flaggedTextUsesItsColour()
{
    QFETCH(bool, selected);
    QFETCH(bool, flagged);
    // Six distinct colours, so each pixel found names the one state that drew it.
    const QColor normal(255, 0, 0), chosen(0, 255, 0), hover(0, 0, 255), flag(255, 255, 0), bar(255, 0, 255),
        line(0, 255, 255);
    // The selected background is also black, so a selection highlight cannot cover or tint the
    // text.
    m_list->setStyleSheet("QListWidget { background: black; } QListWidget::item:selected { background: black; }");
    m_list->SetColors(normal, chosen, hover, flag, bar, line);
    m_list->AddPlayItem(1, "MMMMMMMMMMMMMMMM", QDateTime(), QDateTime(), 0);
    m_list->item(0)->setSelected(selected);
    if (flagged)
        m_list->SetItemFlag(0, 4, true);
    // The mouse rests in the bottom right corner, below the only card (rows 0 to 70), so hover
    // styling is not applied to it.
    QTest::mouseMove(m_list->viewport(), QPoint(250, 280));

    // The flag colour wins over selection, and selection over the normal colour.
    const QColor expected = flagged ? flag : selected ? chosen : normal;
    QTRY_VERIFY(CountColour(expected) > 10);
    // None of the other text colours may appear anywhere in the name band.
    for (const QColor& other : {normal, chosen, flag})
        if (other != expected)
            QCOMPARE(CountColour(other), 0);
}

void TestPlayListWidget::deleteButtonEmitsOnLeftRelease_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("emitted");
    // The point lies in the second card, whose top is at y = 70; the offsets 208 and 25 place it
    // inside the delete button, 10 pixels in on each axis.
    const QPoint onButton(208 + 10, 70 + 25 + 10);
    QTest::newRow("left on the button") << int(Qt::LeftButton) << onButton << 1;
    QTest::newRow("right on the button") << int(Qt::RightButton) << onButton << 0;
    // x = 100 in the same row lies outside the button.
    QTest::newRow("left beside the button") << int(Qt::LeftButton) << QPoint(100, 70 + 30) << 0;
}

void TestPlayListWidget::deleteButtonEmitsOnLeftRelease()
{
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(int, emitted);
    m_list->AddPlayItem(1, "first", QDateTime(), QDateTime(), 0);
    m_list->AddPlayItem(2, "second", QDateTime(), QDateTime(), 0);
    QSignalSpy fromDelegate(m_list->GetDelegate(), &LxPlayListItemDelegate::deleteItem);
    QSignalSpy fromList(m_list, &PlayListWidget::deleteItem);

    QTest::mousePress(m_list->viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
    if (emitted)
        QCOMPARE(m_list->GetDelegate()->GetButtonState(), int(LxPlayListItemDelegate::ButtonPressed));
    QTest::mouseRelease(m_list->viewport(), Qt::MouseButton(button), Qt::NoModifier, at);

    QCOMPARE(fromDelegate.count(), emitted);
    QCOMPARE(fromList.count(), emitted);
    // The delete signal only reports; the list still holds both items.
    QCOMPARE(m_list->count(), 2);
    if (emitted)
        QCOMPARE(fromList.at(0).at(0).value<QModelIndex>().row(), 1);
}

// In a right-to-left layout the card is mirrored: its delete button sits at the left, where the mouse finds it.
void TestPlayListWidget::deleteButtonIsMirroredRightToLeft()
{
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->AddPlayItem(1, "first", QDateTime(), QDateTime(), 0);
    const QRect item = m_list->visualItemRect(m_list->item(0));
    const QRect button = LxPlayListItemDelegate::DeleteButtonRect(item, Qt::RightToLeft);
    // Mirrored right-to-left, the button's right edge lies 208 pixels left of the item's right
    // edge.
    QCOMPARE(button.right(), item.right() - 208);
    QSignalSpy fromList(m_list, &PlayListWidget::deleteItem);
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    // A click at the mirrored button's centre emits deleteItem exactly once.
    QCOMPARE(fromList.count(), 1);
}

QTEST_MAIN(TestPlayListWidget)
#include "tst_playlistwidget.moc"
