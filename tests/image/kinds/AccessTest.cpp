// The contract every image kind keeps: the range test, reads outside the range give 0,
// writes outside are ignored, writes, loads and saves only ever set modified flags (undo
// and Restore Original, which may clear them, are tested with the edit history).

#include <gtest/gtest.h>

#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

template <typename TImage> class AccessContract : public ::testing::Test {
protected:
    std::shared_ptr<TImage> Image = std::make_shared<TImage>();
};

using ImageKinds = ::testing::Types<TAcFile, TAcFilePSE>;
TYPED_TEST_SUITE(AccessContract, ImageKinds);

TYPED_TEST(AccessContract, NewImageHasTheDefaultRangeAndNothingElse) {
    TAccess& image = *this->Image;
    EXPECT_FALSE(image.Failed);
    EXPECT_EQ(image.LowAddress, 0x80000000u);
    EXPECT_EQ(image.HighAddress, 0x80022000u);
    EXPECT_EQ(image.Symbols.Count(), 0);
    // No bytes are held for the default range: every address reads 0 and takes no write.
    image.WriteByte(0x80000000, 0x55);
    EXPECT_EQ(image.ReadByte(0x80000000), 0);
    EXPECT_FALSE(image.IsModified(0x80000000));
}

TYPED_TEST(AccessContract, RangeTestIncludesBothEnds) {
    struct Case {
        std::uint32_t Low, High, Address;
        bool Out;
    };
    const Case cases[] = {
        {0x80000000, 0x80022000, 0x80000000, false},
        {0x80000000, 0x80022000, 0x80022000, false},
        {0x80000000, 0x80022000, 0x7FFFFFFF, true},
        {0x80000000, 0x80022000, 0x80022001, true},
        {0, 1000, 0, false},
        {0, 1000, 1000, false},
        {0, 1000, 1001, true},
        {0, 1000, 0xFFFFFFFF, true}, // one below 0, not a huge address
        {0, 1000, 0x80000000, true},
        {0, 0, 0, false},
        {0, 0, 1, true},
        // A range that wraps past 0xFFFFFFFF holds the addresses on both sides of 0.
        {0xFFFFFF00, 0x100, 0xFFFFFFFF, false},
        {0xFFFFFF00, 0x100, 0x50, false},
        {0xFFFFFF00, 0x100, 0x101, true},
    };
    TAccess& image = *this->Image;
    for (const Case& c : cases) {
        image.LowAddress = c.Low;
        image.HighAddress = c.High;
        EXPECT_EQ(image.OutOfRange(c.Address), c.Out)
            << std::hex << c.Low << ".." << c.High << " at " << c.Address;
        EXPECT_EQ(image.BelowLow(c.Address) || image.AboveHigh(c.Address), c.Out);
    }
}

TYPED_TEST(AccessContract, WritesInsideMarkAndOutsideAreIgnored) {
    TAccess& image = *this->Image;
    image.LowAddress = 0;
    image.HighAddress = 1000;
    image.WriteByte(1000, 0xAB);
    EXPECT_EQ(image.ReadByte(1000), 0xAB);
    EXPECT_TRUE(image.IsModified(1000));

    image.WriteByte(1001, 0xCD);
    image.WriteByte(0xFFFFFFFF, 0xCD);
    EXPECT_EQ(image.ReadByte(1001), 0);
    EXPECT_FALSE(image.IsModified(1001));
    EXPECT_FALSE(image.IsModified(0xFFFFFFFF));

    // The byte stays stored when the range shrinks, but is no longer readable.
    image.HighAddress = 999;
    EXPECT_EQ(image.ReadByte(1000), 0);
    EXPECT_TRUE(image.IsModified(1000));
}

TYPED_TEST(AccessContract, ModifiedFlagsSurviveReloadAndSave) {
    testing::TTempDir dir;
    std::vector<std::uint8_t> bytes = testing::MakePsxExe(0, 16, std::vector<std::uint8_t>(16, 7));
    const std::string path = dir.Write("image.bin", bytes);
    auto& image = *this->Image;
    image.LoadFromFile(path);
    ASSERT_FALSE(image.Failed);
    const std::uint32_t address = image.LowAddress + 4;
    const std::uint8_t original = image.ReadByte(address);
    image.WriteByte(address, static_cast<std::uint8_t>(original ^ 0xFF));
    image.Save();
    image.Load();
    EXPECT_TRUE(image.IsModified(address));
    EXPECT_EQ(image.ReadByte(address), original); // the file's byte is back
    EXPECT_FALSE(image.Failed);
}

} // namespace
} // namespace kelpo
