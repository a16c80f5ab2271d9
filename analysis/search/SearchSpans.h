#pragma once
// The order a search visits its candidate positions 0 to Last in: from next to the current
// position to the end in the search's direction, then round from the other end back to the
// current position itself. Positions are 64-bit so that "before the first" and "after the
// last" can be said.

#include <array>
#include <cstdint>

#include "analysis/search/Search.h"

namespace kelpo {

struct TSearchSpan {
    std::int64_t First = 0; // both included; empty where First > Last
    std::int64_t Last = -1;
    bool Empty() const { return First > Last; }
};

// The two spans, in the order they are searched; each is searched in the direction, so a
// Previous search goes down through them. current may lie outside 0..last: a Next search
// from below (-1) or a Previous one from above (last + 1) covers every position in one
// span.
std::array<TSearchSpan, 2> SearchSpans(std::int64_t last, std::int64_t current,
                                       TSearchDirection direction);

// The current position for an offset into the image that may lie outside it (offset >=
// count): before the first position for Next, after the last for Previous.
std::int64_t CurrentPosition(std::uint32_t offset, std::uint32_t count, std::int64_t position,
                             std::int64_t last, TSearchDirection direction);

} // namespace kelpo
