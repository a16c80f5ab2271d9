#include "image/kinds/SymbolTable.h"

#include <algorithm>
#include <stdexcept>

namespace kelpo {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void TSymbolTable::Add(std::uint32_t address, std::string name, std::string description,
                       TSymbolRank rank, std::uint32_t size) {
    List.push_back(TSymbolRec{address, std::move(name), std::move(description), rank, size});
    Pending.push_back(
        {address, static_cast<std::int32_t>(List.size() - 1), &List.back(), &List.back(), 0});
    // Room for the merge is made here, so that lookups never allocate: a listing then
    // allocates nothing per line however many names the table holds.
    const std::size_t needed = ByAddress.size() + Pending.size();
    if (ByAddress.capacity() < needed)
        ByAddress.reserve(std::max(needed, 2 * ByAddress.capacity()));
    NameBytes += List.back().Name.size();
    if (NamePool.capacity() < NameBytes)
        NamePool.reserve(std::max(NameBytes, 2 * NamePool.capacity()));
}

void TSymbolTable::Reserve(std::size_t count) {
    Pending.reserve(Pending.size() + count);
    ByAddress.reserve(ByAddress.size() + Pending.size() + count);
}

const TSymbolRec& TSymbolTable::Items(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return List[static_cast<std::size_t>(index)];
}

void TSymbolTable::IndexAddresses() const {
    if (Pending.empty()) return;
    const auto byAddressThenAge = [](const TAddressEntry& a, const TAddressEntry& b) {
        return a.Address != b.Address ? a.Address < b.Address : a.Last < b.Last;
    };
    std::sort(Pending.begin(), Pending.end(), byAddressThenAge);

    // Merged from the back into the room that Add made. Among equal addresses the newer
    // entry lands behind the older one; the pass below keeps the last of each run.
    std::size_t old = ByAddress.size();
    std::size_t fresh = Pending.size();
    ByAddress.resize(old + fresh);
    for (std::size_t to = old + fresh; fresh > 0;) {
        if (old > 0 && byAddressThenAge(Pending[fresh - 1], ByAddress[old - 1]))
            ByAddress[--to] = ByAddress[--old];
        else
            ByAddress[--to] = Pending[--fresh];
    }
    std::size_t kept = 0;
    for (const TAddressEntry& entry : ByAddress) {
        if (kept > 0 && ByAddress[kept - 1].Address == entry.Address) {
            TAddressEntry& older = ByAddress[kept - 1];
            const TSymbolRec* effective =
                entry.Effective->Rank >= older.Effective->Rank ? entry.Effective : older.Effective;
            older = entry;
            older.Effective = effective;
        } else {
            ByAddress[kept++] = entry;
        }
    }
    ByAddress.resize(kept);
    Pending.clear();
    Finger = 0;

    // The winners' names in address order, so that a walk over rising addresses reads
    // them one after another instead of reaching into records scattered in the order
    // they were added.
    NamePool.clear();
    for (TAddressEntry& entry : ByAddress) {
        entry.NameAt = NamePool.size();
        NamePool.append(entry.Effective->Name);
    }
}

const TSymbolTable::TAddressEntry* TSymbolTable::FindEntry(std::uint32_t address) const {
    IndexAddresses();
    return FindIndexed(address, Finger);
}

const TSymbolTable::TAddressEntry* TSymbolTable::FindIndexed(std::uint32_t address,
                                                             std::size_t& finger) const {
    const std::size_t count = ByAddress.size();
    // The position of the first entry at or above the address: where the previous lookup
    // ended, the one after it, or else a binary search.
    const auto startsAt = [&](std::size_t at) {
        return (at == count || ByAddress[at].Address >= address) &&
               (at == 0 || ByAddress[at - 1].Address < address);
    };
    // A finger past the end (of a table indexed again since) is as good as any.
    std::size_t at = std::min(finger, count);
    if (!startsAt(at)) {
        if (at < count && startsAt(at + 1))
            ++at;
        else
            at = static_cast<std::size_t>(
                std::lower_bound(ByAddress.begin(), ByAddress.end(), address,
                                 [](const TAddressEntry& entry, std::uint32_t wanted) {
                                     return entry.Address < wanted;
                                 }) -
                ByAddress.begin());
    }
    finger = at;
    return at < count && ByAddress[at].Address == address ? &ByAddress[at] : nullptr;
}

const TSymbolRec* TSymbolTable::FindSymbol(std::uint32_t address) const {
    const TAddressEntry* entry = FindEntry(address);
    return entry ? entry->Record : nullptr;
}

const TSymbolRec* TSymbolTable::FindEffective(std::uint32_t address) const {
    const TAddressEntry* entry = FindEntry(address);
    return entry ? entry->Effective : nullptr;
}

std::string_view TSymbolTable::EffectiveName(std::uint32_t address) const {
    return NameOf(FindEntry(address));
}

const TSymbolRec* TSymbolTable::FindSymbolFrom(std::uint32_t address, std::size_t& finger) const {
    const TAddressEntry* entry = FindIndexed(address, finger);
    return entry ? entry->Record : nullptr;
}

std::string_view TSymbolTable::EffectiveNameFrom(std::uint32_t address, std::size_t& finger) const {
    return NameOf(FindIndexed(address, finger));
}

std::uint64_t TSymbolTable::FirstAddressAbove(std::uint32_t address, std::size_t& finger) const {
    std::uint64_t firstAbove = 0;
    EffectiveNameFrom(address, finger, firstAbove);
    return firstAbove;
}

std::string_view TSymbolTable::EffectiveNameFrom(std::uint32_t address, std::size_t& finger,
                                                 std::uint64_t& firstAbove) const {
    const TAddressEntry* entry = FindIndexed(address, finger);
    const std::size_t at = entry ? finger + 1 : finger;
    firstAbove = at < ByAddress.size() ? ByAddress[at].Address : std::uint64_t{1} << 32;
    return NameOf(entry);
}

std::string_view TSymbolTable::NameOf(const TAddressEntry* entry) const {
    if (!entry) return {};
    // Names follow each other in the pool: this one ends where the next one starts.
    const std::size_t end =
        entry + 1 == ByAddress.data() + ByAddress.size() ? NamePool.size() : entry[1].NameAt;
    return std::string_view(NamePool).substr(entry->NameAt, end - entry->NameAt);
}

std::string TSymbolTable::SymbolName(std::uint32_t address) const {
    const TSymbolRec* record = FindSymbol(address);
    return record ? record->Name : std::string();
}

void TSymbolTable::ForEachInAddressOrder(
    const std::function<void(const TSymbolRec&)>& visit) const {
    IndexAddresses();
    for (const TAddressEntry& entry : ByAddress)
        visit(*entry.Effective);
}

std::size_t TSymbolTable::TCaselessHash::operator()(std::string_view text) const {
    // FNV-1a over the lower-case letters.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TSymbolTable::TCaselessEqual::operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

void TSymbolTable::IndexNames() const {
    for (; NamesIndexed < List.size(); ++NamesIndexed) {
        const std::string_view name = List[NamesIndexed].Name;
        const auto index = static_cast<std::int32_t>(NamesIndexed);
        ByName.insert_or_assign(name, index);
        ByCaselessName.insert_or_assign(name, index);
    }
}

const TSymbolRec* TSymbolTable::FindName(std::string_view name) const {
    IndexNames();
    const auto found = ByName.find(name);
    return found == ByName.end() ? nullptr : &List[static_cast<std::size_t>(found->second)];
}

const TSymbolRec* TSymbolTable::FindNameIgnoringCase(std::string_view name) const {
    IndexNames();
    const auto found = ByCaselessName.find(name);
    return found == ByCaselessName.end() ? nullptr : &List[static_cast<std::size_t>(found->second)];
}

} // namespace kelpo
