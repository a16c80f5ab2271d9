#pragma once
// The functions window (View > Functions, Shift+F): a filter field above one row per
// function of the program structure of the disassembly window that opened it (name,
// address, size, callers, calls), and below, for the current row, the functions that call
// it and those it calls. Enter or a double click on a row or on a caller or callee moves
// the disassembly window there, as a jump it can go back from; following a caller or callee
// also makes it the current row. The rows follow the structure each time it is found.

#include <QWidget>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QTableView;

namespace kelpo {

class TFormDis;
class TFunctionRows;

class TFormFunctions : public QWidget {
    Q_OBJECT
public:
    explicit TFormFunctions(TFormDis* owner);

    QLineEdit* EditFilter;
    QTableView* Rows;
    TFunctionRows* RowModel;
    QLabel* LabelCallers;
    QListWidget* Callers;
    QLabel* LabelCalls;
    QListWidget* Calls;

    // The rows made again from the owner's structure as it is now, the current function
    // kept where it still is one.
    void FormRefresh();
    void EditFilterChange(const QString& text);
    // The row's function: the disassembly window goes to its start.
    void FormChoose(int row);
    // The current row changed: its callers and callees listed.
    void RowsCurrentChange();
    // A caller or callee followed.
    void ListItemActivated(QListWidgetItem* item);

private:
    bool RowsKeyPress(QKeyEvent& event);
    void RowsDoubleClick(const QModelIndex& index);
    bool EditFilterKeyPress(QKeyEvent& event);
    int CurrentRow() const;
    void MakeCurrent(int row);
    void FillList(QListWidget& list, bool callers);

    TFormDis* Owner;
};

} // namespace kelpo
