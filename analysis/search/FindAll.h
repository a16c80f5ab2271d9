#pragma once
// Every hit of a pattern in an image at once, in address order from LowAddress, for Find
// All's list: the hits a search with the same request finds one after another.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/search/Search.h"
#include "analysis/search/SearchPattern.h"

namespace kelpo {

class TAccess;

// The most hits Find All lists.
inline constexpr std::size_t FindAllLimit = 10'000;

struct TAllHits {
    // In address order from LowAddress: the first byte of each byte match (matches may
    // overlap), or the address of each line that holds the instruction text.
    std::vector<std::uint32_t> Hits;
    // More hits than the limit: Hits holds the first ones.
    bool More = false;
};

// The hits of the pattern, up to limit of them. An instruction search reads the lines at
// the request's LineAddress with its options; its From and Direction do not matter.
TAllHits FindAllInImage(const TAccess& image, const TSearchPattern& pattern,
                        const TSearchRequest& request, std::size_t limit = FindAllLimit);

} // namespace kelpo
