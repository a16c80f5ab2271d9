#pragma once
// Names for addresses. Records are only ever appended; among records with equal
// addresses the one added last wins.

#include <cstdint>
#include <deque>
#include <string>

namespace kelpo {

struct TSymbolRec {
    std::uint32_t Address = 0;
    std::string Name;
    std::string Description;
};

class TSymbolTable {
public:
    void Add(std::uint32_t address, std::string name, std::string description);
    std::int32_t Count() const { return static_cast<std::int32_t>(List.size()); }
    // Throws std::out_of_range for an index outside 0..Count()-1.
    const TSymbolRec& Items(std::int32_t index) const;
    // The last-added record with this address, or nullptr.
    const TSymbolRec* FindSymbol(std::uint32_t address) const;
    // The name of FindSymbol(address), or "" when there is none.
    std::string SymbolName(std::uint32_t address) const;

private:
    // A deque keeps references to records valid as the table grows.
    std::deque<TSymbolRec> List;
};

} // namespace kelpo
