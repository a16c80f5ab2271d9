// The marks of an open comparison: which addresses and lines lie in its runs; and the
// image as its file was loaded, against which the edits are what differs.

#include <gtest/gtest.h>

#include "analysis/compare/ComparisonMarks.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/EditAction.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

TEST(ComparisonMarks, AddressesAndLinesInTheRuns) {
    const TComparisonMarks marks({{0x10, 1}, {0x20, 8}, {0xFFFFFFFE, 2}});
    struct TCase {
        std::uint32_t First;
        std::uint32_t Count;
        bool Marked;
    } const cases[] = {
        {0x0F, 1, false},       {0x10, 1, true},       {0x11, 1, false},
        {0x1F, 1, false},       {0x20, 1, true},       {0x27, 1, true},
        {0x28, 1, false},       {0x0C, 4, false},      {0x0D, 4, true}, // its last byte
        {0x1C, 4, false},       {0x1D, 4, true},       {0x28, 4, false},
        {0xFFFFFFFD, 1, false}, {0xFFFFFFFF, 1, true}, {0xFFFFFFFC, 4, true},
        {0xFFFFFFFC, 2, false}, {0, 4, false}, // after the top, nothing wraps into a run
    };
    for (const TCase& row : cases)
        EXPECT_EQ(marks.MarksAny(row.First, row.Count), row.Marked)
            << std::hex << row.First << " + " << row.Count;
    EXPECT_FALSE(TComparisonMarks().Marks(0));
}

TEST(ComparisonMarks, TheImageAsLoadedDiffersWhereItWasEdited) {
    testing::TTempDir dir;
    TAcFile image;
    image.LoadFromFile(dir.Write("raw.bin", testing::Counting(64)));
    const std::uint8_t changed[] = {0xEE, 0xEE};
    EditBytes(image, 5, changed);
    EditBytes(image, 40, changed);
    // Edited back to what the file holds: no difference.
    const std::uint8_t same[] = {20};
    EditBytes(image, 20, same);

    const std::unique_ptr<TAccess> loaded = ImageAsLoaded(image);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(HeldRun(*loaded).First, HeldRun(image).First);
    EXPECT_EQ(HeldRun(*loaded).Count, HeldRun(image).Count);
    EXPECT_EQ(loaded->ReadByte(5), 5);
    const TAccess* both[] = {&image, loaded.get()};
    EXPECT_EQ(CompareImages(both), (std::vector<TDifference>{{5, 2}, {40, 2}}));
    // Too large for the limit: none.
    EXPECT_EQ(ImageAsLoaded(image, 10), nullptr);
}

} // namespace
} // namespace kelpo
