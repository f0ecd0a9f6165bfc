#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QWidget>

// A text shown whole, or shortened with the whole text as its tool tip.
inline bool Fits(QWidget* w, QString* text)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        *text = label->text();
        if (label->wordWrap())
            return label->height() >= label->heightForWidth(label->width());
        if (!label->toolTip().isEmpty() && label->toolTip() != label->text())
            return true;
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
        // A push button's text has the room inside its padding (a small fixed button may do without a margin).
        *text = push->text();
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = *text;
        const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const int iconWidth = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        return text->isEmpty() || push->fontMetrics().horizontalAdvance(*text) + iconWidth <= room.width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        *text = button->text();
    } else {
        return true;
    }
    return text->isEmpty() ||
           (w->sizeHint().width() <= w->width() && w->fontMetrics().tightBoundingRect(*text).height() <= w->height());
}

// The columns of a table whose header text or shown cells want more room than the column has, as "column: shown
// width, wanted width".
inline QStringList CutColumns(QTableView* view)
{
    QStringList cut;
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemView* items = view;
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || column == header->count() - 1)
            continue;
        const int wanted = qMax(header->sectionSizeHint(column), items->sizeHintForColumn(column));
        if (wanted > header->sectionSize(column))
            cut << QStringLiteral("%1 \"%2\": %3 shown, %4 wanted")
                       .arg(column)
                       .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                       .arg(header->sectionSize(column))
                       .arg(wanted);
    }
    return cut;
}
