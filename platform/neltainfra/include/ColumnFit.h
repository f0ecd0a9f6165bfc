#pragma once

class QTableView;

namespace INFRA
{

// Widens each shown column of view that its header text or the cells shown want more room for, up to half the
// screen. Never narrows a column; a column of fixed size (a check column) keeps its width.
void FitColumns(QTableView* view);
// FitColumns now; later new rows widen the columns they need (only they are measured), and a reset, a sort or other
// header texts (another language) fit every column again, once per turn of the event loop. Call after the model is
// set; a model set later needs another call.
void KeepColumnsFitted(QTableView* view);

} // namespace INFRA
