#pragma once
// Geometry of the disassembly window: where the view area, the scroll bar and the lines
// lie, which address each line shows, and the hit test of the links drawn in it. Plain
// arithmetic, so it is tested without widgets. Its own namespace, as the main window and
// the hex editor have layout values of the same names.

#include <array>
#include <cstdint>

namespace kelpo::disview {

// The view area starts below the button row, at the left edge of the client area.
inline constexpr int ViewLeft = 0;
inline constexpr int ViewTop = 56;
inline constexpr int LineHeight = 15;
inline constexpr int ScrollBarWidth = 17;

// The window's outer size at design time, and what its frame, caption and menu bar take
// from it: the client area is the outer size less these.
inline constexpr int DesignOuterWidth = 561;
inline constexpr int DesignOuterHeight = 461;
inline constexpr int FrameWidthAllowance = 8;
inline constexpr int FrameHeightAllowance = 45;

// The layout that a resize to the outer size W x H gives.
struct TDisLayout {
    int ViewWidth = 0;  // W - 25, never below 0
    int ViewHeight = 0; // H - 101, never below 0
    int ScrollBarLeft = 0;
    int ScrollBarTop = ViewTop;
    int ScrollBarHeight = 0;
    int GroupBox3Width = 0; // widened to reach W, never narrowed
};

// groupBox3Left and groupBox3Width are the group box's current bounds.
TDisLayout LayoutForSize(int outerWidth, int outerHeight, int groupBox3Left, int groupBox3Width);

// Lines in a view area of this height: the last line is cut by the bottom edge, or lies
// wholly below it when the height is a multiple of the line height.
std::int32_t LineCountFor(int viewHeight);

// The first line's address: the current line is line LineCount div 2.
std::uint32_t TopAddress(std::uint32_t currentAddress, std::int32_t lineCount);

std::uint32_t LineAddress(std::uint32_t topAddress, std::int32_t line);

inline int LineTop(std::int32_t line) {
    return LineHeight * line;
}

// The word built little-endian from the four bytes at an address.
inline std::uint32_t WordOf(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return static_cast<std::uint32_t>(b0) | (static_cast<std::uint32_t>(b1) << 8) |
           (static_cast<std::uint32_t>(b2) << 16) | (static_cast<std::uint32_t>(b3) << 24);
}

// A box in view-area pixels whose four edges all belong to it.
struct TBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

inline bool Holds(const TBounds& bounds, int x, int y) {
    return bounds.Left <= x && x <= bounds.Right && bounds.Top <= y && y <= bounds.Bottom;
}

struct THotSpot {
    TBounds Bounds;
    std::uint32_t LineAddress = 0;
    std::uint32_t TargetAddress = 0;
};

// One entry per line at most; a taller view draws further links without recording them.
inline constexpr std::int32_t HotSpotCapacity = 501;
using THotSpots = std::array<THotSpot, HotSpotCapacity>;

// The index of the first or last of the first count entries that holds the point, or -1.
std::int32_t FirstHotSpotAt(const THotSpots& hotSpots, std::int32_t count, int x, int y);
std::int32_t LastHotSpotAt(const THotSpots& hotSpots, std::int32_t count, int x, int y);

} // namespace kelpo::disview
