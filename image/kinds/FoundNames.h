#pragma once
// Names that an analysis of the words gave what has no name (func_80012340, jtbl_80045678,
// D_80045678). They rank below every other name, and only the faces that show the program
// structure look at them: a window without that option shows what it showed before. The
// analysis is made again after edits, so the names are replaced as a whole, never edited.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

struct TFoundNameRec {
    std::uint32_t Address = 0;
    std::string Name;
    // What the analysis found there ("function, 120 bytes"), for the symbol table.
    std::string Description;
};

class TFoundNames {
public:
    // Takes the names in place of those held; records of one address after the first are
    // dropped, so the list may come in any order.
    void Replace(std::vector<TFoundNameRec> names);
    void Clear() { Replace({}); }

    bool Empty() const { return Names.empty(); }
    // Changes with every Replace; a window that shows the names compares it with the value
    // it last showed.
    std::uint64_t Revision() const { return Revisions; }
    // In rising address order, one per address.
    const std::vector<TFoundNameRec>& All() const { return Names; }

    // The found record of the address, or nullptr.
    const TFoundNameRec* Find(std::uint32_t address) const;
    // The same starting where the previous lookup with this finger ended (a finger starts
    // at 0 and holds until the next Replace); nothing else changes, so threads may each use
    // fingers of their own.
    const TFoundNameRec* FindFrom(std::uint32_t address, std::size_t& finger) const;
    // The first address above address that has a found name, 2^32 when none has.
    std::uint64_t FirstAbove(std::uint32_t address, std::size_t& finger) const;
    // The address of the name: the exact name, else the first that equals it when ASCII
    // letters are compared without regard to case.
    std::optional<std::uint32_t> FindName(std::string_view name) const;

private:
    std::vector<TFoundNameRec> Names;
    std::uint64_t Revisions = 0;
};

} // namespace kelpo
