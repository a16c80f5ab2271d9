#include "windows/disview/FormSymTab.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/FilteredRows.h"
#include "gui/Wiring.h"
#include "windows/disview/SymbolRows.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(298, 100, 379, 300);
constexpr std::string_view FormCaption = "Symbol Table";

// Rows 20 pixels apart; names end near x = 80, addresses start near 95, descriptions
// near 165, as the table has always been laid out.
constexpr int RowHeight = 20;
constexpr int NameWidth = 88;
constexpr int AddressWidth = 77;

// Rows are what is selected and current: no cell of them wears a focus frame of its own,
// which would also tint the text under it.
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// A list of rows: Home and End go to the first and the last row, not to the first and
// the last column of the current one.
class TRowList : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
};

} // namespace

TFormSymbolTable::TFormSymbolTable(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(Latin1(FormCaption));
    AddCloseOnEscape(*this);
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));
    PlaceOverOwner(*this);

    RowModel = new TSymbolRows(Image, this);
    EditFilter = new QLineEdit(this);
    EditFilter->setPlaceholderText(QStringLiteral("Filter names"));
    EditFilter->setClearButtonEnabled(true);
    Rows = new TRowList(this);
    Rows->setModel(RowModel);
    Rows->setItemDelegate(new TRowDelegate(Rows));
    // The list fills the window below the filter whatever its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(EditFilter);
    layout->addWidget(Rows);
    setTabOrder(EditFilter, Rows);
    Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setShowGrid(false);
    Rows->setWordWrap(false);
    Rows->setTextElideMode(Qt::ElideNone);
    Rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Rows->verticalHeader()->hide();
    Rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Rows->verticalHeader()->setDefaultSectionSize(RowHeight);
    Rows->horizontalHeader()->setHighlightSections(false);
    Rows->horizontalHeader()->resizeSection(TSymbolRows::NameColumn, NameWidth);
    Rows->horizontalHeader()->resizeSection(TSymbolRows::AddressColumn, AddressWidth);
    Rows->horizontalHeader()->setStretchLastSection(true);
    // The rows lie on the window's own background, as they always have.
    QPalette palette = Rows->palette();
    palette.setColor(QPalette::Base, ToQColor(ButtonFaceColor()));
    Rows->setPalette(palette);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(0);
    WireSignal(RefreshTimer, &QTimer::timeout, this, &TFormSymbolTable::FormPaint);

    WireEvent(this, QEvent::Show, this, &TFormSymbolTable::WindowShow);
    WireEvent(Rows->viewport(), QEvent::Paint, this, &TFormSymbolTable::RowsPaint);
    WireEvent(Rows, QEvent::KeyPress, this, &TFormSymbolTable::RowsKeyPress);
    WireSignal(Rows, &QAbstractItemView::doubleClicked, this, &TFormSymbolTable::RowsDoubleClick);
    WireSignal(EditFilter, &QLineEdit::textChanged, this, &TFormSymbolTable::EditFilterChange);
    WireEvent(EditFilter, QEvent::KeyPress, this, &TFormSymbolTable::EditFilterKeyPress);
}

TFormSymbolTable::~TFormSymbolTable() {
    // The rows read Image, which goes before the children would.
    delete Rows;
    delete RowModel;
}

QString TFormSymbolTable::SelectedText() const {
    QModelIndexList selected = Rows->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& row : selected)
        text += RowModel->RowText(row.row()) + u'\n';
    return text;
}

void TFormSymbolTable::FormShow() {
    setWindowTitle(CaptionNaming(FormCaption, FileName));
    RowModel->Refresh();
    EditFilter->setFocus();
}

void TFormSymbolTable::FormPaint() {
    if (!RowModel->Stale()) return;
    const std::optional<std::uint32_t> current = RowModel->AddressOf(CurrentRow());
    RowModel->Refresh();
    if (current) MakeCurrent(RowModel->RowOf(*current));
}

void TFormSymbolTable::EditFilterChange(const QString& text) {
    RowModel->SetFilter(text);
}

void TFormSymbolTable::FormChoose(int row) {
    const std::optional<std::uint32_t> address = RowModel->AddressOf(row);
    if (address && OnChoose) OnChoose(*address);
}

int TFormSymbolTable::CurrentRow() const {
    return kelpo::CurrentRow(*Rows);
}

void TFormSymbolTable::MakeCurrent(int row) {
    kelpo::MakeCurrent(*Rows, row);
}

void TFormSymbolTable::FormCopy() {
    const QString text = SelectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TFormSymbolTable::WindowShow(QShowEvent& /*event*/) {
    FormShow();
}

void TFormSymbolTable::RowsPaint(QEvent& /*event*/) {
    // New rows change the list's layout, which a paint under way must not do: they come
    // right after it, and this paint shows the rows known so far.
    if (RowModel->Stale()) RefreshTimer->start();
}

bool TFormSymbolTable::RowsKeyPress(QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        FormChoose(CurrentRow());
        return true;
    }
    // The list's own copy takes one cell; the window copies whole rows.
    if (!event.matches(QKeySequence::Copy)) return false;
    FormCopy();
    return true;
}

void TFormSymbolTable::RowsDoubleClick(const QModelIndex& index) {
    if (index.isValid()) FormChoose(index.row());
}

bool TFormSymbolTable::EditFilterKeyPress(QKeyEvent& event) {
    return FilterFieldKey(event, *Rows, [this](int row) { FormChoose(row); });
}

} // namespace kelpo
