#pragma once
// Names for addresses. Records are only ever appended; among records with equal
// addresses the one added last wins.
//
// Records have a rank: names imported from symbol files outrank the header values that a
// PS-X EXE load appends, so that "Read Again", which appends those once more, does not hide
// them. The effective record of an address is the last-added one of the highest rank
// there; with header names alone it is the last-added one.
//
// Lookups go through indexes that are brought up to date at the first lookup after
// records were appended, so appending stays cheap and a table of 100,000 imported names
// answers as quickly as one of ten. Lookups therefore change hidden state: a table is
// used by one thread at a time, as everything that reaches an image is. The one exception
// is the lookups that keep their finger with the caller (the ...From functions): once
// Index has run, they change nothing, so threads listing parts of an image at once may
// each use them with fingers of their own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "image/kinds/LargePages.h"

namespace kelpo {

enum class TSymbolRank : std::uint8_t { Header, Imported };

struct TSymbolRec {
    std::uint32_t Address = 0;
    std::string Name;
    std::string Description;
    TSymbolRank Rank = TSymbolRank::Header;
    // The bytes the name covers, as an ELF file or a map file gives them; 0 when unknown.
    std::uint32_t Size = 0;
};

class TSymbolTable {
public:
    void Add(std::uint32_t address, std::string name, std::string description,
             TSymbolRank rank = TSymbolRank::Header, std::uint32_t size = 0);
    // Makes room for count more records at once, as an import that knows how many it adds
    // does, instead of growing step by step.
    void Reserve(std::size_t count);
    std::int32_t Count() const { return static_cast<std::int32_t>(List.size()); }
    // Throws std::out_of_range for an index outside 0..Count()-1.
    const TSymbolRec& Items(std::int32_t index) const;
    // The last-added record with this address, or nullptr.
    const TSymbolRec* FindSymbol(std::uint32_t address) const;
    // The name of FindSymbol(address), or "" when there is none.
    std::string SymbolName(std::uint32_t address) const;

    // The last-added record of the highest rank with this address, or nullptr.
    const TSymbolRec* FindEffective(std::uint32_t address) const;
    // The name of FindEffective(address) without a copy, or "" when there is none; for
    // drawing and listing many lines. Valid until the table grows.
    std::string_view EffectiveName(std::uint32_t address) const;

    // Brings the indexes by address up to date.
    void Index() const { IndexAddresses(); }
    // FindSymbol and EffectiveName starting where the previous lookup with this finger
    // ended (a finger starts at 0). Only after Index, and before the table next grows.
    const TSymbolRec* FindSymbolFrom(std::uint32_t address, std::size_t& finger) const;
    std::string_view EffectiveNameFrom(std::uint32_t address, std::size_t& finger) const;
    // The first address above address that has a record, 2^32 when none has; through a
    // finger as above.
    std::uint64_t FirstAddressAbove(std::uint32_t address, std::size_t& finger) const;
    // Both at once.
    std::string_view EffectiveNameFrom(std::uint32_t address, std::size_t& finger,
                                       std::uint64_t& firstAbove) const;

    // Calls visit with FindEffective(address) for every address that has a record, in
    // rising unsigned address order. The table must not grow while visit runs.
    void ForEachInAddressOrder(const std::function<void(const TSymbolRec&)>& visit) const;
    // The last-added record with exactly this name, or nullptr.
    const TSymbolRec* FindName(std::string_view name) const;
    // The last-added record whose name equals this one when ASCII letters are compared
    // without regard to case, or nullptr.
    const TSymbolRec* FindNameIgnoringCase(std::string_view name) const;

private:
    // One entry per address that has records, kept in rising address order.
    struct TAddressEntry {
        std::uint32_t Address;
        std::int32_t Last;           // index of the last-added record with this address
        const TSymbolRec* Record;    // that record
        const TSymbolRec* Effective; // the last-added record of the highest rank
        std::size_t NameAt;          // where the effective name starts in NamePool
    };
    struct TCaselessHash {
        std::size_t operator()(std::string_view text) const;
    };
    struct TCaselessEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };

    void IndexAddresses() const;
    void IndexNames() const;
    const TAddressEntry* FindEntry(std::uint32_t address) const;
    const TAddressEntry* FindIndexed(std::uint32_t address, std::size_t& finger) const;
    std::string_view NameOf(const TAddressEntry* entry) const;

    // A deque keeps references to records valid as the table grows; the name indexes
    // hold views into the records for that reason too.
    std::deque<TSymbolRec> List;

    // On large pages once large: a big import fills them at once.
    mutable std::vector<TAddressEntry, TLargePageAllocator<TAddressEntry>> ByAddress;
    // Entries of records added since the last lookup, merged into ByAddress by the next one.
    mutable std::vector<TAddressEntry, TLargePageAllocator<TAddressEntry>> Pending;
    // The effective names of the entries of ByAddress, one after another in that order.
    mutable std::string NamePool;
    std::size_t NameBytes = 0; // of all names added: room kept in NamePool
    // Where the previous lookup ended in ByAddress. Drawing and listing ask for rising
    // addresses one after another, which then costs a comparison or two instead of a search.
    mutable std::size_t Finger = 0;

    mutable std::unordered_map<std::string_view, std::int32_t> ByName;
    mutable std::unordered_map<std::string_view, std::int32_t, TCaselessHash, TCaselessEqual>
        ByCaselessName;
    mutable std::size_t NamesIndexed = 0;
};

} // namespace kelpo
