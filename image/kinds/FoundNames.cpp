/*
 * Holds analysis-found names sorted by address, one per address, and looks them up by address,
 * optionally through a caller's finger, and by name. Replace is the only change, and each one
 * bumps the revision.
 */
#include "image/kinds/FoundNames.h"

#include <algorithm>

namespace kelpo {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

void TFoundNames::Replace(std::vector<TFoundNameRec> names) {
    // The stable sort keeps input order within an address, so unique keeps the first record given
    // there: [(8,a),(4,b),(8,c)] becomes [(4,b),(8,a)].
    std::stable_sort(
        names.begin(), names.end(),
        [](const TFoundNameRec& a, const TFoundNameRec& b) { return a.Address < b.Address; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const TFoundNameRec& a, const TFoundNameRec& b) {
                                return a.Address == b.Address;
                            }),
                names.end());
    Names = std::move(names);
    ++Revisions;
}

const TFoundNameRec* TFoundNames::Find(std::uint32_t address) const {
    std::size_t finger = 0;
    return FindFrom(address, finger);
}

const TFoundNameRec* TFoundNames::FindFrom(std::uint32_t address, std::size_t& finger) const {
    // The first record at or above the address: where the previous lookup ended, the one
    // after it, or else a search.
    const auto startsAt = [&](std::size_t at) {
        // at is the lower bound when it is the end or at/above the address and its predecessor is
        // below; at <= size sends a finger left from a longer earlier list to the search.
        return (at >= Names.size() || Names[at].Address >= address) &&
               (at == 0 || (at <= Names.size() && Names[at - 1].Address < address));
    };
    std::size_t at = finger;
    if (!startsAt(at)) {
        if (at < Names.size() && startsAt(at + 1))
            ++at;
        else
            at = static_cast<std::size_t>(
                std::lower_bound(
                    Names.begin(), Names.end(), address,
                    [](const TFoundNameRec& r, std::uint32_t a) { return r.Address < a; }) -
                Names.begin());
    }
    finger = at;
    return at < Names.size() && Names[at].Address == address ? &Names[at] : nullptr;
}

std::uint64_t TFoundNames::FirstAbove(std::uint32_t address, std::size_t& finger) const {
    FindFrom(address, finger);
    std::size_t at = finger;
    // The finger stops on the address itself when it has a name; stepping past it gives the first
    // one strictly above.
    if (at < Names.size() && Names[at].Address == address) ++at;
    return at < Names.size() ? std::uint64_t{Names[at].Address} : std::uint64_t{1} << 32;
}

std::optional<std::uint32_t> TFoundNames::FindName(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    for (const TFoundNameRec& record : Names)
        if (record.Name == name) return record.Address;
    // Runs only when no exact match exists, so an exact name wins over a differently cased one
    // listed earlier.
    for (const TFoundNameRec& record : Names)
        if (SameIgnoringCase(record.Name, name)) return record.Address;
    return std::nullopt;
}

} // namespace kelpo
