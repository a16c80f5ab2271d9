/*
 * Remembers a window's last search pattern and last hit. From, Follow and Mark compare the
 * window's current place with ShownAt to decide whether that hit still counts.
 */
#include "analysis/search/FindState.h"

namespace kelpo {

void TFindState::Start(TSearchPattern pattern) {
    Pattern = std::move(pattern);
    // With no LastHit, From returns the window's own place until the next Found.
    LastHit.reset();
}

void TFindState::Found(std::uint32_t hit, std::uint32_t shownAt) {
    LastHit = hit;
    ShownAt = shownAt;
}

std::uint32_t TFindState::From(std::uint32_t current) const {
    return LastHit && current == ShownAt ? *LastHit : current;
}

void TFindState::Follow(std::uint32_t current) {
    if (current != ShownAt) LastHit.reset();
}

std::optional<TFindState::THitMark> TFindState::Mark(std::uint32_t current) const {
    if (!LastHit || !Pattern || current != ShownAt) return std::nullopt;
    return THitMark{*LastHit, HitLength(*Pattern)};
}

} // namespace kelpo
