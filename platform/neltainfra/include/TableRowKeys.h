#pragma once

class QTableView;

namespace INFRA
{

// In a table that selects whole rows, Home and End go to the first and the last row, as Ctrl+Home and Ctrl+End do:
// the first or last cell of the row, where a table takes them, looks like no move at all.
void KeepRowKeys(QTableView* view);

} // namespace INFRA
