/*
 * Orders the two ends by their signed difference, so a drag across the 2^32 wrap still has a first
 * line. LineAtY turns a pixel row into a line address through the layout's TopAddress and
 * LineAddress.
 */
#include "windows/disview/model/DisSelection.h"

#include <algorithm>

#include "image/kinds/Access.h"
#include "windows/disview/model/DisLayout.h"

namespace kelpo::disview {

std::uint32_t TLineSelection::First() const {
    return SignedDifference(End, Anchor) < 0 ? End : Anchor;
}

std::uint32_t TLineSelection::Count() const {
    const std::int32_t difference = SignedDifference(End, Anchor);
    const std::uint32_t distance = difference < 0 ? Anchor - End : End - Anchor;
    // For example, Anchor 0x100 and End 0xF8 give a distance of 8, which is 3 lines.
    return distance / 4 + 1;
}

bool TLineSelection::Holds(std::uint32_t lineAddress) const {
    const std::uint32_t offset = lineAddress - First();
    // The unsigned offset of an address above First() at another offset, or one below First(),
    // fails the word test or wraps far past Count().
    return offset % 4 == 0 && offset / 4 < Count();
}

std::uint32_t LineAtY(int viewY, std::uint32_t currentAddress, std::int32_t lineCount) {
    // A line count of 0 is treated as one line, so clamp's upper bound is never below 0.
    const std::int32_t last = std::max(lineCount, 1) - 1;
    const std::int32_t line = std::clamp(viewY < 0 ? 0 : viewY / LineHeight, 0, last);
    return LineAddress(TopAddress(currentAddress, lineCount), line);
}

} // namespace kelpo::disview
