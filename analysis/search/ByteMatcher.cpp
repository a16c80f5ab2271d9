/*
 * Compiles a search pattern into one 256-bit set of accepted values per position, then scans raw
 * byte buffers with it. The constructor also picks an anchor position whose set is smallest.
 * FindForward and FindBackward test only that anchor at each start; where it accepts a single
 * value, they jump with memchr or memrchr instead. At each surviving start, MaxchesAt does the
 * full check.
 */
#include "analysis/search/ByteMatcher.h"

#include <cstring>

namespace kelpo {

TByteMatcher::TByteMatcher(const TSearchPattern& pattern) : Accepts(pattern.Bytes.size()) {
    // This is above any possible count, which is at most 256, so the first position always becomes
    // an anchor.
    std::size_t fewest = 257;
    for (std::size_t i = 0; i < Accepts.size(); ++i) {
        const std::uint8_t value = pattern.Bytes[i];
        std::bitset<256>& accepts = Accepts[i];
        // A wildcard wins over a mask, and a mask of 0xFF counts as no mask. For example, mask
        // 0xF0 with value 0x3A accepts 0x30 through 0x3F.
        if (i < pattern.Any.size() && pattern.Any[i]) {
            accepts.set();
        } else if (i < pattern.Masks.size() && pattern.Masks[i] != 0xFF) {
            const std::uint8_t mask = pattern.Masks[i];
            for (unsigned v = 0; v < 256; ++v)
                if ((v & mask) == (value & mask)) accepts.set(v);
        } else {
            accepts.set(value);
            // Case folding applies only to exact bytes and only to ASCII letters; for example, 'a'
            // (0x61) also accepts 'A' (0x41).
            if (pattern.IgnoreCase && value >= 'A' && value <= 'Z') accepts.set(value + 32u);
            if (pattern.IgnoreCase && value >= 'a' && value <= 'z') accepts.set(value - 32u);
        }
        // The later of equals: text tends to vary more towards its end than at its start.
        if (accepts.count() <= fewest) {
            fewest = accepts.count();
            Anchor = i;
        }
    }
    // When the smallest set holds more than one value, as in an all-wildcard pattern, AnchorValue
    // stays empty and the scans test the anchor's set at each start.
    if (fewest == 1) AnchorValue = static_cast<std::uint8_t>(pattern.Bytes[Anchor]);
}

bool TByteMatcher::MatchesAt(const std::uint8_t* bytes) const {
    for (std::size_t i = 0; i < Accepts.size(); ++i)
        if (!Accepts[i].test(bytes[i])) return false;
    return true;
}

std::optional<std::size_t> TByteMatcher::FindForward(const std::uint8_t* bytes, std::size_t first,
                                                     std::size_t last) const {
    if (Accepts.empty() || first > last) return std::nullopt;
    const std::bitset<256>& anchor = Accepts[Anchor];
    std::size_t p = first;
    while (p <= last) {
        if (AnchorValue) {
            // This searches the anchor column for starts p through last; subtracting Anchor from
            // the found address gives the start of the candidate.
            const void* found = std::memchr(bytes + p + Anchor, *AnchorValue, last - p + 1);
            if (!found) return std::nullopt;
            p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes) - Anchor;
        } else if (!anchor.test(bytes[p + Anchor])) {
            ++p;
            continue;
        }
        if (MatchesAt(bytes + p)) return p;
        ++p;
    }
    return std::nullopt;
}

std::optional<std::size_t> TByteMatcher::FindBackward(const std::uint8_t* bytes, std::size_t first,
                                                      std::size_t last) const {
    if (Accepts.empty() || first > last) return std::nullopt;
    const std::bitset<256>& anchor = Accepts[Anchor];
    // end is exclusive, so that with first equal to 0 no index goes below zero.
    std::size_t end = last + 1; // positions first..end-1 are left
    while (end > first) {
        std::size_t p = end - 1;
        if (AnchorValue) {
            // This finds the last anchor byte among starts first through end-1, so each round
            // moves end below the candidate it tried.
            const void* found = memrchr(bytes + first + Anchor, *AnchorValue, end - first);
            if (!found) return std::nullopt;
            p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes) - Anchor;
        } else if (!anchor.test(bytes[p + Anchor])) {
            end = p;
            continue;
        }
        if (MatchesAt(bytes + p)) return p;
        end = p;
    }
    return std::nullopt;
}

} // namespace kelpo
