#include "ColumnFit.h"

#include "ColumnFitter.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace INFRA
{

void FitColumns(QTableView* view)
{
    ColumnFitter::Of(view)->FitAll();
}

void KeepColumnsFitted(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    ColumnFitter* fitter = ColumnFitter::Of(view);
    // Scrolled a column at a time, the view stops short of the last column's end when the columns do not add up to
    // its width.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto all = [fitter] { fitter->ScheduleFitAll(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, fitter, all);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, fitter, all);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fitter, all);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fitter,
                     [fitter](const QModelIndex& parent, int first, int last) {
                         if (!parent.isValid())
                             fitter->FitRows(first, last);
                     });
    fitter->FitAll();
}

} // namespace INFRA
