#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class QPushButton;

// Draws a play-list item as a 240 by 70 card and runs its delete button. A right-to-left layout mirrors the card;
// the name, the time range and the size are drawn as isolated runs, so each reads in its own order.
class LxPlayListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // What the mouse last did on the delete button.
    enum ButtonState {
        ButtonNone = 0,
        ButtonHover = 1,
        ButtonPressed = 2,
    };

    explicit LxPlayListItemDelegate(QObject* parent = nullptr);
    ~LxPlayListItemDelegate() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void SetColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4, const QColor& c5,
                   const QColor& c6);
    int GetButtonState() const { return m_buttonState; }

    // "count.remainder unit": the count in the largest unit up to GB that keeps it at most 1024, the
    // remainder being the bytes (or KB, MB) below that unit.
    static QString FormatFileSize(quint64 bytes);
    // A name from outside as one line that shows every character it holds: a control character becomes its
    // picture (a line feed "␊", an escape "␛"), the other characters that end a line (U+0085, U+2028, U+2029) "␤",
    // the other C1 controls U+FFFD. The item keeps the name itself; this is what the list and its notices show.
    static QString VisibleName(const QString& name);
    // The name as drawn: more than 38 characters are cut to 28 and "...".
    static QString ElidedName(const QString& name);
    // The time line: "yyyy/MM/dd hh:mm:ss_hh:mm:ss", only the end's "hh:mm:ss", or nothing.
    static QString TimeText(const QDateTime& start, const QDateTime& end);
    // The time line as it fits in width: the whole line, else without the year, else without the date (the tool
    // tip keeps the whole line); the end of the range is never cut.
    static QString FittedTimeText(const QDateTime& start, const QDateTime& end, const QFontMetrics& metrics, int width);
    // The three lines of an item as drawn (name, time range, size), each an isolated run: a name in its own
    // first strong direction, the time range and the size left to right; an item without a size has an empty
    // third line.
    static QStringList DrawnLines(const QModelIndex& index, const QFontMetrics& metrics);
    // Where the delete button of an item with this rectangle is; mirrored in a right-to-left layout.
    static QRect DeleteButtonRect(const QRect& itemRect, Qt::LayoutDirection direction = Qt::LeftToRight);
    // Where the text lines of an item are drawn, first line first.
    static QRect LineRect(const QRect& itemRect, int line, Qt::LayoutDirection direction = Qt::LeftToRight);

    // Text of an item that cannot play (it also carries a mark); the default reads on the list's dark background
    // and stands apart from the playable rows' grey.
    void SetFailedColor(const QColor& color) { m_failedTextColor = color; }
    QColor FailedColor() const { return m_failedTextColor; }
    static const QColor kDefaultFailedColor;

signals:
    void deleteItem(QModelIndex index);

private:
    QPoint m_mousePos;
    int m_buttonState = -1;
    QPushButton* m_deleteButton;
    QColor m_textColor;
    QColor m_selectedTextColor;
    QColor m_hoverTextColor;
    QColor m_flaggedTextColor;
    QColor m_barColor;
    QColor m_separatorColor;
    QColor m_failedTextColor = kDefaultFailedColor;
};
