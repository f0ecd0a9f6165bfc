/*
 * A list view of playable items whose whole appearance comes from LxPlayListItemDelegate.
 * AddPlayItem stores each item's fields in the Role data slots that the delegate reads.
 * SetItemFlag and SetItemUnplayable change that data, and a change to the reason rebuilds the tool
 * tip. A deleteItem from the delegate is passed on unchanged, and removing the row is left to the
 * listener.
 */
#include "PlayListWidget.h"

#include "LxPlayListItemDelegate.h"

namespace
{
// The whole of what the row may shorten (its name and time range), and why it cannot play.
void SetToolTip(QListWidgetItem* item)
{
    // The tool tip shows the full name and time range that the row itself may shorten, with the
    // name made visible the same way the row shows it.
    QStringList lines{LxPlayListItemDelegate::VisibleName(item->data(PlayListWidget::RoleName).toString())};
    const QString time = LxPlayListItemDelegate::TimeText(item->data(PlayListWidget::RoleStart).toDateTime(),
                                                          item->data(PlayListWidget::RoleEnd).toDateTime());
    if (!time.isEmpty())
        lines << QChar(0x2066) + time + QChar(0x2069);
    const QString reason = item->data(PlayListWidget::RoleUnplayable).toString();
    if (!reason.isEmpty())
        lines << reason;
    item->setToolTip(lines.join(QLatin1Char('\n')));
}
} // namespace

PlayListWidget::PlayListWidget(QWidget* parent) : QListWidget(parent), m_delegate(new LxPlayListItemDelegate(this))
{
    setItemDelegate(m_delegate);
    // The card under the mouse shows its delete button, so the view must hear hover moves.
    setMouseTracking(true);
    // Without hover enabled on the viewport, paint never sees State_MouseOver and never shows the
    // delete button.
    viewport()->setAttribute(Qt::WA_Hover);
    connect(m_delegate, &LxPlayListItemDelegate::deleteItem, this, &PlayListWidget::on_item_deleted);
}

PlayListWidget::~PlayListWidget() = default;

void PlayListWidget::AddPlayItem(quint64 id, const QString& name, const QDateTime& start, const QDateTime& end,
                                 std::optional<quint64> size)
{
    auto* item = new QListWidgetItem;
    item->setData(RoleId, QVariant::fromValue<quint64>(id));
    item->setData(RoleName, name);
    item->setData(RoleStart, start);
    item->setData(RoleEnd, end);
    // With no size, RoleSize stays unset, so DrawnLines gives an empty third line.
    if (size)
        item->setData(RoleSize, QVariant::fromValue<quint64>(*size));
    item->setData(RoleFlags, 0);
    SetToolTip(item);
    addItem(item);
}

quint64 PlayListWidget::GetItemId(int row) const
{
    const QListWidgetItem* it = item(row);
    // A row that does not exist gives 0.
    return it ? it->data(RoleId).toULongLong() : 0;
}

QString PlayListWidget::GetItemName(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(RoleName).toString() : QString();
}

quint64 PlayListWidget::GetItemFlags(QListWidgetItem* item) const
{
    return item ? item->data(RoleFlags).toULongLong() : 0;
}

void PlayListWidget::SetItemFlag(int row, unsigned bit, bool on)
{
    // Bits above MaxFlagBit are ignored, as are rows that do not exist; for example, bit 3 on
    // turns a word of 0 into 8.
    if (bit > MaxFlagBit)
        return;
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    quint64 word = GetItemFlags(it);
    if (on)
        word |= quint64(1) << bit;
    else
        word &= ~(quint64(1) << bit);
    it->setData(RoleFlags, QVariant::fromValue<quint64>(word));
}

void PlayListWidget::SetColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4, const QColor& c5,
                               const QColor& c6)
{
    m_delegate->SetColors(c1, c2, c3, c4, c5, c6);
    // Repaints the viewport so that the rows already shown take the new colours.
    viewport()->update();
}

void PlayListWidget::on_item_deleted(QModelIndex index)
{
    emit deleteItem(index);
}

void PlayListWidget::SetItemUnplayable(int row, const QString& reason)
{
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    it->setData(RoleUnplayable, reason);
    SetToolTip(it);
}
