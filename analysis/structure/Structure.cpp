/*
 * Answers questions about a finished TProgramStructure by binary search over its address-sorted
 * vectors, and turns addresses into names and back. FunctionIndexAt underlies FunctionAt and
 * IsFunctionStart. Targets, Calls and Callers cut slices from flat lists by per-item offsets.
 * FoundName and FoundAddress mirror each other: a stub name first, then the func_, jtbl_ and D_
 * forms. AnalyseStructure leaves all the building to TStructureBuilder.
 */
#include "analysis/structure/Structure.h"

#include <algorithm>

#include "analysis/structure/StructureBuilder.h"
#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

constexpr std::string_view FunctionPrefix = "func_";
constexpr std::string_view TablePrefix = "jtbl_";
constexpr std::string_view DataPrefix = "D_";

// The prefix followed by eight hex digits, so func_ and 0x80012340 give func_80012340.
std::string PrefixedName(std::string_view prefix, std::uint32_t address) {
    std::string name(prefix);
    name += THexDigits(address, 8).View();
    return name;
}

// Only valid on a rising vector, as DataRefs and StringStarts are.
bool Contains(const std::vector<std::uint32_t>& sorted, std::uint32_t address) {
    return std::binary_search(sorted.begin(), sorted.end(), address);
}

} // namespace

std::optional<std::uint32_t> TProgramStructure::FunctionIndexAt(std::uint32_t address) const {
    // upper_bound finds the first function that starts after the address. Because functions are in
    // address order and never overlap, only the one before it can hold the address, and Holds
    // checks its end: with functions at 0x100–0x10C and 0x200, the address 0x150 finds none.
    const auto after = std::upper_bound(
        FunctionList.begin(), FunctionList.end(), address,
        [](std::uint32_t a, const TFunction& function) { return a < function.Start; });
    if (after == FunctionList.begin()) return std::nullopt;
    const auto function = after - 1;
    if (!function->Holds(address)) return std::nullopt;
    return static_cast<std::uint32_t>(function - FunctionList.begin());
}

const TFunction* TProgramStructure::FunctionAt(std::uint32_t address) const {
    const auto index = FunctionIndexAt(address);
    return index ? &FunctionList[*index] : nullptr;
}

bool TProgramStructure::IsFunctionStart(std::uint32_t address) const {
    const TFunction* function = FunctionAt(address);
    return function != nullptr && function->Start == address;
}

TWordKind TProgramStructure::KindOf(std::uint32_t address) const {
    // An address below FirstAddress wraps round to a huge word number, which the size check turns
    // into Outside unless the words span the whole address space.
    const std::uint32_t word = (address - FirstAddress) / 4;
    return word < Kinds.size() ? Kinds[word] : TWordKind::Outside;
}

const TJumpTable* TProgramStructure::JumpTableAt(std::uint32_t address) const {
    const auto after = std::upper_bound(
        TableList.begin(), TableList.end(), address,
        [](std::uint32_t a, const TJumpTable& table) { return a < table.Address; });
    if (after == TableList.begin()) return nullptr;
    const TJumpTable& table = *(after - 1);
    // The offset is unsigned and the product is 64-bit, so an address before the table or a very
    // large Entries cannot pass by overflow. A table at 0x80045678 with 3 entries holds 0x80045678
    // to 0x80045683.
    return address - table.Address < 4 * std::uint64_t{table.Entries} ? &table : nullptr;
}

std::span<const std::uint32_t> TProgramStructure::Targets(const TJumpTable& table) const {
    // The table is looked up again by its address, so a copy of an entry works too; an unknown
    // address gives an empty span.
    const auto found =
        std::lower_bound(TableList.begin(), TableList.end(), table.Address,
                         [](const TJumpTable& t, std::uint32_t a) { return t.Address < a; });
    if (found == TableList.end() || found->Address != table.Address) return {};
    const std::uint32_t from =
        TableTargetStart[static_cast<std::size_t>(found - TableList.begin())];
    return std::span<const std::uint32_t>(TableTargets).subspan(from, found->Entries);
}

std::span<const std::uint32_t> TProgramStructure::Calls(std::uint32_t function) const {
    // CallOffsets has one more entry than there are functions, so function f's callees are
    // CallList from CallOffsets[f] up to CallOffsets[f+1]. The size_t sum keeps an index of
    // 0xFFFFFFFF from wrapping, and any index out of range gives an empty span.
    if (function + std::size_t{1} >= CallOffsets.size()) return {};
    return std::span<const std::uint32_t>(CallList).subspan(
        CallOffsets[function], CallOffsets[function + 1] - CallOffsets[function]);
}

std::span<const std::uint32_t> TProgramStructure::Callers(std::uint32_t function) const {
    if (function + std::size_t{1} >= CallerOffsets.size()) return {};
    return std::span<const std::uint32_t>(CallerList)
        .subspan(CallerOffsets[function], CallerOffsets[function + 1] - CallerOffsets[function]);
}

std::string TProgramStructure::FoundName(std::uint32_t address) const {
    // The checks run in order of preference, so a function start that code also references as data
    // is named func_, not D_.
    const auto stub =
        std::lower_bound(StubNames.begin(), StubNames.end(), address,
                         [](const TFoundName& name, std::uint32_t a) { return name.Address < a; });
    if (stub != StubNames.end() && stub->Address == address) return stub->Name;
    if (IsFunctionStart(address)) return PrefixedName(FunctionPrefix, address);
    // Only a table's first word is named; the words inside it get nothing.
    if (const TJumpTable* table = JumpTableAt(address); table && table->Address == address)
        return PrefixedName(TablePrefix, address);
    if (Contains(DataRefs, address) || Contains(StringStarts, address))
        return PrefixedName(DataPrefix, address);
    return {};
}

std::optional<std::uint32_t> TProgramStructure::FoundAddress(std::string_view name) const {
    // StubNamesByName holds indexes sorted by name, so the comparison reaches the names through
    // them.
    const auto stub = std::lower_bound(
        StubNamesByName.begin(), StubNamesByName.end(), name,
        [&](std::uint32_t index, std::string_view n) { return StubNames[index].Name < n; });
    if (stub != StubNamesByName.end() && StubNames[*stub].Name == name)
        return StubNames[*stub].Address;
    for (const std::string_view prefix : {FunctionPrefix, TablePrefix, DataPrefix}) {
        // Exactly eight digits must follow, e.g. D_80045678 is ten characters. The three prefixes
        // cannot both match one name, so the first match decides.
        if (!name.starts_with(prefix) || name.size() != prefix.size() + 8) continue;
        const auto address = ParseHexDigits(name.substr(prefix.size()), 8);
        if (!address) return std::nullopt;
        const auto at = static_cast<std::uint32_t>(*address);
        // The name given there must be the one asked for, digits aside.
        if (FoundName(at).starts_with(prefix)) return at;
        return std::nullopt;
    }
    return std::nullopt;
}

void TProgramStructure::ForEachFoundName(
    const std::function<void(const TFoundName&)>& visit) const {
    // Every address FoundName can name comes from these four sources. Sorting and removing repeats
    // visits each address once, rising, and each one gets a name that is not empty.
    std::vector<std::uint32_t> addresses;
    addresses.reserve(FunctionList.size() + TableList.size() + DataRefs.size() +
                      StringStarts.size());
    for (const TFunction& function : FunctionList)
        addresses.push_back(function.Start);
    for (const TJumpTable& table : TableList)
        addresses.push_back(table.Address);
    addresses.insert(addresses.end(), DataRefs.begin(), DataRefs.end());
    addresses.insert(addresses.end(), StringStarts.begin(), StringStarts.end());
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (const std::uint32_t address : addresses)
        visit({address, FoundName(address)});
}

TProgramStructure AnalyseStructure(const TStructureInput& input, const std::atomic<bool>* cancel) {
    return TStructureBuilder(input, cancel).Build();
}

TProgramStructure AnalyseStructure(const TAccess& image, const std::atomic<bool>* cancel) {
    return AnalyseStructure(StructureInput(image), cancel);
}

} // namespace kelpo
