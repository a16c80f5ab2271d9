#pragma once
// A window's searches: the pattern last searched for, so that Find Next and Find Previous
// search for it again, and where they start. A disassembly window shows a hit at the word
// that holds it, so its own place lies up to three bytes before the hit; the next search
// starts from the hit itself while the window still stands where the hit put it, and from
// the window's place once it has moved on.

#include <cstdint>
#include <optional>
#include <string>

#include "search/SearchPattern.h"

namespace kelpo {

// What the find dialog showed last, so that it opens with it again.
struct TFindChoice {
    TSearchKind Kind = TSearchKind::Bytes;
    std::string Text; // Latin-1, one character a byte
    bool IgnoreCase = false;
};

class TFindState {
public:
    std::optional<TSearchPattern> Pattern;
    TFindChoice Choice;

    // A new pattern to search for; hits of the old one no longer count.
    void Start(TSearchPattern pattern);
    // The search found hit, and the window went to shownAt for it.
    void Found(std::uint32_t hit, std::uint32_t shownAt);
    // Where the next search starts from, for a window now at current.
    std::uint32_t From(std::uint32_t current) const;

private:
    std::optional<std::uint32_t> LastHit;
    std::uint32_t ShownAt = 0;
};

} // namespace kelpo
