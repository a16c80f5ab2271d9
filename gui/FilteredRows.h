#pragma once
// A table of rows under a filter field, as the symbol table and the functions window have
// them: the current row, making a row current, and the filter field's keys.

#include <functional>

class QKeyEvent;
class QTableView;

namespace kelpo {

// The current row, or -1.
int CurrentRow(const QTableView& rows);
// Selects the row, whole, and shows it; a row outside the table changes nothing.
void MakeCurrent(QTableView& rows, int row);
// The filter field's keys: Enter chooses the row the user moved to, else the first the
// filter left; Down and Page Down go on into the table, at its first row when none is
// current yet. Whether the key was taken.
bool FilterFieldKey(const QKeyEvent& event, QTableView& rows,
                    const std::function<void(int)>& choose);

} // namespace kelpo
