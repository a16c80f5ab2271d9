/*
 * Free functions behind the window's navigation: a key, wheel, bar click or thumb drag first
 * yields a raw address here, and the caller then passes it through ClampAddress. SignedDifference
 * reads the distance between two addresses as signed, so an address just past the 2^32 wrap still
 * counts as near. RoundHalfEven is the one rounding rule for both directions of the scroll
 * mapping.
 */
#include "windows/disview/model/DisNavigation.h"

#include <algorithm>

#include "image/kinds/Access.h"

namespace kelpo::disview {

std::uint32_t ClampAddress(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    // The step loops in closed form: same result, but a far-off address (a wrapped image
    // range, a typed address) cannot make them run for hundreds of millions of rounds.
    const std::int64_t below = SignedDifference(address, low);
    // Rounds the shortfall up to whole words. For example, below = -5 gives (5 + 3) / 4 = 2, so 8
    // is added and the address ends 3 above low, at the same offset mod 4.
    if (below < 0) address += 4u * static_cast<std::uint32_t>((-below + 3) / 4);
    const std::int64_t above = SignedDifference(address, high);
    // Likewise rounded up. For example, above = 6 gives 2 words, so 8 is taken off and the address
    // ends 2 below high.
    if (above > 0) address -= 4u * static_cast<std::uint32_t>((above + 3) / 4);
    return address;
}

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    // Making the denominator positive lets the floor step below rely on one sign.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Floor division, so the remainder lies in 0..denominator-1.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    // For example, 7/2 gives quotient 3 and remainder 1, so twice equals the denominator and the
    // odd 3 becomes 4. For 5/2 the even 2 stays. For -7/2 the floor step gives -4 with remainder
    // 1, and -4 is kept.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

int ScrollPositionFor(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    const std::int64_t span = SignedDifference(high, low);
    // Returning here keeps RoundHalfEven from dividing by zero.
    if (span == 0) return 0;
    const std::int64_t offset = SignedDifference(address, low);
    // With low 0x80010000, high 0x80020000 and address 0x80018000, this is 32768 * 5000 / 65536,
    // which gives 2500.
    const std::int64_t position = RoundHalfEven(offset * ScrollMax, span);
    return static_cast<int>(std::clamp<std::int64_t>(position, 0, ScrollMax));
}

std::uint32_t ScrollAddressFor(int position, std::uint32_t currentAddress, std::uint32_t low,
                               std::uint32_t high) {
    // The position is at most 5000, so position * span stays below 5000 * 2^32, well within int64.
    const std::int64_t span = high - low; // wrapping, unsigned: 0 .. 2^32 - 1
    const std::int64_t step = RoundHalfEven(static_cast<std::int64_t>(position) * span, ScrollMax);
    const std::uint32_t v = low + static_cast<std::uint32_t>(step);
    // For example, v = 0x80012347 and a current address ending in 1 give 0x80012345.
    return (v & ~3u) + (currentAddress & 3u);
}

std::uint32_t KeyMultiplier(bool shift, bool ctrl, bool alt) {
    if (alt) return 128;
    if (ctrl) return 32;
    if (shift) return 4;
    return 1;
}

std::uint32_t KeyAddress(TNavigationKey key, std::uint32_t multiplier, std::uint32_t currentAddress,
                         std::uint32_t low, std::uint32_t high, std::int32_t lineCount) {
    // Half a view in whole lines. For example, 31 lines give 15 lines, which is 60 bytes. A
    // negative count gives 0.
    const std::uint32_t page = 4u * static_cast<std::uint32_t>(std::max(lineCount, 0) / 2);
    switch (key) {
    case TNavigationKey::End:
        // The last line at the view's alignment offset: every line stays on it.
        return high - ((high - currentAddress) & 3u);
    case TNavigationKey::Home:
        return low;
    case TNavigationKey::Up:
        // This may wrap below 0; the caller's clamp brings it back.
        return currentAddress - 4u * multiplier;
    case TNavigationKey::Down:
        return currentAddress + 4u * multiplier;
    case TNavigationKey::Left:
        return currentAddress - 1u;
    case TNavigationKey::Right:
        return currentAddress + 1u;
    case TNavigationKey::PageUp:
        return currentAddress - page * multiplier;
    case TNavigationKey::PageDown:
        return currentAddress + page * multiplier;
    }
    // Reached only for a value that is not one of the enum's named keys.
    return currentAddress;
}

} // namespace kelpo::disview
