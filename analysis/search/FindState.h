#pragma once
// A window's searches: the pattern last searched for, so that Find Next and Find Previous
// search for it again, and where they start. A disassembly window shows a hit at the word
// that holds it, so its own place lies up to three bytes before the hit; the next search
// starts from the hit itself while the window still stands where the hit put it, and from
// the window's place once it has moved on.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/search/SearchPattern.h"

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
    // The window stands at current: once it has left the place the hit put it, the hit is
    // forgotten, also when the window comes back there.
    void Follow(std::uint32_t current);

    // The bytes the last hit covers, to be marked while the window stands where the search
    // put it (and Find Next would go on from the hit); none once it has moved (Follow).
    struct THitMark {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        // Whether the address lies in the hit, which may run on past FFFFFFFF.
        bool Holds(std::uint32_t address) const { return address - First < Count; }
    };
    std::optional<THitMark> Mark(std::uint32_t current) const;

private:
    std::optional<std::uint32_t> LastHit;
    std::uint32_t ShownAt = 0;
};

} // namespace kelpo
