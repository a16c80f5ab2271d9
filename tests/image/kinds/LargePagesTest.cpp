// The memory of large arrays: whole 2 MiB blocks on 2 MiB boundaries, zero-filled, and an
// image loaded into it that reads as it always did: the file's bytes, zeros past them and
// no modified flag anywhere, however its pages were handed out.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "image/kinds/AcFile.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/DataArea.h"
#include "image/kinds/LargePages.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(LargePages, BlocksAreAlignedZeroedAndWholeToTheirLastByte) {
    for (const std::size_t bytes : {std::size_t{1}, LargePageSize - 1, LargePageSize,
                                    LargePageSize + 1, 3 * LargePageSize + 5}) {
        SCOPED_TRACE(bytes);
        auto* memory = static_cast<std::uint8_t*>(MapLargeBlocks(bytes));
        const std::size_t length = WholeLargeBlocks(bytes);
        EXPECT_EQ(length % LargePageSize, 0u);
        EXPECT_GE(length, bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % LargePageSize, 0u);
        AdviseLargePages(memory, length);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[length - 1], 0);
        memory[length - 1] = 1;
        ReleaseLargeBlocks(memory, bytes);
    }
}

// Both sides of the threshold: the heap below it, large blocks from it on.
TEST(LargePages, FileBytesHoldWhatTheyAreGiven) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{20}, LargePageThreshold - 1,
                                   LargePageThreshold, std::size_t{2'000'000}}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = RandomBytes(size, 3);
        TFileBytes held(bytes.begin(), bytes.end());
        EXPECT_TRUE(held == bytes);
        TFileBytes zeros(size);
        EXPECT_TRUE(zeros == std::vector<std::uint8_t>(size));
        held.resize(size + LargePageThreshold, 0x5A);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), held.begin()));
        EXPECT_EQ(held.back(), 0x5A);
    }
}

TEST(LargePages, AFreshDataAreaReadsZeroWithoutFlagsToItsEnd) {
    for (const std::uint32_t size : {DataAreaSize, LargeDataAreaSize}) {
        SCOPED_TRACE(size);
        TDataArea area(size);
        for (const std::uint32_t position : {0u, 1u, size / 2, size - 1, size, size + 1})
            EXPECT_EQ(area.Read(position), 0) << position;
        for (std::uint32_t position = 0; position < size; position += 4093)
            EXPECT_FALSE(area.IsModified(position)) << position;
        EXPECT_FALSE(area.IsModified(size - 1));
        // A large fill keeps the flags and leaves the rest zero.
        const std::vector<std::uint8_t> bytes = RandomBytes(size - 7, 4);
        area.Fill(0, bytes.data(), bytes.size());
        EXPECT_EQ(area.Read(0), bytes[0]);
        EXPECT_EQ(area.Read(size - 8), bytes.back());
        EXPECT_EQ(area.Read(size - 7), 0);
        EXPECT_EQ(area.Read(size - 1), 0);
        EXPECT_FALSE(area.IsModified(size - 8));
        area.Write(size - 1, 9);
        EXPECT_EQ(area.Read(size - 1), 9);
        EXPECT_TRUE(area.IsModified(size - 1));
    }
}

// The largest raw file and the large RAM dump, byte for byte, with every flag clear.
TEST(LargePages, LargeLoadsReadBackByteForByte) {
    testing::TTempDir dir;
    const std::vector<std::uint8_t> raw = RandomBytes(MaxFileSize, 5);
    TAcFile file;
    file.LoadFromFile(dir.Write("large.bin", raw));
    ASSERT_FALSE(file.Failed);
    EXPECT_TRUE(file.FileBytes == raw);
    for (std::uint32_t address = 0; address < MaxFileSize; ++address) {
        ASSERT_EQ(file.ReadByte(address), raw[address]) << address;
        ASSERT_FALSE(file.IsModified(address)) << address;
    }
    EXPECT_EQ(file.ReadByte(MaxFileSize), 0);

    const std::vector<std::uint8_t> dump = RandomBytes(RamDumpSizes[1], 6);
    TAcRamDump ram;
    ram.LoadFromFile(dir.Write("ram.bin", dump));
    ASSERT_FALSE(ram.Failed);
    EXPECT_TRUE(ram.FileBytes == dump);
    for (std::uint32_t offset = 0; offset < dump.size(); ++offset)
        ASSERT_EQ(ram.ReadByte(RamDumpAddress + offset), dump[offset]) << offset;
    EXPECT_FALSE(ram.IsModified(RamDumpAddress + RamDumpSizes[1] - 1));
}

} // namespace
} // namespace kelpo
