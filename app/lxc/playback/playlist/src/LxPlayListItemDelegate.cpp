/*
 * Paints each play-list row and turns mouse events over its delete button into deleteItem. The
 * static helpers build the row's text: VisibleName makes control characters visible, ElidedName
 * and the font's own eliding shorten the name, FittedTimeText drops date parts until the time
 * range fits, and FormatFileSize gives the size line. DrawnLines wraps the three lines in
 * isolates, and paint draws them into LineRect slots, mirrored for right-to-left layouts.
 * editorEvent records the mouse position and button state in members that paint reads on the next
 * repaint, so the hover and pressed looks come from the last mouse event.
 */
#include "LxPlayListItemDelegate.h"

#include "PlayListWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextLayout>

namespace
{

// Card geometry in pixels relative to the item's top-left corner; paint, LineRect and
// DeleteButtonRect all place things from these offsets.
constexpr int kItemWidth = 240;
constexpr int kItemHeight = 70;
constexpr int kBarTop = 6;
constexpr int kBarWidth = 3;
constexpr int kBarHeight = 54;
constexpr int kTextLeft = 20;
constexpr int kTextTop = 8;
constexpr int kTextWidth = 190;
constexpr int kLineHeight = 18;
constexpr int kSeparatorLeft = 15;
constexpr int kSeparatorLength = 206;
constexpr int kButtonLeft = 208;
constexpr int kButtonTop = 25;
constexpr int kButtonSize = 20;
// Names longer than the text block holds at 5 pixels a character are cut.
constexpr int kNameMaxChars = kTextWidth / 5;
// With kNameMaxChars at 190 / 5 = 38, a 40-character name becomes its first 28 characters plus
// "...", 31 in all.
constexpr int kNameKeptChars = 28;
// The mark of an item that cannot play, before its name.
constexpr int kMarkSize = 12;
// Width taken from the name line when the mark is drawn: the 12-pixel mark plus a 4-pixel gap.
constexpr int kMarkSpace = 16;
// The time line ends before the delete button the card shows under the mouse.
constexpr int kTimeWidth = kButtonLeft - kTextLeft - 2;

// Unicode isolates: a run inside keeps its own order whatever the paragraph's direction.
const QChar kLeftToRightIsolate(0x2066);
const QChar kFirstStrongIsolate(0x2068);
const QChar kPopIsolate(0x2069);

// An empty run stays empty, so DrawLine still skips it rather than drawing a lone pair of isolate
// marks.
QString Isolated(QChar opening, const QString& text)
{
    return text.isEmpty() ? text : opening + text + kPopIsolate;
}

// Draws a line aligned in rect on the baseline the painter's font gives it. A character that font lacks (an
// isolate, a sign of another script) comes from whatever fallback font the machine has, and the line would take
// that font's taller ascent or deeper descent and move up or down by a few pixels, onto its neighbours.
void DrawLine(QPainter* painter, const QRect& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    // Laying the text out measures the ascent and descent of the fonts actually used, fallbacks
    // included, for the one line.
    QTextLayout layout(text, painter->font(), painter->device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetricsF font(painter->font(), painter->device());
    // Moves the laid-out baseline onto the painter font's baseline. For top alignment the layout
    // puts the baseline line.ascent below the top, and the painter font puts it font.ascent below,
    // so the shift is their difference; bottom alignment compares descents, and vertical centring
    // splits the difference of both.
    qreal shift = font.ascent() - line.ascent();
    if (flags & Qt::AlignBottom)
        shift = line.descent() - font.descent();
    else if (flags & Qt::AlignVCenter)
        shift = (font.ascent() - font.descent() - line.ascent() + line.descent()) / 2;
    painter->drawText(QRectF(rect).translated(0, shift), flags, text);
}

// The style sheet of the delete-button prototype; one image holds the normal, hover and pressed
// looks side by side, and the border-image offsets pick the part for each state.
const char* const kDeleteButtonStyle =
    "QPushButton {border: none; background-color: transparent; "
    "border-image:url(data/skin/picture/delete.png) 0 40 0 0;}   "
    "QPushButton:hover {border-image:url(data/skin/picture/delete.png) 0 20 0 20;}   "
    "QPushButton:pressed {border-image:url(data/skin/picture/delete.png) 0 0 0 40;}";

} // namespace

const QColor LxPlayListItemDelegate::kDefaultFailedColor(240, 96, 90);

// The button is never shown and has no parent, so the destructor deletes it; paint uses it only as
// a prototype whose style and style sheet draw the button face.
LxPlayListItemDelegate::LxPlayListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_deleteButton(new QPushButton)
{
    m_deleteButton->setStyleSheet(QString::fromLatin1(kDeleteButtonStyle));
}

LxPlayListItemDelegate::~LxPlayListItemDelegate()
{
    delete m_deleteButton;
}

bool LxPlayListItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Adds nothing to the base filter.
    return QStyledItemDelegate::eventFilter(object, event);
}

void LxPlayListItemDelegate::SetColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4,
                                       const QColor& c5, const QColor& c6)
{
    m_textColor = c1;
    m_selectedTextColor = c2;
    m_hoverTextColor = c3;
    m_flaggedTextColor = c4;
    m_barColor = c5;
    m_separatorColor = c6;
}

// The button's place is fixed in the card and then mirrored inside itemRect for a right-to-left
// layout; editorEvent hit-tests with the same rectangle that paint draws.
QRect LxPlayListItemDelegate::DeleteButtonRect(const QRect& itemRect, Qt::LayoutDirection direction)
{
    const QRect r(itemRect.left() + kButtonLeft, itemRect.top() + kButtonTop, kButtonSize, kButtonSize);
    return QStyle::visualRect(direction, itemRect, r);
}

QRect LxPlayListItemDelegate::LineRect(const QRect& itemRect, int line, Qt::LayoutDirection direction)
{
    // each line starts on the last pixel row of the one above
    const QRect r(itemRect.left() + kTextLeft, itemRect.top() + kTextTop + line * (kLineHeight - 1), kTextWidth,
                  kLineHeight);
    return QStyle::visualRect(direction, itemRect, r);
}

QString LxPlayListItemDelegate::VisibleName(const QString& name)
{
    // Control Pictures: U+2400 to U+241F stand for U+0000 to U+001F.
    QString shown = name;
    for (QChar& ch : shown) {
        const ushort c = ch.unicode();
        // Each UTF-16 unit is mapped on its own, so the length never changes; for example, a name
        // "a\nb" becomes "a␊b". Characters above U+009F, other than U+2028 and U+2029, are left as
        // they are.
        if (c < 0x20)
            ch = QChar(ushort(0x2400 + c));
        else if (c == 0x7f)
            ch = QChar(0x2421);
        else if (c == 0x85 || c == 0x2028 || c == 0x2029)
            ch = QChar(0x2424);
        else if (c > 0x7f && c < 0xa0)
            ch = QChar(0xfffd);
    }
    return shown;
}

QString LxPlayListItemDelegate::ElidedName(const QString& name)
{
    if (name.length() > kNameMaxChars)
        return name.left(kNameKeptChars) + QStringLiteral("...");
    return name;
}

QString LxPlayListItemDelegate::TimeText(const QDateTime& start, const QDateTime& end)
{
    // a stream's rows carry no valid times (not always null ones)
    if (start.isValid())
        return start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1Char('_') +
               end.toString(QStringLiteral("hh:mm:ss"));
    // Without a valid start, only the end time is shown; with neither time valid, the line is
    // empty.
    if (end.isValid())
        return end.toString(QStringLiteral("hh:mm:ss"));
    return QString();
}

QString LxPlayListItemDelegate::FittedTimeText(const QDateTime& start, const QDateTime& end,
                                               const QFontMetrics& metrics, int width)
{
    const QString whole = TimeText(start, end);
    // Without a valid start there is no date to drop, so the end time alone is returned even when
    // it is too wide.
    if (!start.isValid() || metrics.horizontalAdvance(whole) <= width)
        return whole;
    const QString end8 = end.toString(QStringLiteral("hh:mm:ss"));
    const QString noYear = start.toString(QStringLiteral("MM/dd hh:mm:ss")) + QLatin1Char('_') + end8;
    if (metrics.horizontalAdvance(noYear) <= width)
        return noYear;
    // The last fallback is returned without measuring; the line is drawn with TextDontClip, so
    // whatever still overflows runs past the slot rather than being cut.
    return start.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('_') + end8;
}

QStringList LxPlayListItemDelegate::DrawnLines(const QModelIndex& index, const QFontMetrics& metrics)
{
    // Any non-empty reason marks the row as unplayable; it is the same test paint uses to draw the
    // mark.
    const bool failed = !index.data(PlayListWidget::RoleUnplayable).toString().isEmpty();
    const int nameWidth = kTextWidth - (failed ? kMarkSpace : 0);
    // Shortening runs in two steps: first by character count (ElidedName), then by pixels in the
    // drawing font, against the width left beside the mark.
    const QString name = metrics.elidedText(ElidedName(VisibleName(index.data(PlayListWidget::RoleName).toString())),
                                            Qt::ElideRight, nameWidth);
    const QString time = FittedTimeText(index.data(PlayListWidget::RoleStart).toDateTime(),
                                        index.data(PlayListWidget::RoleEnd).toDateTime(), metrics, kTimeWidth);
    const QVariant size = index.data(PlayListWidget::RoleSize);
    return {Isolated(kFirstStrongIsolate, name), Isolated(kLeftToRightIsolate, time),
            size.isValid() ? Isolated(kLeftToRightIsolate, FormatFileSize(size.toULongLong())) : QString()};
}

QString LxPlayListItemDelegate::FormatFileSize(quint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    // 64 bits wide, so 4 GiB and more stay counted in GB instead of wrapping.
    quint64 count = bytes;
    quint64 remainder = 0;
    int unit = 0;
    // Shifts down by 1024 while the count exceeds 1024, up to GB. For 1536 bytes: unit KB,
    // remainder 1536 & 1023 = 512, count 1, so "1.512 KB". Exactly 1024 bytes stays "1024.0 B",
    // because the test is strictly greater. The remainder is a count of the next smaller unit, not
    // a decimal fraction.
    while (count > 1024 && unit < 3) {
        ++unit;
        remainder = count & 0x3ff;
        count >>= 10;
    }
    return QStringLiteral("%1.%2 %3").arg(count).arg(remainder).arg(QLatin1String(units[unit]));
}

QSize LxPlayListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base hint is used only for its type; every row is the fixed 240 by 70 card.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(kItemWidth);
    size.setHeight(kItemHeight);
    return size;
}

void LxPlayListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    const bool selected = option.state & QStyle::State_Selected;
    // The view sets this flag from hover events, which PlayListWidget enables on the viewport.
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool failed = !index.data(PlayListWidget::RoleUnplayable).toString().isEmpty();

    painter->save();
    painter->setLayoutDirection(dir);
    // Only the family is set here; the point size comes from the painter's current font, which the
    // view prepares.
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setItalic(false);
    painter->setFont(font);

    if (selected) {
        painter->setPen(m_barColor);
        painter->setBrush(QBrush(m_barColor, Qt::SolidPattern));
        painter->drawRect(QStyle::visualRect(dir, r, QRect(r.left(), r.top() + kBarTop, kBarWidth, kBarHeight)));
        painter->setBrush(Qt::NoBrush);
    }

    const quint64 flags = index.data(PlayListWidget::RoleFlags).toULongLong();
    QColor ink = m_textColor;
    // The first match wins: unplayable, then any flag set, then selected, then hovered, then the
    // normal colour.
    if (failed)
        ink = m_failedTextColor;
    else if (flags != 0)
        ink = m_flaggedTextColor;
    else if (selected)
        ink = m_selectedTextColor;
    else if (hovered)
        ink = m_hoverTextColor;
    painter->setPen(ink);

    // measured in the font as drawn: the view's own font fills in its size
    const QStringList lines = DrawnLines(index, painter->fontMetrics());
    // the painter's direction turns the leading side right in a right-to-left layout; the lines overlap by a
    // pixel or two, so a descender or an underscore is drawn rather than cut
    const int lead = Qt::AlignLeading | Qt::TextDontClip;
    QRect nameRect = LineRect(r, 0, dir);
    if (failed) {
        // a mark as well as a colour: told apart without telling colours apart
        const QRect mark =
            QStyle::visualRect(dir, r, QRect(r.left() + kTextLeft, r.top() + kTextTop + 2, kMarkSize, kMarkSize));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_failedTextColor);
        painter->drawEllipse(mark);
        painter->setBrush(option.palette.color(QPalette::Base));
        const int cx = mark.center().x();
        painter->drawRect(QRect(cx - 1, mark.top() + 2, 2, 5));
        painter->drawRect(QRect(cx - 1, mark.top() + 8, 2, 2));
        painter->restore();
        // The name slot shrinks on its leading side, which is the right side in a right-to-left
        // layout, to make room for the mark.
        if (dir == Qt::RightToLeft)
            nameRect.setRight(nameRect.right() - kMarkSpace);
        else
            nameRect.setLeft(nameRect.left() + kMarkSpace);
    }
    DrawLine(painter, nameRect, lead | Qt::AlignTop, lines.at(0));
    DrawLine(painter, LineRect(r, 1, dir), lead | Qt::AlignVCenter, lines.at(1));
    DrawLine(painter, LineRect(r, 2, dir), lead | Qt::AlignBottom, lines.at(2));

    painter->setPen(m_separatorColor);
    // The separator is drawn on the card's last pixel row and is not mirrored.
    painter->drawLine(r.left() + kSeparatorLeft, r.bottom(), r.left() + kSeparatorLeft + kSeparatorLength, r.bottom());

    if (hovered) {
        QStyleOptionButton button;
        button.rect = DeleteButtonRect(r, dir);
        button.state = QStyle::State_Enabled;
        // m_mousePos holds the last mouse position seen over any row, so the hover or pressed look
        // is used only when that position lies inside this row's button.
        if (button.rect.contains(m_mousePos)) {
            if (m_buttonState == ButtonHover)
                button.state |= QStyle::State_MouseOver;
            else if (m_buttonState == ButtonPressed)
                button.state |= QStyle::State_Sunken;
        }
        // The prototype's own style carries its style sheet.
        m_deleteButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_deleteButton);
    }
    painter->restore();
}

bool LxPlayListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position and state are rewritten on every mouse event, so a press that ends off the
    // button leaves no pressed look behind.
    m_buttonState = ButtonNone;
    m_mousePos = mouse->pos();
    if (!DeleteButtonRect(option.rect, option.direction).contains(m_mousePos)) {
        m_buttonState = ButtonNone;
        // Only presses outside the button reach the base delegate; other mouse events there are
        // reported as handled.
        if (type == QEvent::MouseButtonPress)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        return true;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        m_buttonState = ButtonPressed;
        return true;
    case QEvent::MouseButtonRelease:
        // Only a left-button release on the button asks for deletion; the delegate removes nothing
        // itself.
        if (mouse->button() != Qt::LeftButton)
            return true;
        emit deleteItem(index);
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    case QEvent::MouseMove:
        m_buttonState = ButtonHover;
        return true;
    default:
        return true;
    }
}
