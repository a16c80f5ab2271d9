/*
 * Builds one record per name the structure has found, pairing each name and address with a short
 * description of what starts there.
 */
#include "analysis/structure/FoundNameList.h"

#include <algorithm>
#include <string>

namespace kelpo {

namespace {

// With "jump table", 5 and "entries" it gives "jump table, 5 entries".
std::string Counted(const char* what, std::uint32_t count, const char* unit) {
    std::string text(what);
    text += ", ";
    text += std::to_string(count);
    text += ' ';
    text += unit;
    return text;
}

// The checks run in this order and only an exact start counts, so an address inside a function but
// not at its start falls through to the jump table, string and data tests.
std::string Description(const TProgramStructure& structure, std::uint32_t address) {
    if (const TFunction* function = structure.FunctionAt(address);
        function && function->Start == address)
        return Counted(function->Origin == TFunctionOrigin::BiosStub ? "BIOS function" : "function",
                       function->Size(), "bytes");
    if (const TJumpTable* table = structure.JumpTableAt(address);
        table && table->Address == address)
        return Counted("jump table", table->Entries, table->Entries == 1 ? "entry" : "entries");
    const auto& strings = structure.Strings();
    // binary_search needs the structure's string addresses sorted; an address listed there is
    // described as a string.
    if (std::binary_search(strings.begin(), strings.end(), address)) return "string";
    return "data";
}

} // namespace

std::vector<TFoundNameRec> FoundNameRecords(const TProgramStructure& structure) {
    std::vector<TFoundNameRec> records;
    structure.ForEachFoundName([&](const TFoundName& name) {
        records.push_back({name.Address, name.Name, Description(structure, name.Address)});
    });
    return records;
}

} // namespace kelpo
