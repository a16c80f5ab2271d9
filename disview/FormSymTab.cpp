#include "disview/FormSymTab.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "disview/SymbolRows.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(298, 100, 379, 300);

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
    setWindowTitle(QStringLiteral("Symbol Table"));
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));

    RowModel = new TSymbolRows(Image, this);
    Rows = new TRowList(this);
    Rows->setModel(RowModel);
    Rows->setItemDelegate(new TRowDelegate(Rows));
    // The list fills the window whatever its size; a layout leaves room for controls to
    // come above it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Rows);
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
    RowModel->Refresh();
}

void TFormSymbolTable::FormPaint() {
    if (RowModel->Stale()) RowModel->Refresh();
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
    // The list's own copy takes one cell; the window copies whole rows.
    if (!event.matches(QKeySequence::Copy)) return false;
    FormCopy();
    return true;
}

} // namespace kelpo
