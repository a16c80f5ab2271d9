/*
 * Computes the disassembly window's geometry from its outer size and maps view lines to word
 * addresses, four bytes apart, with the current word in mid-view. It also finds the hot spot under
 * a point.
 */
#include "windows/disview/model/DisLayout.h"

#include <algorithm>

namespace kelpo::disview {

TDisLayout LayoutForSize(int outerWidth, int outerHeight, int groupBox3Left, int groupBox3Width) {
    TDisLayout layout;
    // A window too small for any view keeps an empty view area rather than a negative one.
    layout.ViewWidth = std::max(0, outerWidth - (ViewLeft + ScrollBarWidth) - 8);
    layout.ViewHeight = std::max(0, outerHeight - ViewTop - 45);
    layout.ScrollBarLeft = layout.ViewWidth;
    layout.ScrollBarHeight = layout.ViewHeight;
    layout.GroupBox3Width = groupBox3Width;
    // The group box is only ever widened, to reach the outer right edge: left 100, width 200 and
    // outer 400 give 300.
    if (groupBox3Left + groupBox3Width < outerWidth)
        layout.GroupBox3Width = outerWidth - groupBox3Left;
    return layout;
}

std::int32_t LineCountFor(int viewHeight) {
    return std::max(0, viewHeight) / LineHeight + 1;
}

std::uint32_t TopAddress(std::uint32_t currentAddress, std::int32_t lineCount) {
    // Half the lines lie above the current word, so 21 lines put the top 40 bytes before it; the
    // subtraction wraps modulo 2^32.
    return currentAddress - 4u * static_cast<std::uint32_t>(lineCount / 2);
}

std::uint32_t LineAddress(std::uint32_t topAddress, std::int32_t line) {
    return topAddress + 4u * static_cast<std::uint32_t>(line);
}

namespace {

std::int32_t ValidCount(std::int32_t count) {
    return std::clamp<std::int32_t>(count, 0, HotSpotCapacity);
}

} // namespace

std::int32_t FirstHotSpotAt(const THotSpots& hotSpots, std::int32_t count, int x, int y) {
    // Clamping keeps a negative or oversized count from reading past the array; where spots
    // overlap, First and Last return the lowest and highest index.
    const std::int32_t valid = ValidCount(count);
    for (std::int32_t i = 0; i < valid; ++i)
        if (Holds(hotSpots[static_cast<std::size_t>(i)].Bounds, x, y)) return i;
    return -1;
}

std::int32_t LastHotSpotAt(const THotSpots& hotSpots, std::int32_t count, int x, int y) {
    for (std::int32_t i = ValidCount(count) - 1; i >= 0; --i)
        if (Holds(hotSpots[static_cast<std::size_t>(i)].Bounds, x, y)) return i;
    return -1;
}

} // namespace kelpo::disview
