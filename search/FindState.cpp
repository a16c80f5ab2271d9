/*
 * Start forgets the last hit; From goes back to that hit only while the window still stands where
 * Found left it.
 */
#include "search/FindState.h"

namespace kelpo {

void TFindState::Start(TSearchPattern pattern) {
    Pattern = std::move(pattern);
    LastHit.reset();
}

void TFindState::Found(std::uint32_t hit, std::uint32_t shownAt) {
    LastHit = hit;
    ShownAt = shownAt;
}

std::uint32_t TFindState::From(std::uint32_t current) const {
    return LastHit && current == ShownAt ? *LastHit : current;
}

} // namespace kelpo
