// Bytes put together in memory: they read back at their addresses, across the wrap past
// 0xFFFFFFFF too, nothing outside them or the range reads or takes a byte, and a new run
// of bytes replaces every byte and mark of the last one.

#include <gtest/gtest.h>

#include <vector>

#include "image/kinds/AcMemory.h"

namespace kelpo {
namespace {

TEST(MemoryImage, BytesReadBackAtTheirAddressesAndNothingElse) {
    const std::vector<std::uint8_t> bytes = {0x11, 0x22, 0x33, 0x44};
    const struct { std::uint32_t First; } cases[] = {{0}, {0x80010000}, {0xFFFFFFFE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.First);
        TAcMemory image(c.First, bytes);
        EXPECT_EQ(image.LowAddress, c.First);
        EXPECT_EQ(image.HighAddress, c.First + 3);
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(image.ReadByte(c.First + i), bytes[i]);
        EXPECT_EQ(image.ReadByte(c.First - 1), 0);
        EXPECT_EQ(image.ReadByte(c.First + 4), 0);

        image.WriteByte(c.First + 4, 0x99); // outside: ignored
        image.WriteByte(c.First + 1, 0x99);
        EXPECT_EQ(image.ReadByte(c.First + 1), 0x99);
        EXPECT_TRUE(image.IsModified(c.First + 1));
        EXPECT_FALSE(image.IsModified(c.First + 4));
        image.PutByte(c.First + 1, 0x22, false);
        EXPECT_FALSE(image.IsModified(c.First + 1));

        // A range set narrower than the bytes hides the rest.
        image.HighAddress = c.First + 1;
        EXPECT_EQ(image.ReadByte(c.First + 2), 0);
        image.WriteByte(c.First + 2, 0x77);
        image.HighAddress = c.First + 3;
        EXPECT_EQ(image.ReadByte(c.First + 2), 0x33);
        EXPECT_FALSE(image.FileOffset(c.First));
        EXPECT_EQ(image.HeldAddresses().First, c.First);
        EXPECT_EQ(image.HeldAddresses().Count, 4u);
    }
}

TEST(MemoryImage, ANewRunReplacesTheLastAndNoBytesHoldNothing) {
    TAcMemory image(0x100, std::vector<std::uint8_t>{1, 2, 3, 4});
    image.WriteByte(0x101, 9);
    image.Symbols.Add(0x100, "start", "");
    image.Assign(0x200, std::vector<std::uint8_t>{5, 6});
    EXPECT_EQ(image.ReadByte(0x101), 0);
    EXPECT_EQ(image.ReadByte(0x201), 6);
    EXPECT_FALSE(image.IsModified(0x201));
    EXPECT_EQ(image.Symbols.Count(), 1u); // names are the image's, not the bytes'

    const TAcMemory empty;
    EXPECT_EQ(empty.HeldAddresses().Count, 0u);
    for (std::uint32_t address : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(empty.ReadByte(address), 0);
        EXPECT_FALSE(empty.IsModified(address));
    }
}

} // namespace
} // namespace kelpo
