#include "windows/hexedit/model/HexGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"

namespace kelpo::hexgrid {
namespace {

struct THitCase {
    int X;
    int Y;
    bool Hits;
    TGridHit Expected;
};

TEST(HexGrid, HitTestTruncatesTowardZeroAtTheEdgesOfTheGrid) {
    constexpr THitCase cases[] = {
        {80, 94, true, {0, 0, true}},
        {70, 94, true, {0, 0, true}}, // 10 px left of the first hexadecimal cell
        {61, 94, true, {0, 0, true}}, // -19 / 20 is still column 0
        {60, 94, false, {}},          // -20 / 20 is column -1
        {99, 94, true, {0, 0, true}},
        {100, 94, true, {0, 1, true}},
        {399, 94, true, {0, 15, true}},
        {400, 94, false, {}},
        {414, 94, true, {0, 0, false}}, // 8 px left of the first character cell
        {413, 94, false, {}},
        {431, 94, true, {0, 1, false}},
        {565, 94, true, {0, 15, false}},
        {566, 94, false, {}},
        {80, 79, true, {0, 0, true}}, // over the lower part of the headers
        {80, 93, true, {0, 0, true}},
        {80, 78, false, {}},
        {80, 75, false, {}},
        {80, 109, true, {0, 0, true}},
        {80, 110, true, {1, 0, true}},
        {300, 477, true, {23, 11, true}},
        {300, 478, false, {}},
        {10, 200, false, {}}, // the address column
    };
    for (const auto& c : cases) {
        const auto hit = HitTest(c.X, c.Y);
        ASSERT_EQ(hit.has_value(), c.Hits) << "at " << c.X << ", " << c.Y;
        if (!hit) continue;
        EXPECT_EQ(hit->Row, c.Expected.Row) << "at " << c.X << ", " << c.Y;
        EXPECT_EQ(hit->Column, c.Expected.Column) << "at " << c.X << ", " << c.Y;
        EXPECT_EQ(hit->HexColumn, c.Expected.HexColumn) << "at " << c.X << ", " << c.Y;
    }
}

TEST(HexGrid, StepsWrapOnlyOverARangeThatRunsPastTheEnd) {
    const TInside wrapped = InsideOf(0xFFFFF000u, 0x1000);
    ASSERT_TRUE(wrapped.Wraps());
    EXPECT_EQ(StepBack(8, 16, wrapped), 0xFFFFFFF8u);
    EXPECT_EQ(StepBack(0x100, ViewBytes, wrapped), 0xFFFFFF80u);
    EXPECT_EQ(StepOn(0xFFFFFFF8u, 16, wrapped), 8u);
    EXPECT_EQ(StepOn(0xFFFFFFFFu, 1, wrapped), 0u);
    for (const TInside& ordinary : {InsideOf(0, 1000), InsideOf(0x80000000u, 0x80022000u),
                                    InsideOf(0x80010000u, 0x8000FFF0u), InsideOf(0, 0x90000000u)}) {
        ASSERT_FALSE(ordinary.Wraps());
        EXPECT_EQ(StepBack(8, 16, ordinary), 0u);
        EXPECT_EQ(StepOn(0xFFFFFFF8u, 16, ordinary), 0xFFFFFFFFu);
        EXPECT_EQ(StepBack(400, ViewBytes, ordinary), 16u);
    }
}

TEST(HexGrid, StepsStopAtTheEndsOfTheAddressSpace) {
    EXPECT_EQ(StepBack(0, 1), 0u);
    EXPECT_EQ(StepBack(5, 16), 0u);
    EXPECT_EQ(StepBack(100, 384), 0u);
    EXPECT_EQ(StepBack(400, 384), 16u);
    EXPECT_EQ(StepBack(0x80000000u, 1), 0x7FFFFFFFu);
    EXPECT_EQ(StepOn(10, 384), 394u);
    EXPECT_EQ(StepOn(0xFFFFFFFFu, 1), 0xFFFFFFFFu);
    EXPECT_EQ(StepOn(0xFFFFFF00u, 384), 0xFFFFFFFFu);
}

// The clamp agrees with the image's range test: it keeps every address the test holds and
// brings any other to the nearer end of them. For ranges that do not wrap it gives what the
// unsigned comparisons gave.
TEST(HexGrid, ClampAgreesWithTheImagesRangeTest) {
    EXPECT_EQ(ClampAddress(5, 0, 1000), 5u);
    EXPECT_EQ(ClampAddress(1001, 0, 1000), 1000u);
    EXPECT_EQ(ClampAddress(0x7FFFFFFFu, 0x80000000u, 0x80022000u), 0x80000000u);
    EXPECT_EQ(ClampAddress(0xFFFFFFFFu, 0x80000000u, 0x80022000u), 0x80022000u);
    EXPECT_EQ(ClampAddress(0x80022000u, 0x80000000u, 0x80022000u), 0x80022000u);
    // A header whose size wraps (high below low, 16 short of 2^32): the range test holds
    // only 0000FFF0..00010000, and the clamp ends there rather than on an address outside.
    struct TCase {
        std::uint32_t Address;
        std::uint32_t Low;
        std::uint32_t High;
        std::uint32_t Expected;
    };
    constexpr TCase cases[] = {
        {0, 0x80010000u, 0x8000FFF0u, 0x0000FFF0u},
        {0x0000FFF8u, 0x80010000u, 0x8000FFF0u, 0x0000FFF8u},
        {0x00020000u, 0x80010000u, 0x8000FFF0u, 0x00010000u},
        {0x80010000u, 0x80010000u, 0x8000FFF0u, 0x0000FFF0u},
        {0x8000FFF0u, 0x80010000u, 0x8000FFF0u, 0x00010000u},
        {0xFFFFFFFFu, 0x80010000u, 0x8000FFF0u, 0x0000FFF0u},
        // Loaded at FFFFF000 with 8 KB: the range runs on past FFFFFFFF to 1000.
        {0xFFFFF000u, 0xFFFFF000u, 0x1000, 0xFFFFF000u},
        {0xFFFFFFFFu, 0xFFFFF000u, 0x1000, 0xFFFFFFFFu},
        {0, 0xFFFFF000u, 0x1000, 0},
        {0x1000, 0xFFFFF000u, 0x1000, 0x1000},
        {0x1001, 0xFFFFF000u, 0x1000, 0x1000},
        {0xFFFFEFFFu, 0xFFFFF000u, 0x1000, 0xFFFFF000u},
        {0x7FFFFFFFu, 0xFFFFF000u, 0x1000, 0x1000},
        {0x80000000u, 0xFFFFF000u, 0x1000, 0xFFFFF000u}, // as far from both: the first
        // More than 2^31 addresses: the middle part, 10000000..80000000.
        {0, 0, 0x90000000u, 0x10000000u},
        {0x90000000u, 0, 0x90000000u, 0x80000000u},
        {0x40000000u, 0, 0x90000000u, 0x40000000u},
        // An empty raw file.
        {7, 0, 0, 0},
        {0xFFFFFFF0u, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        const std::uint32_t clamped = ClampAddress(c.Address, c.Low, c.High);
        EXPECT_EQ(clamped, c.Expected)
            << std::hex << c.Address << " in " << c.Low << ".." << c.High;
        EXPECT_EQ(ClampAddress(clamped, c.Low, c.High), clamped) << std::hex << c.Address;
        EXPECT_TRUE(Inside(clamped, c.Low, c.High)) << std::hex << c.Address;
    }
}

// Addresses near the ends of a range, its opposite side and the ends of the address space.
std::vector<std::uint32_t> Probes(std::uint32_t low, std::uint32_t high) {
    std::vector<std::uint32_t> probes;
    for (const std::uint32_t base : {low, high, low + 0x80000000u, high + 0x80000000u, 0u})
        for (const std::uint32_t offset : {0u, 1u, 2u, 16u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF0u})
            probes.push_back(base + offset);
    return probes;
}

// The ranges every property below is checked on: boundary spans around 0, 2^31 and 2^32
// at boundary load addresses, then seeded random ones.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Ranges() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const std::uint32_t low : {0u, 1u, 0x80000000u, 0x80010000u, 0xFFFFF000u, 0xFFFFFFFFu})
        for (const std::uint32_t span : {0u, 1u, 0x2000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u,
                                         0x90000000u, 0xFFFFFFF0u, 0xFFFFFFFFu})
            ranges.emplace_back(low, low + span);
    std::mt19937 rng(2024);
    for (int i = 0; i < 200; ++i)
        ranges.emplace_back(rng(), rng());
    return ranges;
}

TEST(HexGrid, InsideIsTheImagesOwnRangeTest) {
    TAcFile image;
    for (const auto& [low, high] : Ranges()) {
        image.LowAddress = low;
        image.HighAddress = high;
        const TInside inside = InsideOf(low, high);
        for (const std::uint32_t address : Probes(low, high)) {
            EXPECT_EQ(Inside(address, low, high), !image.OutOfRange(address))
                << std::hex << address << " in " << low << ".." << high;
            // The run from First to Last holds the same addresses, but for the lone one
            // opposite an image of a single address.
            const bool inRun = address - inside.First <= inside.Last - inside.First;
            const bool lone = low == high && address == low + 0x80000000u;
            EXPECT_EQ(inRun || lone, Inside(address, low, high))
                << std::hex << address << " in " << low << ".." << high;
        }
        EXPECT_TRUE(Inside(inside.First, low, high));
        EXPECT_TRUE(Inside(inside.Last, low, high));
    }
}

TEST(HexGrid, ClampEndsInsideAndKeepsWhatIsInside) {
    for (const auto& [low, high] : Ranges()) {
        for (const std::uint32_t address : Probes(low, high)) {
            const std::uint32_t clamped = ClampAddress(address, low, high);
            EXPECT_TRUE(Inside(clamped, low, high)) << std::hex << address;
            EXPECT_EQ(ClampAddress(clamped, low, high), clamped) << std::hex << address;
            if (Inside(address, low, high)) {
                EXPECT_EQ(clamped, address);
            }
        }
    }
}

// Where a range does not wrap and spans fewer than 2^31 addresses, the clamp gives what
// the unsigned comparisons gave for every address within 2^31 of the whole range.
TEST(HexGrid, ClampKeepsTheUnsignedResultOfRangesThatDoNotWrap) {
    const auto unsignedClamp = [](std::uint32_t address, std::uint32_t low, std::uint32_t high) {
        return address < low ? low : address > high ? high : address;
    };
    // Within 2^31 of the whole range: of its farther end too.
    const auto near = [](std::uint32_t address, std::uint32_t low, std::uint32_t high) {
        if (address < low) return std::uint64_t{high} - address < 0x80000000u;
        if (address > high) return std::uint64_t{address} - low < 0x80000000u;
        return true;
    };
    int compared = 0;
    std::mt19937 rng(7);
    for (const auto& [low, high] : Ranges()) {
        if (high < low || high - low >= 0x80000000u) continue;
        std::vector<std::uint32_t> probes = Probes(low, high);
        for (int i = 0; i < 50; ++i) {
            probes.push_back(low + rng() % 0x100000u - 0x80000u);
            probes.push_back(high + rng() % 0x100000u - 0x80000u);
            probes.push_back(rng());
        }
        for (const std::uint32_t address : probes) {
            if (!near(address, low, high)) continue;
            EXPECT_EQ(ClampAddress(address, low, high), unsignedClamp(address, low, high))
                << std::hex << address << " in " << low << ".." << high;
            ++compared;
        }
    }
    EXPECT_GT(compared, 5000);
}

struct TFollowCase {
    std::uint32_t Top;
    std::uint32_t Current;
    std::uint32_t Expected;
};

TEST(HexGrid, TopRowFollowsTheCursorByWholeRows) {
    constexpr TFollowCase cases[] = {
        {0, 0, 0},
        {0, 383, 0},
        {0, 384, 16},              // one row down: the cursor on the bottom row
        {0, 0x1000, 0x1000 - 368}, // far below: the cursor on the bottom row
        {0x1000, 0x15, 0x10},      // far above: the cursor on the top row
        {0x1000, 0xFFF, 0xFF0},
        {0x80000000u, 0x7FFFFFF0u, 0x7FFFFFF0u},
        {0x7FFFFFF0u, 0x80000100u, 0x7FFFFFF0u},
        {0xFFFFFFF0u, 0x5, 0xFFFFFFF0u}, // across the wrap the distance is small
        {0x10, 0xFFFFFFF5u, 0xFFFFFFF0u},
        {0, 0x80000000u, 0x80000000u}, // exactly 2^31 apart
        {8, 0x20, 8},                  // rows keep the alignment of the top row
        {8, 0x200, 0x200 - 0x170 - 8},
    };
    for (const auto& c : cases) {
        const std::uint32_t top = FollowCursor(c.Top, c.Current);
        EXPECT_EQ(top, c.Expected) << std::hex << "top " << c.Top << " current " << c.Current;
        EXPECT_LT(c.Current - top, ViewBytes) << std::hex << "top " << c.Top;
        EXPECT_EQ((top - c.Top) % RowBytes, 0u) << std::hex << "top " << c.Top;
    }
}

struct TScrollCase {
    std::uint32_t Current;
    std::uint32_t Low;
    std::uint32_t High;
    int Expected;
};

TEST(HexGrid, ScrollPositionIsTheTruncatedHundredthOfTheImage) {
    constexpr TScrollCase cases[] = {
        {0, 0, 1000, 0},
        {9, 0, 1000, 0},
        {10, 0, 1000, 1},
        {500, 0, 1000, 50},
        {1000, 0, 1000, 100},
        {1001, 0, 1000, 100}, // the bar limits it to its range
        {0x7FFFFFF0u, 0x80000000u, 0x80022000u, 0},
        {0x80011000u, 0x80000000u, 0x80022000u, 50},
        {0, 0, 0, 0},                       // an empty raw file: no division by zero
        {0x7FFFFFFFu, 0, 0x7FFFFFFFu, 100}, // the product needs more than 32 bits
        {0x40000000u, 0, 0x7FFFFFFFu, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollPosition(c.Current, c.Low, c.High), c.Expected)
            << std::hex << c.Current << " in " << c.Low << ".." << c.High;
}

TEST(HexGrid, ScrollAddressRoundsTheAddressItselfDownToARow) {
    EXPECT_EQ(ScrollAddress(0, 0, 1000), 0u);
    EXPECT_EQ(ScrollAddress(50, 0, 1000), 496u);
    EXPECT_EQ(ScrollAddress(100, 0, 1000), 992u);
    EXPECT_EQ(ScrollAddress(100, 0x80010000u, 0x80010FFFu), 0x80010FF0u);
    // Below the first byte; the drawing's clamp raises it.
    EXPECT_EQ(ScrollAddress(0, 0x80010008u, 0x80020000u), 0x80010000u);
    EXPECT_EQ(ScrollAddress(100, 0, 0x7FFFFFFFu), 0x7FFFFFF0u);
    EXPECT_EQ(ScrollAddress(37, 5, 5), 0u);
}

TEST(HexGrid, IsHexKeyUpperCasesLettersInPlace) {
    struct TKeyCase {
        char Key;
        bool Hex;
        char After;
    };
    constexpr TKeyCase cases[] = {
        {'0', true, '0'},  {'9', true, '9'},  {'a', true, 'A'},        {'f', true, 'F'},
        {'A', true, 'A'},  {'F', true, 'F'},  {'g', false, 'G'},       {'z', false, 'Z'},
        {'G', false, 'G'}, {'.', false, '.'}, {'\0', false, '\0'},     {'/', false, '/'},
        {':', false, ':'}, {'@', false, '@'}, {'\xE9', false, '\xE9'},
    };
    for (const auto& c : cases) {
        char key = c.Key;
        EXPECT_EQ(IsHexKey(key), c.Hex) << "key " << int(c.Key);
        EXPECT_EQ(key, c.After) << "key " << int(c.Key);
    }
}

// A raw image of 1000 bytes 0, 1, 2, ... at addresses 0 to 1000.
class HexCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> bytes(1000);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        Image->LoadFromFile(Files.Write("image.bin", bytes));
        ASSERT_FALSE(Image->Failed);
    }

    void Type(const std::string& keys) {
        for (char key : keys)
            Cursor.KeyPress(key, *Image);
    }

    testing::TTempDir Files;
    std::unique_ptr<TAcFile> Image = std::make_unique<TAcFile>();
    THexCursor Cursor;
};

TEST_F(HexCursorTest, TwoDigitsWriteAByteAndMoveOn) {
    Cursor.CurrentAddress = 3;
    char key = 'a';
    EXPECT_EQ(Cursor.KeyPress(key, *Image), TTyping::Moved);
    EXPECT_EQ(Cursor.PendingDigit, 'A');
    EXPECT_EQ(Image->ReadByte(3), 3);
    EXPECT_FALSE(Image->IsModified(3));
    key = '5';
    EXPECT_EQ(Cursor.KeyPress(key, *Image), TTyping::Written);
    EXPECT_EQ(Image->ReadByte(3), 0xA5);
    EXPECT_TRUE(Image->IsModified(3));
    EXPECT_EQ(Cursor.CurrentAddress, 4u);
    EXPECT_EQ(Cursor.PendingDigit, NoPendingDigit);
}

// Each typed byte is one action of the image's history: undo takes back the byte and its
// modified flag, one byte at a time, and a pending digit is no action.
TEST_F(HexCursorTest, EachTypedByteIsOneActionToUndo) {
    Cursor.CurrentAddress = 3;
    Type("a5C");
    Cursor.HexColumn = false;
    Type("z");
    EXPECT_EQ(Image->ReadByte(3), 0xA5);
    EXPECT_EQ(Image->ReadByte(4), 'z');
    ASSERT_TRUE(Image->Undo());
    EXPECT_EQ(Image->ReadByte(4), 4);
    EXPECT_FALSE(Image->IsModified(4));
    EXPECT_EQ(Image->ReadByte(3), 0xA5);
    ASSERT_TRUE(Image->Undo());
    EXPECT_EQ(Image->ReadByte(3), 3);
    EXPECT_FALSE(Image->IsModified(3));
    EXPECT_FALSE(Image->Undo());
    ASSERT_TRUE(Image->Redo());
    EXPECT_EQ(Image->ReadByte(3), 0xA5);
    EXPECT_TRUE(Image->IsModified(3));
}

TEST_F(HexCursorTest, NonDigitsAreIgnoredInTheHexColumnAndWrittenInTheCharacterColumn) {
    Cursor.CurrentAddress = 7;
    char key = 'g';
    EXPECT_EQ(Cursor.KeyPress(key, *Image), TTyping::Ignored);
    EXPECT_EQ(Cursor.CurrentAddress, 7u);
    EXPECT_EQ(Cursor.PendingDigit, NoPendingDigit);
    EXPECT_FALSE(Image->IsModified(7));

    Cursor.HexColumn = false;
    Type("g\r\x1B"
         "a");
    EXPECT_EQ(Image->ReadByte(7), 0x67);
    EXPECT_EQ(Image->ReadByte(8), 13);
    EXPECT_EQ(Image->ReadByte(9), 27);
    EXPECT_EQ(Image->ReadByte(10), 'a'); // written as typed, not upper-cased
    EXPECT_EQ(Cursor.CurrentAddress, 11u);
}

TEST_F(HexCursorTest, BackspaceDropsThePendingDigitAndStopsAtZero) {
    Cursor.CurrentAddress = 2;
    Type("7\b");
    EXPECT_EQ(Cursor.CurrentAddress, 1u);
    EXPECT_EQ(Cursor.PendingDigit, NoPendingDigit);
    EXPECT_EQ(Image->ReadByte(1), 1);
    EXPECT_EQ(Image->ReadByte(2), 2);
    Type("\b\b\b");
    EXPECT_EQ(Cursor.CurrentAddress, 0u);
    Cursor.HexColumn = false;
    Type("\b");
    EXPECT_EQ(Cursor.CurrentAddress, 0u);
    EXPECT_FALSE(Image->IsModified(0));
}

TEST_F(HexCursorTest, APendingDigitCompletesTheByteWhereTheCursorMoved) {
    Cursor.CurrentAddress = 20;
    Type("c");
    EXPECT_TRUE(Cursor.KeyDown(VK_RIGHT, 0, 1000));
    EXPECT_EQ(Cursor.PendingDigit, 'C');
    Type("3");
    EXPECT_EQ(Image->ReadByte(20), 20);
    EXPECT_EQ(Image->ReadByte(21), 0xC3);
    EXPECT_EQ(Cursor.CurrentAddress, 22u);
}

TEST_F(HexCursorTest, TypingOverTheLastByteStaysOnIt) {
    Cursor.CurrentAddress = 1000;
    Type("12");
    Cursor.Place(Image->LowAddress, Image->HighAddress);
    EXPECT_EQ(Cursor.CurrentAddress, 1000u);
    Type("34");
    Cursor.Place(Image->LowAddress, Image->HighAddress);
    EXPECT_EQ(Image->ReadByte(1000), 0x34);
    EXPECT_EQ(Cursor.CurrentAddress, 1000u);
    EXPECT_EQ(Image->ReadByte(1001), 0);
    EXPECT_FALSE(Image->IsModified(1001));
}

TEST_F(HexCursorTest, CursorKeysEndInsideTheImageOncePlaced) {
    struct TKeyCase {
        std::uint32_t From;
        TVirtualKey Key;
        std::uint32_t To;
    };
    constexpr TKeyCase cases[] = {
        {0, VK_LEFT, 0},        {0, VK_UP, 0},       {0, VK_PRIOR, 0},     {10, VK_UP, 0},
        {500, VK_PRIOR, 116},   {500, VK_NEXT, 884}, {990, VK_NEXT, 1000}, {995, VK_DOWN, 1000},
        {1000, VK_RIGHT, 1000}, {500, VK_END, 1000}, {500, VK_HOME, 0},    {500, VK_LEFT, 499},
        {500, VK_RIGHT, 501},   {500, VK_DOWN, 516},
    };
    for (const auto& c : cases) {
        Cursor.CurrentAddress = c.From;
        Cursor.TopAddress = c.From & ~0xFu;
        Cursor.PendingDigit = '4';
        EXPECT_TRUE(Cursor.KeyDown(static_cast<int>(c.Key), 0, 1000));
        Cursor.Place(0, 1000);
        EXPECT_EQ(Cursor.CurrentAddress, c.To) << "from " << c.From << " key " << int(c.Key);
        EXPECT_EQ(Cursor.PendingDigit, '4');
    }
    Cursor.CurrentAddress = 500;
    EXPECT_FALSE(Cursor.KeyDown('A', 0, 1000));
    EXPECT_FALSE(Cursor.KeyDown(8, 0, 1000));
    EXPECT_EQ(Cursor.CurrentAddress, 500u);
}

TEST_F(HexCursorTest, AClickSelectsAByteAndAColumnRelativeToTheTopRow) {
    Cursor.TopAddress = 0x40;
    Cursor.PendingDigit = 'B';
    EXPECT_TRUE(Cursor.MouseUp(CharCellX(3) + 4, RowY(2) + 3));
    EXPECT_EQ(Cursor.CurrentAddress, 0x40u + 32 + 3);
    EXPECT_FALSE(Cursor.HexColumn);
    EXPECT_EQ(Cursor.PendingDigit, NoPendingDigit);

    Cursor.PendingDigit = 'B';
    EXPECT_FALSE(Cursor.MouseUp(80, 78));
    EXPECT_EQ(Cursor.PendingDigit, 'B');
    EXPECT_FALSE(Cursor.HexColumn);

    EXPECT_TRUE(Cursor.MouseUp(HexCellX(15), RowY(23)));
    EXPECT_EQ(Cursor.CurrentAddress, 0x40u + 383);
    EXPECT_TRUE(Cursor.HexColumn);
}

// Loaded at FFFFF000: the cursor walks across FFFFFFFF both ways, by keys and by typing,
// and the image takes what is typed there.
TEST(HexCursor, OverARangeThatRunsPastTheEndTheCursorWrapsToo) {
    testing::TTempDir files;
    auto image = std::make_unique<TAcFilePSE>();
    image->LoadFromFile(files.Write(
        "top.exe", testing::MakePsxExe(0xFFFFF000u, 0x2000, std::vector<std::uint8_t>(0x2000))));
    const std::uint32_t low = image->LowAddress;
    const std::uint32_t high = image->HighAddress;
    ASSERT_EQ(high, 0x1000u);
    THexCursor cursor;
    const auto press = [&](int key) {
        EXPECT_TRUE(cursor.KeyDown(key, low, high));
        cursor.Place(low, high);
    };
    const auto type = [&](const std::string& keys) {
        for (char key : keys)
            cursor.KeyPress(key, *image);
        cursor.Place(low, high);
    };
    cursor.Home(low);
    cursor.CurrentAddress = 8;
    press(VK_UP);
    EXPECT_EQ(cursor.CurrentAddress, 0xFFFFFFF8u);
    press(VK_DOWN);
    EXPECT_EQ(cursor.CurrentAddress, 8u);
    cursor.CurrentAddress = 0;
    type("\b");
    EXPECT_EQ(cursor.CurrentAddress, 0xFFFFFFFFu);
    type("7e");
    EXPECT_EQ(cursor.CurrentAddress, 0u);
    EXPECT_EQ(image->ReadByte(0xFFFFFFFFu), 0x7E);
    EXPECT_TRUE(image->IsModified(0xFFFFFFFFu));
    // The ends stay ends.
    press(VK_END);
    press(VK_NEXT);
    EXPECT_EQ(cursor.CurrentAddress, 0x1000u);
    press(VK_HOME);
    press(VK_PRIOR);
    EXPECT_EQ(cursor.CurrentAddress, 0xFFFFF000u);
}

TEST_F(HexCursorTest, TheWheelStepsThreeRowsANotchAsTheKeysStep) {
    struct TTurn {
        std::uint32_t From;
        int NotchesDown;
        std::uint32_t Low;
        std::uint32_t High;
        std::uint32_t To; // before the clamp
    };
    constexpr TTurn turns[] = {
        {0, 1, 0, 1000, 48},
        {100, -2, 0, 1000, 4},
        {10, -1, 0, 1000, 0}, // stops at 0 as Up does
        {0xFFFFFFF0u, 1, 0, 1000, 0xFFFFFFFFu},
        {0x10, -1, 0xFFFFF000u, 0x1000, 0xFFFFFFE0u}, // wraps where the range does
        {0xFFFFFFE0u, 1, 0xFFFFF000u, 0x1000, 0x10},
        {5, 0, 0, 1000, 5},
        {0x80000000u, INT_MAX, 0, 1000, 0xFFFFFFFFu},
        {0x80000000u, INT_MIN, 0, 1000, 0},
        {0x10, INT_MIN, 0xFFFFF000u, 0x1000, 0x10 - 48 * (UINT32_MAX / 48)},
    };
    for (const TTurn& turn : turns) {
        Cursor.CurrentAddress = turn.From;
        Cursor.Wheel(turn.NotchesDown, turn.Low, turn.High);
        EXPECT_EQ(Cursor.CurrentAddress, turn.To)
            << std::hex << turn.From << " by " << std::dec << turn.NotchesDown;
    }
}

// The rows scroll with the cursor, which keeps its place in the grid, and stop where the
// keys would leave them at either end; the cursor then goes on to the end alone.
TEST_F(HexCursorTest, TheWheelScrollsTheRowsAndTheCursorWithThem) {
    struct TTurn {
        std::uint32_t Top, From;
        int NotchesDown;
        std::uint32_t Low, High;
        std::uint32_t ToTop, To; // after Place
    };
    constexpr TTurn turns[] = {
        {0, 0, 1, 0, 10000, 48, 48},
        {0, 0x54, 2, 0, 10000, 96, 0x54 + 96},
        {96, 0x54 + 96, -1, 0, 10000, 48, 0x54 + 48},
        {48, 0x54 + 48, -5, 0, 10000, 0, 0}, // the rows stop at the first row, the cursor at 0
        {0, 0x10, -1, 0, 10000, 0, 0},
        // The end: 10000 starts the view's last row with the top row at 9632.
        {9600, 9700, 1, 0, 10000, 9632, 9748},
        {9616, 9990, 1, 0, 10000, 9632, 10000},
        {0, 0, 1, 0, 100, 0, 48},       // a short image: the rows never move
        {0, 0, 40, 0, 1000, 624, 1000}, // past the end in one turn
        // A range that wraps past FFFFFFFF scrolls on through it.
        {0xFFFFFF00u, 0xFFFFFF10u, 1, 0xFFFFF000u, 0x1000, 0xFFFFFF30u, 0xFFFFFF40u},
    };
    for (const TTurn& turn : turns) {
        Cursor.TopAddress = turn.Top;
        Cursor.CurrentAddress = turn.From;
        Cursor.Wheel(turn.NotchesDown, turn.Low, turn.High);
        Cursor.Place(turn.Low, turn.High);
        EXPECT_EQ(Cursor.TopAddress, turn.ToTop) << std::hex << turn.Top << " " << turn.From;
        EXPECT_EQ(Cursor.CurrentAddress, turn.To) << std::hex << turn.Top << " " << turn.From;
    }
}

TEST_F(HexCursorTest, PlaceBringsAnAddressPastTheEndToTheBottomRow) {
    Cursor.Home(0);
    Cursor.CurrentAddress = 1001;
    Cursor.Place(0, 1000);
    EXPECT_EQ(Cursor.CurrentAddress, 1000u);
    EXPECT_EQ(Cursor.TopAddress, 1000u / 16 * 16 - 368);
    Cursor.Scroll(0, 0, 1000);
    Cursor.Place(0, 1000);
    EXPECT_EQ(Cursor.CurrentAddress, 0u);
    EXPECT_EQ(Cursor.TopAddress, 0u);
}

} // namespace
} // namespace kelpo::hexgrid
