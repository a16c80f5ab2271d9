#include "windows/disview/model/DisNavigation.h"

#include <gtest/gtest.h>

namespace kelpo::disview {
namespace {

TEST(ClampAddress, StepsByFourKeepingTheAlignment) {
    struct Case {
        std::uint32_t Address, Low, High, Expected;
    };
    constexpr Case cases[] = {
        {0x80000010, 0x80000000, 0x80022000, 0x80000010}, // inside: unchanged
        {0x7FFFFFFC, 0x80000000, 0x80022000, 0x80000000}, // Home then Up
        {0x7FFFFFF1, 0x80000000, 0x80022000, 0x80000001}, // offset kept
        {0x80022004, 0x80000000, 0x80022000, 0x80022000}, // End then Down
        {0x80022006, 0x80000000, 0x80022000, 0x80021FFE},
        {0xFFFFFFFC, 0, 100, 0},                          // Up at address 0 of an image at 0
        {0xFFFFFF00, 0, 100, 0},                          // a page below 0
        {102, 0, 100, 98},                                // above: alignment offset 2 kept
        {100, 0, 100, 100},                               // the last address is inside
        {5, 0, 2, 1},                                     // narrower than 4: one step down
        {3, 1, 2, 0xFFFFFFFF},                            // and may end below the image
        {0x00000000, 0x80000000, 0x80022000, 0x80000000}, // half the space away
        {0x10, 0x80000000, 0x10, 0x10},                   // wrapped range: high below low
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampAddress(c.Address, c.Low, c.High), c.Expected)
            << std::hex << c.Address << " in " << c.Low << ".." << c.High;
}

TEST(ClampAddress, FarAddressesFinishAtOnce) {
    // The loop form would run for about 2^29 rounds on these.
    EXPECT_EQ(ClampAddress(0x80000001, 0, 0x100), 1u);
    EXPECT_EQ(ClampAddress(0x7FFFFFF2, 0, 0x10), 0x0Eu);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        std::int64_t Numerator, Denominator, Expected;
    };
    constexpr Case cases[] = {
        {1, 2, 0}, {3, 2, 2},   {5, 2, 2},   {7, 2, 4},          {-1, 2, 0}, {-3, 2, -2}, {1, 3, 0},
        {2, 3, 1}, {-2, 3, -1}, {5, -2, -2}, {139264, 5000, 28}, {10, 5, 2}, {0, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.Numerator, c.Denominator), c.Expected)
            << c.Numerator << "/" << c.Denominator;
}

TEST(ScrollMapping, PositionForAddress) {
    struct Case {
        std::uint32_t Address, Low, High;
        int Position;
    };
    constexpr Case cases[] = {
        {0x80000000, 0x80000000, 0x80022000, 0},
        {0x80022000, 0x80000000, 0x80022000, 5000},
        {0x80011000, 0x80000000, 0x80022000, 2500},
        {0x8000001C, 0x80000000, 0x80022000, 1},
        {0x8000000E, 0x80000000, 0x80022000, 1}, // 0.5026 up
        {0x8000000D, 0x80000000, 0x80022000, 0}, // 0.4667 down
        {1, 0, 10000, 0},                        // exactly 0.5: to even 0
        {3, 0, 10000, 2},                        // exactly 1.5: to even 2
        {5, 0, 10000, 2},                        // exactly 2.5: to even 2
        {0xFFFFFFFC, 0, 100, 0},                 // below the image: kept at 0
        {5, 0, 2, 5000},                         // above: kept at the maximum
        {7, 7, 7, 0},                            // no span: the thumb stays at 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPositionFor(c.Address, c.Low, c.High), c.Position)
            << std::hex << c.Address << " in " << c.Low << ".." << c.High;
}

TEST(ScrollMapping, AddressForPositionKeepsTheAlignmentOffset) {
    struct Case {
        int Position;
        std::uint32_t Current, Low, High, Address;
    };
    constexpr Case cases[] = {
        {1, 0x80000000, 0x80000000, 0x80022000, 0x8000001C},
        {1, 0x80000002, 0x80000000, 0x80022000, 0x8000001E},
        {5000, 0x80000000, 0x80000000, 0x80022000, 0x80022000},
        {5000, 0x80000003, 0x80000000, 0x80022003, 0x80022003},
        {5000, 0x80000001, 0x80000000, 0x80022003, 0x80022001},
        {0, 0x80000103, 0x80000000, 0x80022000, 0x80000003},
        {2500, 0, 0, 1, 0},  // 0.5 to even 0
        {2500, 0, 0, 3, 0},  // 1.5 to even 2, low bits cleared
        {2500, 0, 0, 10, 4}, // exactly 5: low bits cleared
        {5000, 0, 0, 0, 0},  // no span
        {5000, 1, 0, 0, 1},
        {5000, 0, 0xFFFFFFF0, 0x10, 0x10}, // a wrapped range runs forward through 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollAddressFor(c.Position, c.Current, c.Low, c.High), c.Address)
            << c.Position << std::hex << " from " << c.Current << " in " << c.Low << ".." << c.High;
}

TEST(KeyTable, MultipliersAltWinsOverCtrlWinsOverShift) {
    struct Case {
        bool Shift, Ctrl, Alt;
        std::uint32_t Multiplier;
    };
    constexpr Case cases[] = {
        {false, false, false, 1},  {true, false, false, 4}, {false, true, false, 32},
        {false, false, true, 128}, {true, true, false, 32}, {true, false, true, 128},
        {false, true, true, 128},  {true, true, true, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyMultiplier(c.Shift, c.Ctrl, c.Alt), c.Multiplier)
            << c.Shift << c.Ctrl << c.Alt;
}

TEST(KeyTable, EveryKeyWithMultipliersAndWrapping) {
    using enum TNavigationKey;
    constexpr std::uint32_t low = 0x80000000, high = 0x80022000;
    struct Case {
        TNavigationKey Key;
        std::uint32_t Multiplier, Current;
        std::int32_t Lines;
        std::uint32_t Expected;
    };
    constexpr Case cases[] = {
        {End, 128, 0x80000100, 25, high},
        // End keeps the alignment offset: the last line at it, not above high.
        {End, 1, 0x80000101, 25, high - 3},
        {End, 1, 0x80000103, 25, high - 1},
        {Home, 4, 0x80000101, 25, low},
        {Up, 1, 0x80000100, 25, 0x800000FC},
        {Down, 32, 0x80000100, 25, 0x80000180},  // Ctrl+Down: 128 bytes
        {Down, 128, 0x80000100, 25, 0x80000300}, // Alt+Shift+Down: 512 bytes
        {Left, 128, 0x80000100, 25, 0x800000FF}, // one byte whatever the shift state
        {Right, 32, 0x80000100, 25, 0x80000101},
        {PageUp, 1, 0x80000100, 25, 0x800000D0}, // half a view: 12 lines
        {PageDown, 1, 0x80000100, 25, 0x80000130},
        {PageDown, 128, 0x80000000, 25, 0x80001800}, // 6144 bytes with Alt
        {PageDown, 1, 0x80000000, 201, 0x80000190},
        {PageUp, 1, 0x80000000, 1, 0x80000000}, // a one-line view does not page
        {Up, 1, 0, 25, 0xFFFFFFFC},
        {Down, 128, 0xFFFFFF00, 25, 0x00000100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyAddress(c.Key, c.Multiplier, c.Current, low, high, c.Lines), c.Expected)
            << static_cast<int>(c.Key) << " x" << c.Multiplier << std::hex << " from " << c.Current;
}

} // namespace
} // namespace kelpo::disview
