/*
 * Widens a table view's columns to fit header and cell contents, never narrowing them and capping
 * each at half the screen width. FitAll uses the view's own size hints. FitRows measures only the
 * given rows, through each cell's widget or delegate, with options built like the view's.
 * ScheduleFitAll merges repeated requests into one queued FitAll, and while one is pending FitRows
 * does nothing. Each view has one fitter, found again as a direct child by its object name.
 */
#include "ColumnFitter.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

namespace INFRA
{

namespace
{

// As many rows as the view itself measures for a column's size hint.
constexpr int kMostRowsMeasured = 1000;

} // namespace

ColumnFitter::ColumnFitter(QTableView* view) : QObject(view), m_view(view)
{
    // Of looks the fitter up by this exact name; changing it would make a new fitter on every
    // call.
    setObjectName(QStringLiteral("ColumnFitter"));
}

ColumnFitter* ColumnFitter::Of(QTableView* view)
{
    auto* fitter = view->findChild<ColumnFitter*>(QStringLiteral("ColumnFitter"), Qt::FindDirectChildrenOnly);
    return fitter ? fitter : new ColumnFitter(view);
}

int ColumnFitter::MostWidth() const
{
    const QScreen* screen = m_view->screen();
    // For example, a 1920px-wide available screen caps columns at 960; 960 is also used when the
    // view has no screen.
    return screen ? screen->availableGeometry().width() / 2 : 960;
}

void ColumnFitter::Grow(int column, int wanted)
{
    wanted = qMin(MostWidth(), wanted);
    QHeaderView* header = m_view->horizontalHeader();
    // Columns only grow, so a wider width set by the user or by an earlier fit stays.
    if (wanted > header->sectionSize(column))
        header->resizeSection(column, wanted);
}

void ColumnFitter::FitAll()
{
    // Cleared first, so FitRows measures again and a FitAll queued before this call finds nothing
    // pending and does not repeat the work.
    m_fitAllPending = false;
    QHeaderView* header = m_view->horizontalHeader();
    const QAbstractItemView* items = m_view;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) == QHeaderView::Fixed)
            continue;
        // The larger of the header text's hint and the view's own measure of the column's cells.
        Grow(column, qMax(header->sectionSizeHint(column), items->sizeHintForColumn(column)));
    }
}

// What the view's own (protected) viewOptions() gives its delegates to measure with.
QStyleOptionViewItem ColumnFitter::MeasureOptions() const
{
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.state &= ~QStyle::State_MouseOver;
    option.font = m_view->font();
    option.fontMetrics = QFontMetrics(option.font);
    if (!m_view->hasFocus())
        option.state &= ~QStyle::State_HasFocus;
    const int icon = m_view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_view);
    option.decorationSize = m_view->iconSize().isValid() ? m_view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = m_view->textElideMode();
    option.rect = QRect();
    option.showDecorationSelected = true;
    if (m_view->wordWrap())
        option.features = QStyleOptionViewItem::WrapText;
    option.locale = m_view->locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = m_view;
    return option;
}

int ColumnFitter::WidestCell(const QStyleOptionViewItem& option, int column, int first, int last) const
{
    const QAbstractItemModel* model = m_view->model();
    int widest = 0;
    for (int row = first; row <= last; ++row) {
        if (m_view->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column, m_view->rootIndex());
        // A cell carrying a widget is measured by that widget's size hint instead of the
        // delegate's.
        if (const QWidget* editor = m_view->indexWidget(index))
            widest = qMax(widest, editor->sizeHint().width());
        else if (QAbstractItemDelegate* delegate = m_view->itemDelegate(index))
            widest = qMax(widest, delegate->sizeHint(option, index).width());
    }
    // One extra pixel for the grid line; for example, a widest cell of 120 gives 121.
    return m_view->showGrid() ? widest + 1 : widest;
}

void ColumnFitter::FitRows(int first, int last)
{
    // A pending full fit will measure these rows too, so measuring them now would be wasted.
    if (m_fitAllPending || !m_view->model())
        return;
    // The view measures no more rows for a whole column either.
    last = qMin(last, first + kMostRowsMeasured - 1);
    QHeaderView* header = m_view->horizontalHeader();
    m_view->ensurePolished();
    const QStyleOptionViewItem option = MeasureOptions();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) == QHeaderView::Fixed)
            continue;
        Grow(column, WidestCell(option, column, first, last));
    }
}

void ColumnFitter::ScheduleFitAll()
{
    // Asked ten times in one turn, this still queues a single FitAll.
    if (m_fitAllPending)
        return;
    m_fitAllPending = true;
    // Queued with the fitter as context, so the call is dropped if the fitter is deleted along
    // with its view.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_fitAllPending)
                FitAll();
        },
        Qt::QueuedConnection);
}

} // namespace INFRA
