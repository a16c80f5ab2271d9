/*
 * Lets a filter field above a table drive it: these helpers read and set the table's current row
 * through its selection model, and turn the field's keys into choosing a row or entering the
 * table.
 */
#include "gui/FilteredRows.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

namespace kelpo {

int CurrentRow(const QTableView& rows) {
    const QModelIndex current = rows.currentIndex();
    return current.isValid() ? current.row() : -1;
}

void MakeCurrent(QTableView& rows, int row) {
    const QAbstractItemModel* model = rows.model();
    if (!model || row < 0 || row >= model->rowCount()) return;
    const QModelIndex index = model->index(row, 0);
    rows.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    rows.scrollTo(index);
}

bool FilterFieldKey(const QKeyEvent& event, QTableView& rows,
                    const std::function<void(int)>& choose) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int current = CurrentRow(rows);
        // With no current row, row 0 is passed even when the filter left the table empty.
        choose(current >= 0 ? current : 0);
        return true;
    }
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        rows.setFocus();
        // The key is taken and not passed on, so the first Down lands on row 0 rather than row 1;
        // on an empty table MakeCurrent changes nothing.
        if (CurrentRow(rows) < 0) MakeCurrent(rows, 0);
        return true;
    default:
        return false;
    }
}

} // namespace kelpo
