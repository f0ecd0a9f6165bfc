#include "LxPlayListItemDelegate.h"

#include "PlayListWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace
{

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
constexpr int kNameKeptChars = 28;

const char* const kDeleteButtonStyle =
    "QPushButton {border: none; background-color: transparent; "
    "border-image:url(data/skin/picture/delete.png) 0 40 0 0;}   "
    "QPushButton:hover {border-image:url(data/skin/picture/delete.png) 0 20 0 20;}   "
    "QPushButton:pressed {border-image:url(data/skin/picture/delete.png) 0 0 0 40;}";

} // namespace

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

QRect LxPlayListItemDelegate::DeleteButtonRect(const QRect& itemRect)
{
    return QRect(itemRect.left() + kButtonLeft, itemRect.top() + kButtonTop, kButtonSize, kButtonSize);
}

QString LxPlayListItemDelegate::ElidedName(const QString& name)
{
    if (name.length() > kNameMaxChars)
        return name.left(kNameKeptChars) + QStringLiteral("...");
    return name;
}

QString LxPlayListItemDelegate::TimeText(const QDateTime& start, const QDateTime& end)
{
    if (!start.isNull())
        return start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1Char('_') +
               end.toString(QStringLiteral("hh:mm:ss"));
    if (!end.isNull())
        return end.toString(QStringLiteral("hh:mm:ss"));
    return QString();
}

QString LxPlayListItemDelegate::FormatFileSize(quint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    // 64 bits wide, so 4 GiB and more stay counted in GB instead of wrapping.
    quint64 count = bytes;
    quint64 remainder = 0;
    int unit = 0;
    while (count > 1024 && unit < 3) {
        ++unit;
        remainder = count & 0x3ff;
        count >>= 10;
    }
    return QStringLiteral("%1.%2 %3").arg(count).arg(remainder).arg(QLatin1String(units[unit]));
}

QSize LxPlayListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(kItemWidth);
    size.setHeight(kItemHeight);
    return size;
}

void LxPlayListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setItalic(false);
    painter->setFont(font);

    if (selected) {
        painter->setPen(m_barColor);
        painter->setBrush(QBrush(m_barColor, Qt::SolidPattern));
        painter->drawRect(QRect(r.left(), r.top() + kBarTop, kBarWidth, kBarHeight));
        painter->setBrush(Qt::NoBrush);
    }

    const quint64 flags = index.data(PlayListWidget::RoleFlags).toULongLong();
    if (!index.data(PlayListWidget::RoleUnplayable).toString().isEmpty())
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
    else if (flags != 0)
        painter->setPen(m_flaggedTextColor);
    else if (selected)
        painter->setPen(m_selectedTextColor);
    else if (hovered)
        painter->setPen(m_hoverTextColor);
    else
        painter->setPen(m_textColor);

    const QRect nameRect(r.left() + kTextLeft, r.top() + kTextTop, kTextWidth, kLineHeight);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop,
                      ElidedName(index.data(PlayListWidget::RoleName).toString()));

    const QRect timeRect(nameRect.left(), nameRect.bottom(), kTextWidth, kLineHeight);
    painter->drawText(
        timeRect, Qt::AlignLeft | Qt::AlignVCenter,
        TimeText(index.data(PlayListWidget::RoleStart).toDateTime(), index.data(PlayListWidget::RoleEnd).toDateTime()));

    const QRect sizeRect(nameRect.left(), timeRect.bottom(), kTextWidth, kLineHeight);
    painter->drawText(sizeRect, Qt::AlignLeft | Qt::AlignBottom,
                      FormatFileSize(index.data(PlayListWidget::RoleSize).toULongLong()));

    painter->setPen(m_separatorColor);
    painter->drawLine(kSeparatorLeft, r.bottom(), kSeparatorLeft + kSeparatorLength, r.bottom());

    if (hovered) {
        QStyleOptionButton button;
        button.rect = DeleteButtonRect(r);
        button.state = QStyle::State_Enabled;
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
    m_buttonState = ButtonNone;
    m_mousePos = mouse->pos();
    if (!DeleteButtonRect(option.rect).contains(m_mousePos)) {
        m_buttonState = ButtonNone;
        if (type == QEvent::MouseButtonPress)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        return true;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        m_buttonState = ButtonPressed;
        return true;
    case QEvent::MouseButtonRelease:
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
