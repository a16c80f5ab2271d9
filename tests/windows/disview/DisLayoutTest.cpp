/*
 * Checks the window's layout arithmetic without widgets: how an outer size splits into view,
 * scroll bar and group box, how many 15-pixel lines a height holds, which address each line shows,
 * how bytes form a word, and which recorded hot spot holds a point.
 */
#include "windows/disview/model/DisLayout.h"

#include <gtest/gtest.h>

namespace kelpo::disview {
namespace {

TEST(DisLayout, DesignSizeGivesTheViewAreaScrollBarAndWiderGroupBox) {
    // The group box comes out 115 wide although 107 is passed; the next test shows that 115 passed
    // in stays 115.
    const TDisLayout layout = LayoutForSize(DesignOuterWidth, DesignOuterHeight, 446, 107);
    EXPECT_EQ(layout.ViewWidth, 536);
    EXPECT_EQ(layout.ViewHeight, 360);
    EXPECT_EQ(layout.ScrollBarLeft, 536);
    EXPECT_EQ(layout.ScrollBarTop, 56);
    EXPECT_EQ(layout.ScrollBarHeight, 360);
    EXPECT_EQ(layout.GroupBox3Width, 115);
}

TEST(DisLayout, GroupBoxIsNeverNarrowedAndTinyWindowsKeepAnEmptyView) {
    const TDisLayout narrow = LayoutForSize(400, 300, 446, 115);
    EXPECT_EQ(narrow.GroupBox3Width, 115);
    EXPECT_EQ(narrow.ViewWidth, 375);
    EXPECT_EQ(narrow.ViewHeight, 199);

    // A window too small for any view gives zero sizes, yet LineCountFor still reports one line.
    const TDisLayout tiny = LayoutForSize(20, 90, 446, 115);
    EXPECT_EQ(tiny.ViewWidth, 0);
    EXPECT_EQ(tiny.ViewHeight, 0);
    EXPECT_EQ(tiny.ScrollBarLeft, 0);
    EXPECT_EQ(tiny.ScrollBarHeight, 0);
    EXPECT_EQ(LineCountFor(tiny.ViewHeight), 1);
}

TEST(DisLayout, LineCountCutsTheLastLine) {
    struct Case {
        int Height;
        std::int32_t Lines;
    };
    // Lines are 15 pixels tall and a partly shown last line counts: 359 gives 23 whole lines plus
    // one; heights of zero or below give one line.
    constexpr Case cases[] = {{360, 25}, {359, 24},   {361, 25},   {0, 1},  {14, 1},
                              {15, 2},   {3000, 201}, {7515, 502}, {-30, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LineCountFor(c.Height), c.Lines) << "height " << c.Height;
}

TEST(DisLayout, CurrentLineIsTheMiddleOneAndAddressesWrap) {
    const std::int32_t lines = LineCountFor(360);
    const std::uint32_t top = TopAddress(0x80010000, lines);
    EXPECT_EQ(top, 0x80010000u - 48);
    EXPECT_EQ(LineAddress(top, lines / 2), 0x80010000u);
    EXPECT_EQ(LineTop(lines / 2), 180);
    EXPECT_EQ(LineTop(24), 360);

    // Above an image at address 0 the lines wrap to FFFFFFD0 and up.
    const std::uint32_t wrapped = TopAddress(0, lines);
    EXPECT_EQ(wrapped, 0xFFFFFFD0u);
    EXPECT_EQ(LineAddress(wrapped, 11), 0xFFFFFFFCu);
    EXPECT_EQ(LineAddress(wrapped, 12), 0u);
}

TEST(DisLayout, WordIsLittleEndian) {
    EXPECT_EQ(WordOf(0x44, 0x43, 0x42, 0x41), 0x41424344u);
    EXPECT_EQ(WordOf(0xD0, 0x48, 0x00, 0x0C), 0x0C0048D0u);
}

TEST(DisLayout, HotSpotBoundsAreInclusiveAndOrderDecidesTheWinner) {
    THotSpots spots{};
    spots[0] = {{10, 0, 50, 14}, 0x100, 0x200};
    spots[1] = {{40, 10, 90, 24}, 0x104, 0x300};
    spots[2] = {{0, 0, 500, 500}, 0x108, 0x400}; // beyond the count: never found

    struct Case {
        int X, Y;
        std::int32_t First, Last;
    };
    // (50,14) is on spot 0's corner and inside spot 1, so first and last differ.
    constexpr Case cases[] = {
        {10, 0, 0, 0},  {50, 14, 0, 1}, {45, 12, 0, 1},   {51, 14, 1, 1},
        {9, 5, -1, -1}, {90, 24, 1, 1}, {91, 24, -1, -1}, {60, 25, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstHotSpotAt(spots, 2, c.X, c.Y), c.First) << c.X << "," << c.Y;
        EXPECT_EQ(LastHotSpotAt(spots, 2, c.X, c.Y), c.Last) << c.X << "," << c.Y;
    }
    // A count beyond the table's capacity is read as the capacity, never past it.
    EXPECT_EQ(FirstHotSpotAt(spots, 100000, 200, 200), 2);
    // A negative count searches no spots.
    EXPECT_EQ(LastHotSpotAt(spots, -5, 20, 5), -1);
}

} // namespace
} // namespace kelpo::disview
