/*
 * Feeds the symbol table window. MakeRows copies each name that ForEachEffectiveName yields (found
 * names only while WithFound is set) into Rows with a description, records what it read, and
 * Narrow lists in Shown the rows passing the filter. Stale compares that record with the image,
 * and Refresh rebuilds the rows inside a model reset. Image is a reference to the window's own
 * pointer, so a replaced image shows up at the next Stale.
 */
#include "windows/disview/SymbolRows.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "image/kinds/EffectiveNames.h"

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

// The user's own names come from no file.
const QString UserNameDescription = QStringLiteral("User's name");
// The structure analysis's names say so before what was found.
const QString FoundNamePrefix = QStringLiteral("Found: ");
constexpr TColor FoundNameColor = clGray;

} // namespace

TSymbolRows::TSymbolRows(const std::shared_ptr<TAccess>& image, QObject* parent)
    : QAbstractTableModel(parent), Image(image) {
    // No view is attached yet, so the first rows are made without the reset that Refresh wraps
    // around MakeRows.
    MakeRows();
}

int TSymbolRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Shown.size());
}

int TSymbolRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSymbolRows::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    if (!index.isValid() || row < 0 || static_cast<std::size_t>(row) >= Shown.size() ||
        column < 0 || column >= ColumnCount)
        return {};
    const TColumnLook& look = Looks[column];
    switch (role) {
    case Qt::DisplayRole: {
        const TRow& shown = Rows[static_cast<std::size_t>(Shown[static_cast<std::size_t>(row)])];
        if (column == NameColumn) return shown.Name;
        if (column == AddressColumn) return Latin1(HexText8(shown.Address));
        return shown.Description;
    }
    case Qt::FontRole:
        // Each column has its own face and style: names italic, addresses bold, descriptions
        // regular.
        return MakeFont(look.Face, FontPoints, look.Style);
    case Qt::ForegroundRole:
        // Only the name of a found row turns gray; its address and description keep the column's
        // color.
        if (column == NameColumn &&
            Rows[static_cast<std::size_t>(Shown[static_cast<std::size_t>(row)])].Found)
            return ToQColor(FoundNameColor);
        return ToQColor(look.Color);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(look.Alignment);
    default:
        return {};
    }
}

QVariant TSymbolRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return Latin1(Looks[section].Title);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Looks[section].Alignment);
    return {};
}

bool TSymbolRows::Stale() const {
    const TAccess* image = Image.get();
    // A replaced or cleared image always counts as changed; with no image both before and after,
    // nothing is stale.
    if (image != MadeFrom) return true;
    // The found names' revision matters only while they are shown, but turning WithFound either
    // way makes the rows stale.
    return image &&
           (image->Symbols.Count() != MadeFromRecords ||
            image->UserNames.Revision() != MadeFromRevision || WithFound != MadeWithFound ||
            (WithFound && image->FoundNames.Revision() != MadeFromFound));
}

void TSymbolRows::Refresh() {
    beginResetModel();
    MakeRows();
    endResetModel();
}

void TSymbolRows::MakeRows() {
    Rows.clear();
    MadeFrom = Image.get();
    MadeFromRecords = 0;
    MadeFromRevision = 0;
    if (MadeFrom) {
        MadeFromRecords = MadeFrom->Symbols.Count();
        MadeFromRevision = MadeFrom->UserNames.Revision();
        MadeFromFound = MadeFrom->FoundNames.Revision();
        MadeWithFound = WithFound;
        ForEachEffectiveName(
            *MadeFrom,
            [&](const TEffectiveName& name) {
                const bool found = name.Source == TNameSource::Found;
                // User names get a fixed description, found names get the prefix before their own,
                // and any other name keeps its description as given.
                Rows.push_back({name.Address, Latin1(name.Name),
                                name.Source == TNameSource::User ? UserNameDescription
                                : found ? FoundNamePrefix + Latin1(name.Description)
                                        : Latin1(name.Description),
                                found});
            },
            WithFound);
    }
    // The filter outlives a rebuild: the new rows are narrowed by the text already set.
    Narrow();
}

void TSymbolRows::SetFilter(const QString& text) {
    if (text == FilterText) return;
    beginResetModel();
    FilterText = text;
    Narrow();
    endResetModel();
}

void TSymbolRows::Narrow() {
    Shown.clear();
    // Rising indexes keep Shown in the address order that RowOf's binary search relies on.
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (FilterText.isEmpty() || Rows[i].Name.contains(FilterText, Qt::CaseInsensitive))
            Shown.push_back(static_cast<std::int32_t>(i));
}

std::optional<std::uint32_t> TSymbolRows::AddressOf(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= Shown.size()) return std::nullopt;
    return Rows[static_cast<std::size_t>(Shown[static_cast<std::size_t>(row)])].Address;
}

int TSymbolRows::RowOf(std::uint32_t address) const {
    // Shown rows rise by address, as the rows do.
    const auto at =
        std::lower_bound(Shown.begin(), Shown.end(), address, [&](std::int32_t i, std::uint32_t a) {
            return Rows[static_cast<std::size_t>(i)].Address < a;
        });
    // For example, with shown addresses 80010000 and 80010040, a search for 80010020 lands on the
    // second row, whose address differs, so the result is -1.
    if (at == Shown.end() || Rows[static_cast<std::size_t>(*at)].Address != address) return -1;
    return static_cast<int>(at - Shown.begin());
}

QString TSymbolRows::RowText(int row) const {
    QStringList columns;
    // This goes through data's display role, so an address reads as it does in the table, and a
    // row outside Shown gives three empty fields.
    for (int column = 0; column < ColumnCount; ++column)
        columns << data(index(row, column)).toString();
    return columns.join(u'\t');
}

} // namespace kelpo
