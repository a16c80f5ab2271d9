#pragma once
// The symbol table window: a filter field above a list of rows, one per address that has
// a name, in address order, with the name that wins there, its address and description.
// It scrolls, it can be resized, its rows can be selected, and Ctrl+C copies the selected
// rows as text. Typing into the filter narrows the list to names containing the text;
// Enter or a double click on a row tells the window that opened it to go there. The
// rows follow the image's names at the list's next paint.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "image/kinds/Access.h"

class QEvent;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QShowEvent;
class QTableView;
class QTimer;

namespace kelpo {

class TSymbolRows;

class TFormSymbolTable : public QWidget {
    Q_OBJECT
public:
    explicit TFormSymbolTable(QWidget* owner);
    ~TFormSymbolTable() override;

    // Set by the opener before showing; shared, so the window outlives a replaced image.
    std::shared_ptr<TAccess> Image;
    // The file the image was loaded from, set with Image; its name follows the caption.
    std::string FileName;
    // A row was chosen: its address.
    std::function<void(std::uint32_t)> OnChoose;

    QLineEdit* EditFilter;
    // The list, filling the client area below the filter.
    QTableView* Rows;
    TSymbolRows* RowModel;

    // The selected rows as text, top row first: per row its name, address and description
    // separated by tabs, and a line feed after each row.
    QString SelectedText() const;

    void FormShow();
    // Right after a paint request of the list that found the image's names changed: the
    // rows are made again, the current row kept where its address still shows.
    void FormPaint();
    void FormCopy();
    void EditFilterChange(const QString& text);
    // Chooses the row: OnChoose hears its address.
    void FormChoose(int row);

private:
    void WindowShow(QShowEvent& event);
    void RowsPaint(QEvent& event);
    bool RowsKeyPress(QKeyEvent& event);
    void RowsDoubleClick(const QModelIndex& index);
    bool EditFilterKeyPress(QKeyEvent& event);
    // The row of the current index, or -1.
    int CurrentRow() const;
    void MakeCurrent(int row);

    // Runs FormPaint once the paint that found the names changed has ended.
    QTimer* RefreshTimer;
};

} // namespace kelpo
