#pragma once
// A byte or text pattern matched against a run of bytes: for each of its bytes the values
// that match there (one, a letter's two cases, or all 256 for "??"). A scan looks first
// for the byte that admits the fewest values, with memchr where that is one value, and
// checks the rest only where it matched.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/search/SearchPattern.h"

namespace kelpo {

class TByteMatcher {
public:
    explicit TByteMatcher(const TSearchPattern& pattern);

    std::size_t Length() const { return Accepts.size(); }
    bool MatchesAt(const std::uint8_t* bytes) const;
    // The first or last position p in first..last where bytes[p] on matches; bytes holds at
    // least last + Length() bytes.
    std::optional<std::size_t> FindForward(const std::uint8_t* bytes, std::size_t first,
                                           std::size_t last) const;
    std::optional<std::size_t> FindBackward(const std::uint8_t* bytes, std::size_t first,
                                            std::size_t last) const;

private:
    std::vector<std::bitset<256>> Accepts;
    // The byte of the pattern looked for first, and its value where it admits only one.
    std::size_t Anchor = 0;
    std::optional<std::uint8_t> AnchorValue;
};

} // namespace kelpo
