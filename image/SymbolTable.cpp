/*
 * Appends records to a deque and finds them by a linear scan, so a lookup takes time in proportion
 * to the table and a later record hides any earlier one with the same address.
 */
#include "image/SymbolTable.h"

#include <stdexcept>

namespace kelpo {

void TSymbolTable::Add(std::uint32_t address, std::string name, std::string description) {
    List.push_back(TSymbolRec{address, std::move(name), std::move(description)});
}

const TSymbolRec& TSymbolTable::Items(std::int32_t index) const {
    // The index is signed, so a negative value is caught here rather than wrapping to a huge
    // position.
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return List[static_cast<std::size_t>(index)];
}

const TSymbolRec* TSymbolTable::FindSymbol(std::uint32_t address) const {
    // Scanning from the end finds the last-added match first.
    for (auto record = List.rbegin(); record != List.rend(); ++record)
        if (record->Address == address) return &*record;
    return nullptr;
}

std::string TSymbolTable::SymbolName(std::uint32_t address) const {
    const TSymbolRec* record = FindSymbol(address);
    return record ? record->Name : std::string();
}

} // namespace kelpo
