#include "ColumnFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

namespace INFRA
{

void FitColumns(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    const QScreen* screen = view->screen();
    const int most = screen ? screen->availableGeometry().width() / 2 : 960;
    const QAbstractItemView* items = view;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) == QHeaderView::Fixed)
            continue;
        const int wanted = qMin(most, qMax(header->sectionSizeHint(column), items->sizeHintForColumn(column)));
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

void KeepColumnsFitted(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    auto fit = [view] { FitColumns(view); };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, fit);
    FitColumns(view);
}

} // namespace INFRA
