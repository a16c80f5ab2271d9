/*
 * Serves the functions window's table. Make builds one row per function of the program structure,
 * caching its start, size, caller and callee counts and name, and Narrow then lists in Shown the
 * rows that pass the filter. Every view row reaches its function through Shown: FunctionOf maps a
 * view row to a function index, and RowOf maps it back. Make and SetFilter rebuild inside a model
 * reset.
 */
#include "windows/disview/FunctionRows.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "gui/Controls.h"
#include "image/kinds/EffectiveNames.h"

namespace kelpo {

namespace {

const char* const Titles[TFunctionRows::ColumnCount] = {"Name", "Address", "Size", "Callers",
                                                        "Calls"};

} // namespace

int TFunctionRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Shown.size());
}

int TFunctionRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFunctionRows::data(const QModelIndex& index, int role) const {
    // FunctionOf checks the row against Shown, so an invalid index (row -1) yields nothing here
    // before the column is even tested.
    const auto function = FunctionOf(index.row());
    if (!index.isValid() || !function || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    const TRow& row = Rows[*function];
    // The name column reads left-aligned, while the address and the counts align right so their
    // digits line up.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == NameColumn
                                       ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case NameColumn:
        return row.Name;
    case AddressColumn:
        return Latin1(HexText8(row.Start));
    case SizeColumn:
        return row.Size;
    case CallersColumn:
        return row.Callers;
    default:
        return row.Calls;
    }
}

QVariant TFunctionRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        role != Qt::DisplayRole)
        return {};
    return Latin1(Titles[section]);
}

void TFunctionRows::Make(const TAccess* image, const TProgramStructure* structure) {
    beginResetModel();
    Rows.clear();
    if (image && structure) {
        const auto& functions = structure->Functions();
        Rows.reserve(functions.size());
        for (std::uint32_t i = 0; i < functions.size(); ++i) {
            const TFunction& function = functions[i];
            // The image's effective name at the start wins; only when it is empty does the
            // structure's found name take its place.
            std::string_view name = EffectiveName(*image, function.Start, true);
            // found must live until the row is pushed, because name may be a view into it.
            const std::string found = name.empty() ? structure->FoundName(function.Start) : "";
            if (name.empty()) name = found;
            Rows.push_back({function.Start, function.Size(),
                            static_cast<std::uint32_t>(structure->Callers(i).size()),
                            static_cast<std::uint32_t>(structure->Calls(i).size()), Latin1(name)});
        }
    }
    Narrow();
    endResetModel();
}

void TFunctionRows::SetFilter(const QString& text) {
    // The same text returns before any reset, which would otherwise clear the view's selection and
    // current row for nothing.
    if (text == FilterText) return;
    beginResetModel();
    FilterText = text;
    Narrow();
    endResetModel();
}

void TFunctionRows::Narrow() {
    Shown.clear();
    // Indexes go in rising order, which keeps Shown sorted for RowOf's binary search. For example,
    // filter "pad" keeps "InitPad" and drops "main".
    for (std::uint32_t i = 0; i < Rows.size(); ++i)
        if (FilterText.isEmpty() || Rows[i].Name.contains(FilterText, Qt::CaseInsensitive))
            Shown.push_back(i);
}

std::optional<std::uint32_t> TFunctionRows::FunctionOf(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= Shown.size()) return std::nullopt;
    return Shown[static_cast<std::size_t>(row)];
}

int TFunctionRows::RowOf(std::uint32_t function) const {
    const auto at = std::lower_bound(Shown.begin(), Shown.end(), function);
    return at != Shown.end() && *at == function ? static_cast<int>(at - Shown.begin()) : -1;
}

QString TFunctionRows::NameOf(std::uint32_t function) const {
    return function < Rows.size() ? Rows[function].Name : QString();
}

std::uint32_t TFunctionRows::StartOf(std::uint32_t function) const {
    return function < Rows.size() ? Rows[function].Start : 0;
}

} // namespace kelpo
