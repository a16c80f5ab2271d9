/*
 * Splits a wrapping search's candidate positions into the two spans it visits, and places a start
 * offset that falls outside the image.
 */
#include "analysis/search/SearchSpans.h"

#include <algorithm>

namespace kelpo {

std::array<TSearchSpan, 2> SearchSpans(std::int64_t last, std::int64_t current,
                                       TSearchDirection direction) {
    // With last 9 and current 4, Next gives 5..9 then 0..4; Previous gives 0..3 then 4..9.
    if (direction == TSearchDirection::Next)
        return {TSearchSpan{std::max<std::int64_t>(current + 1, 0), last},
                TSearchSpan{0, std::min(current, last)}};
    return {TSearchSpan{0, std::min(current - 1, last)},
            TSearchSpan{std::max<std::int64_t>(current, 0), last}};
}

std::int64_t CurrentPosition(std::uint32_t offset, std::uint32_t count, std::int64_t position,
                             std::int64_t last, TSearchDirection direction) {
    if (offset < count) return position;
    return direction == TSearchDirection::Next ? -1 : last + 1;
}

} // namespace kelpo
