/*
 * Shows the functions of the owning disassembly window's program structure as table rows that can
 * be filtered, with the callers and callees of the current row in two lists below. FormRefresh
 * rebuilds the rows from whatever structure the owner's job holds now. Every change of current
 * row, filter or structure ends in RowsCurrentChange, which refills both lists from that same
 * structure. Choosing a row or a list item calls the owner's GoTo with the function's start
 * address. The model, the table and the lists all identify a function by its index in the current
 * structure.
 */
#include "windows/disview/FormFunctions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/hextext/HexText.h"
#include "gui/Controls.h"
#include "gui/FilteredRows.h"
#include "gui/Wiring.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FunctionRows.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(330, 110, 460, 440);
constexpr std::string_view FormCaption = "Functions";
constexpr int RowHeight = 20;
// Every column in view at the window's first size: the name's widest, the numbers narrow.
constexpr int ColumnWidths[] = {150, 80, 60, 60, 50};
// The loop below indexes this array by every column of the model, so the two counts must agree at
// compile time.
static_assert(std::size(ColumnWidths) == TFunctionRows::ColumnCount);
// An item of the callers' and callees' lists keeps its function's index here.
constexpr int FunctionRole = Qt::UserRole;

} // namespace

TFormFunctions::TFormFunctions(TFormDis* owner) : QWidget(owner, Qt::Window), Owner(owner) {
    setWindowTitle(CaptionNaming(FormCaption, owner->FileName));
    AddCloseOnEscape(*this);
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));
    PlaceOverOwner(*this);

    RowModel = new TFunctionRows(this);
    EditFilter = new QLineEdit(this);
    EditFilter->setPlaceholderText(QStringLiteral("Filter names"));
    EditFilter->setClearButtonEnabled(true);
    Rows = new QTableView(this);
    Rows->setModel(RowModel);
    Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rows->setSelectionMode(QAbstractItemView::SingleSelection);
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setShowGrid(false);
    Rows->setWordWrap(false);
    Rows->verticalHeader()->hide();
    Rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Rows->verticalHeader()->setDefaultSectionSize(RowHeight);
    for (int column = 0; column < TFunctionRows::ColumnCount; ++column)
        Rows->horizontalHeader()->resizeSection(column, ColumnWidths[column]);
    Rows->horizontalHeader()->setStretchLastSection(true);

    LabelCallers = new QLabel(QStringLiteral("Callers"), this);
    Callers = new QListWidget(this);
    LabelCalls = new QLabel(QStringLiteral("Calls"), this);
    Calls = new QListWidget(this);
    auto* callers = new QVBoxLayout;
    callers->addWidget(LabelCallers);
    callers->addWidget(Callers);
    auto* calls = new QVBoxLayout;
    calls->addWidget(LabelCalls);
    calls->addWidget(Calls);
    auto* lists = new QHBoxLayout;
    lists->addLayout(callers);
    lists->addLayout(calls);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(EditFilter);
    // Of the height left over, the table takes three parts and the two lists two.
    layout->addWidget(Rows, 3);
    layout->addLayout(lists, 2);
    setTabOrder(EditFilter, Rows);
    setTabOrder(Rows, Callers);
    setTabOrder(Callers, Calls);

    WireEvent(Rows, QEvent::KeyPress, this, &TFormFunctions::RowsKeyPress);
    WireSignal(Rows, &QAbstractItemView::doubleClicked, this, &TFormFunctions::RowsDoubleClick);
    WireSignal(Rows->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
               &TFormFunctions::RowsCurrentChange);
    WireSignal(EditFilter, &QLineEdit::textChanged, this, &TFormFunctions::EditFilterChange);
    WireEvent(EditFilter, QEvent::KeyPress, this, &TFormFunctions::EditFilterKeyPress);
    // Enter and a double click both activate an item.
    WireSignal(Callers, &QListWidget::itemActivated, this, &TFormFunctions::ListItemActivated);
    WireSignal(Calls, &QListWidget::itemActivated, this, &TFormFunctions::ListItemActivated);
    FormRefresh();
}

void TFormFunctions::FormRefresh() {
    // The current function is remembered by its start address rather than its index, since the
    // rebuilt structure may number its functions differently; with no current row, the start of 0
    // is never used.
    const auto current = RowModel->FunctionOf(CurrentRow());
    const std::uint32_t start = current ? RowModel->StartOf(*current) : 0;
    const TProgramStructure* structure = Owner->Structure->Current();
    RowModel->Make(Owner->Image.get(), structure);
    setWindowTitle(CaptionNaming(FormCaption, Owner->FileName));
    // The old function is made current again only where the new structure still has a function
    // starting at the same address; otherwise no row is made current here.
    if (current && structure)
        if (const auto index = structure->FunctionIndexAt(start))
            MakeCurrent(RowModel->RowOf(*index));
    // The lists are refilled even when the same row stays current, as its callers and callees may
    // differ in the new structure.
    RowsCurrentChange();
}

void TFormFunctions::EditFilterChange(const QString& text) {
    RowModel->SetFilter(text);
    // The filter can hide the current row or move it, so the lists are refilled for whatever row
    // is current afterwards.
    RowsCurrentChange();
}

void TFormFunctions::FormChoose(int row) {
    if (const auto function = RowModel->FunctionOf(row)) Owner->GoTo(RowModel->StartOf(*function));
}

void TFormFunctions::RowsCurrentChange() {
    FillList(*Callers, true);
    FillList(*Calls, false);
}

void TFormFunctions::FillList(QListWidget& list, bool callers) {
    list.clear();
    const auto function = RowModel->FunctionOf(CurrentRow());
    const TProgramStructure* structure = Owner->Structure->Current();
    // With no current row, or no structure found yet, the list stays empty.
    if (!function || !structure) return;
    for (const std::uint32_t other :
         callers ? structure->Callers(*function) : structure->Calls(*function)) {
        // Each item reads as the function's name, two spaces and its start in hex, and carries the
        // function's index so that activating it needs no lookup by text.
        auto* item = new QListWidgetItem(RowModel->NameOf(other) + QStringLiteral("  ") +
                                         Latin1(HexText8(RowModel->StartOf(other))));
        item->setData(FunctionRole, other);
        list.addItem(item);
    }
}

void TFormFunctions::ListItemActivated(QListWidgetItem* item) {
    if (!item) return;
    const auto function = item->data(FunctionRole).toUInt();
    Owner->GoTo(RowModel->StartOf(function));
    // The function followed becomes the current row, shown even where the filter hid it.
    if (RowModel->RowOf(function) < 0) EditFilter->clear();
    MakeCurrent(RowModel->RowOf(function));
}

int TFormFunctions::CurrentRow() const {
    return kelpo::CurrentRow(*Rows);
}

void TFormFunctions::MakeCurrent(int row) {
    kelpo::MakeCurrent(*Rows, row);
}

bool TFormFunctions::RowsKeyPress(QKeyEvent& event) {
    // Only Return and Enter are taken; any other key is left to the table's own handling.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    FormChoose(CurrentRow());
    return true;
}

void TFormFunctions::RowsDoubleClick(const QModelIndex& index) {
    if (index.isValid()) FormChoose(index.row());
}

bool TFormFunctions::EditFilterKeyPress(QKeyEvent& event) {
    return FilterFieldKey(event, *Rows, [this](int row) { FormChoose(row); });
}

} // namespace kelpo
