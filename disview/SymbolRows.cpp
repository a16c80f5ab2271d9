/*
 * A table model over the image's symbol table, with three columns whose font, colour and alignment
 * come from Looks. Nothing is cached: data reads the record from Image each time a view asks.
 * Shown is the row count the views were told of. Refresh brings Shown to the table's count,
 * inserting rows when the table grew and resetting the model when it shrank, then reports every
 * shown cell as changed. RowText joins one row's display strings with tabs.
 */
#include "disview/SymbolRows.h"

#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "hextext/HexText.h"

namespace kelpo {

namespace {

constexpr int FontPoints = 10;

struct TColumnLook {
    const char* Title;
    const char* Face;
    unsigned Style;
    TColor Color;
    Qt::Alignment Alignment;
};

// The names end at the column's right edge, as they end at one place in a listing.
constexpr TColumnLook Looks[TSymbolRows::ColumnCount] = {
    {"Name", "Ariel", fsItalic, clGreen, Qt::AlignRight | Qt::AlignVCenter},
    {"Address", "Courier New", fsBold, clBlack, Qt::AlignLeft | Qt::AlignVCenter},
    {"Description", "Courier New", fsRegular, clBlue, Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

TSymbolRows::TSymbolRows(const std::shared_ptr<TAccess>& image, QObject* parent)
    : QAbstractTableModel(parent), Image(image) {
    // Starting from the table's count means a new model is not Stale.
    Shown = TableCount();
}

int TSymbolRows::TableCount() const {
    // No image counts as an empty table.
    return Image ? Image->Symbols.Count() : 0;
}

int TSymbolRows::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no rows.
    return parent.isValid() ? 0 : Shown;
}

int TSymbolRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSymbolRows::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    // A row the table no longer holds (its image was dropped) reads as empty until the
    // next refresh.
    if (!index.isValid() || row >= TableCount() || column < 0 || column >= ColumnCount) return {};
    const TColumnLook& look = Looks[column];
    switch (role) {
    case Qt::DisplayRole: {
        const TSymbolRec& symbol = Image->Symbols.Items(row);
        if (column == NameColumn) return Latin1(symbol.Name);
        if (column == AddressColumn) return Latin1(HexText8(symbol.Address));
        return Latin1(symbol.Description);
    }
    case Qt::FontRole:
        // A new font is built on every call for this role.
        return MakeFont(look.Face, FontPoints, look.Style);
    case Qt::ForegroundRole:
        return ToQColor(look.Color);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(look.Alignment);
    default:
        return {};
    }
}

QVariant TSymbolRows::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers get no data, so views fall back to their own.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return Latin1(Looks[section].Title);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Looks[section].Alignment);
    return {};
}

bool TSymbolRows::Stale() const {
    return TableCount() != Shown;
}

void TSymbolRows::Refresh() {
    const int count = TableCount();
    // When the table grew, only the new rows are inserted: Shown 10 and count 14 inserts rows 10
    // to 13.
    if (count > Shown) {
        beginInsertRows({}, Shown, count - 1);
        Shown = count;
        endInsertRows();
    } else if (count < Shown) {
        // A smaller table resets the whole model rather than removing particular rows.
        beginResetModel();
        Shown = count;
        endResetModel();
    }
    // Records already shown may have been read again with other values.
    if (Shown > 0) emit dataChanged(index(0, 0), index(Shown - 1, ColumnCount - 1));
}

QString TSymbolRows::RowText(int row) const {
    QStringList columns;
    for (int column = 0; column < ColumnCount; ++column)
        columns << data(index(row, column)).toString();
    return columns.join(u'\t');
}

} // namespace kelpo
