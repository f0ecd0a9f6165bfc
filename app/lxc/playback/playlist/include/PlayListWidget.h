#pragma once

#include <QDateTime>
#include <QListWidget>

#include <optional>

class LxPlayListItemDelegate;

// A list of playable items drawn as cards (name, time range, size) with a delete button on the item
// under the mouse. The owner fills it, picks the colours and flags, and removes rows on deleteItem.
class PlayListWidget : public QListWidget
{
    Q_OBJECT
public:
    // Item data roles.
    enum Role {
        RoleId = Qt::UserRole + 1,         // quint64, the owner's identifier
        RoleName = Qt::UserRole + 2,       // QString, also the tooltip (with the time range and the reason)
        RoleStart = Qt::UserRole + 3,      // QDateTime, may be null
        RoleEnd = Qt::UserRole + 4,        // QDateTime, may be null
        RoleSize = Qt::UserRole + 5,       // quint64 bytes; unset for what has no size (a stream)
        RoleFlags = Qt::UserRole + 6,      // flag word, bits 0 to 16 are the owner's
        RoleUnplayable = Qt::UserRole + 7, // QString, why the item cannot play; empty when it can
    };
    static constexpr unsigned MaxFlagBit = 16;

    explicit PlayListWidget(QWidget* parent = nullptr);
    ~PlayListWidget() override;

    // No size (a stream) shows no size line.
    void AddPlayItem(quint64 id, const QString& name, const QDateTime& start, const QDateTime& end,
                     std::optional<quint64> size);
    quint64 GetItemId(int row) const;
    QString GetItemName(int row) const;
    quint64 GetItemFlags(QListWidgetItem* item) const;
    void SetItemFlag(int row, unsigned bit, bool on);
    // Marks the item as one that cannot play, with the reason in its tool tip; an empty reason makes it playable
    // again.
    void SetItemUnplayable(int row, const QString& reason);
    // Normal text, selected text, text under the mouse, text of a flagged item, selection bar, separator.
    void SetColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4, const QColor& c5,
                   const QColor& c6);

    LxPlayListItemDelegate* GetDelegate() const { return m_delegate; }

signals:
    void deleteItem(QModelIndex index);

public slots:
    void on_item_deleted(QModelIndex index);

private:
    LxPlayListItemDelegate* m_delegate;
};
