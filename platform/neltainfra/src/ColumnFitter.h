#pragma once

#include <QHash>
#include <QObject>
#include <QStyleOptionViewItem>

class QTableView;

namespace INFRA
{

// Keeps one view's columns as wide as their texts: new rows are measured alone, everything else (a reset, a sort,
// other header texts) once per event-loop turn however often it comes. What a column was fitted to is kept, so that
// a resize of the view that gives a stretched last column less than that gives it back without measuring.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ColumnFitter(QTableView* view);
    QStyleOptionViewItem MeasureOptions() const;
    int WidestCell(const QStyleOptionViewItem& option, int column, int first, int last) const;
    int MostWidth() const;
    void Grow(int column, int wanted);
    void KeepFitted();

    QTableView* m_view;
    QHash<int, int> m_fitted; // column: the width its texts want
    bool m_fitAllPending = false;
};

} // namespace INFRA
