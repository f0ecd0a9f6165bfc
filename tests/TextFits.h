#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <QtTest>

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
// width, wanted width"; the last one (often stretched) included, and also when scrolled fully right the columns do
// not end inside the view.
inline QStringList CutColumns(QTableView* view)
{
    QStringList cut;
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemView* items = view;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) == QHeaderView::Fixed)
            continue;
        const int wanted = qMax(header->sectionSizeHint(column), items->sizeHintForColumn(column));
        if (wanted > header->sectionSize(column))
            cut << QStringLiteral("%1 \"%2\": %3 shown, %4 wanted")
                       .arg(column)
                       .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                       .arg(header->sectionSize(column))
                       .arg(wanted);
    }
    QScrollBar* bar = view->horizontalScrollBar();
    const int scrolled = bar->value();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    int last = header->count() - 1;
    while (last >= 0 && header->isSectionHidden(header->logicalIndex(last)))
        --last;
    if (last >= 0) {
        const int column = header->logicalIndex(last);
        const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
        if (end > header->viewport()->width() + 1)
            cut << QStringLiteral("%1 \"%2\": ends at %3 of %4 scrolled fully right")
                       .arg(column)
                       .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                       .arg(end)
                       .arg(header->viewport()->width());
    }
    bar->setValue(scrolled);
    return cut;
}

// The texts shown in part on the widget's visible children and tables, as "name "text": shown, wanted".
inline QStringList CutTexts(QWidget* shown)
{
    QStringList cut;
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        QString text;
        if (w->isVisible() && !Fits(w, &text))
            cut << QStringLiteral("%1 \"%2\": %3 shown, %4 wanted")
                       .arg(w->objectName(), text)
                       .arg(w->width())
                       .arg(w->sizeHint().width());
    }
    for (QTableView* table : shown->findChildren<QTableView*>())
        if (table->isVisible())
            for (const QString& column : CutColumns(table))
                cut << table->objectName() + " column " + column;
    return cut;
}

// CutTexts of every page of a console (a list of pages beside the stack that shows them) and of every tab on them,
// each chosen as the operator chooses it; the first page is shown again at the end.
inline QStringList CutOnPages(QListWidget* pages, QStackedWidget* stack)
{
    QStringList cut;
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->item(page)->isHidden())
            continue;
        pages->setCurrentRow(page);
        QCoreApplication::processEvents();
        QWidget* shown = stack->currentWidget();
        const QList<QTabWidget*> tabs = shown->findChildren<QTabWidget*>();
        if (tabs.isEmpty())
            cut << CutTexts(shown);
        for (QTabWidget* tab : tabs)
            for (int i = 0; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QCoreApplication::processEvents();
                cut << CutTexts(shown);
            }
    }
    pages->setCurrentRow(0);
    cut.removeDuplicates();
    return cut;
}

// The _data table of a console case run in each language the consoles ship: one row, "language", per language.
inline void AddConsoleLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char* language : {"Deutsch", "English"})
        QTest::newRow(language) << QString::fromLatin1(language);
}
