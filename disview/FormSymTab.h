#pragma once
// The symbol table window: a list of rows, one per symbol of the image, with its name,
// address and description. It scrolls, it can be resized, its rows can be selected, and
// Ctrl+C copies the selected rows as text. It keeps no copy of the table: every paint
// shows the records the table holds then.

#include <QWidget>
#include <memory>

#include "image/Access.h"

class QEvent;
class QKeyEvent;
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

    // The list, filling the client area.
    QTableView* Rows;
    TSymbolRows* RowModel;

    // The selected rows as text, top row first: per row its name, address and description
    // separated by tabs, and a line feed after each row.
    QString SelectedText() const;

    void FormShow();
    // Right after a paint request of the list that found records added to the table since
    // (a Read Again of a PS-X EXE adds ten): they become rows.
    void FormPaint();
    void FormCopy();

private:
    void WindowShow(QShowEvent& event);
    void RowsPaint(QEvent& event);
    bool RowsKeyPress(QKeyEvent& event);

    // Runs FormPaint once the paint that found new records has ended.
    QTimer* RefreshTimer;
};

} // namespace kelpo
