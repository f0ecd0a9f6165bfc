#pragma once

#include <QObject>
#include <QStyleOptionViewItem>

class QTableView;

namespace INFRA
{

// Keeps one view's columns as wide as their texts: new rows are measured alone, everything else (a reset, a sort,
// other header texts) once per event-loop turn however often it comes.
class ColumnFitter : public QObject
{
    Q_OBJECT
public:
    // Measures the header and up to 1000 rows of each column, now.
    void FitAll();
    // Measures rows first to last of each column (at most 1000 of them), now.
    void FitRows(int first, int last);
    // FitAll at the next turn of the event loop, once however often asked before.
    void ScheduleFitAll();

    // The view's fitter, made on the first call.
    static ColumnFitter* Of(QTableView* view);

private:
    explicit ColumnFitter(QTableView* view);
    QStyleOptionViewItem MeasureOptions() const;
    int WidestCell(const QStyleOptionViewItem& option, int column, int first, int last) const;
    int MostWidth() const;
    void Grow(int column, int wanted);

    QTableView* m_view;
    bool m_fitAllPending = false;
};

} // namespace INFRA
