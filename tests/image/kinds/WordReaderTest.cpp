// The word read through one pointer gives, at every edge, the word that four byte reads
// give: ranges of 0 to 7 bytes, range ends inside a word, ranges that end past the held
// bytes, ranges and held bytes that wrap past 0xFFFFFFFF, the end of the data area, a
// range reaching past half the address space, RAM dumps of both sizes and ELF segments
// with gaps between them.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "formats/elfimage/AcElf.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/WordReader.h"
#include "support/ElfFiles.h"
#include "support/FakeImage.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

std::vector<std::uint8_t> CountingBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 7);
    return bytes;
}

// What the word is: its four bytes as ReadByte gives them, the lowest first.
std::uint32_t WordOfBytes(const TAccess& image, std::uint32_t address) {
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(image.ReadByte(address + i)) << (8 * i);
    return word;
}

// Every address within 9 of an edge: the range's ends, the held bytes' ends, the run
// read through the pointer, the top of the address space; and some addresses between.
std::set<std::uint32_t> AddressesToCheck(const TAccess& image, const TWordReader& reader) {
    const TAddressSpan held = image.HeldAddresses();
    const std::uint32_t edges[] = {image.LowAddress,
                                   image.HighAddress,
                                   image.HighAddress + 1,
                                   held.First,
                                   held.First + held.Count,
                                   reader.DirectFirst(),
                                   reader.DirectFirst() + reader.DirectStarts(),
                                   0};
    std::set<std::uint32_t> addresses;
    for (const std::uint32_t edge : edges)
        for (std::uint32_t step = 0; step <= 18; ++step)
            addresses.insert(edge - 9 + step);
    std::mt19937 random(17);
    for (int i = 0; i < 2000; ++i) {
        addresses.insert(image.LowAddress + static_cast<std::uint32_t>(random() % (1U << 23)));
        addresses.insert(static_cast<std::uint32_t>(random()));
    }
    return addresses;
}

void ExpectSameWords(const TAccess& image, bool readsDirectly) {
    const TWordReader reader(image);
    EXPECT_EQ(reader.DirectStarts() > 0, readsDirectly);
    for (const std::uint32_t address : AddressesToCheck(image, reader)) {
        ASSERT_EQ(reader.Word(address), WordOfBytes(image, address))
            << std::hex << "address 0x" << address << ", range 0x" << image.LowAddress << " to 0x"
            << image.HighAddress;
        ASSERT_EQ(reader.WordByBytes(address), WordOfBytes(image, address)) << address;
    }
}

class WordReader : public ::testing::Test {
protected:
    testing::TTempDir Dir;
    testing::TMessageRecorder Messages;
};

TEST_F(WordReader, RawFilesOfEverySmallSizeAndTheLargest) {
    for (const std::size_t size : {0, 1, 2, 3, 4, 5, 6, 7, 8, 101, 2'000'000}) {
        SCOPED_TRACE(size);
        TAcFile image;
        image.LoadFromFile(Dir.Write("raw.bin", CountingBytes(size)));
        ASSERT_FALSE(image.Failed);
        // The range holds size + 1 addresses: from three on, a whole word lies in it.
        ExpectSameWords(image, size >= 3);
    }
}

TEST_F(WordReader, PsxExesAtTheEdgesOfTheAddressSpaceAndTheDataArea) {
    const struct {
        std::uint32_t Load;
        std::uint32_t TextSize; // as the header says; the file holds at most 64 bytes
        std::uint32_t FileText;
        bool ReadsDirectly;
    } cases[] = {
        {0x80010000, 13, 13, true},         {0x80010000, 0, 0, false}, // one address: no whole word
        {0x80010000, 2, 2, false},                                     // three addresses
        {0x80010000, 3, 3, true},                                      // four
        {0xFFFFFFF8, 16, 16, true},         // the range wraps past 0xFFFFFFFF
        {0xFFFFFFFE, 7, 7, true},           // a word starts before the top and ends after it
        {0x80010000, 0x100000, 64, true},   // the header's size past the file
        {0x80010000, 3'000'000, 64, true},  // and past the data area
        {0xFFF00000, 0x00300000, 64, true}, // the data area wraps past 0xFFFFFFFF
        {0x80010000, 0x800000, 64, true},   // the largest text a header may give
        {0xFFFF0000, 0x800000, 64, true},   // and the same wrapping past 0xFFFFFFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << "load 0x" << c.Load << ", size 0x" << c.TextSize);
        TAcFilePSE image;
        image.LoadFromFile(Dir.Write(
            "psx.exe", testing::MakePsxExe(c.Load, c.TextSize, CountingBytes(c.FileText))));
        ASSERT_FALSE(image.Failed);
        ExpectSameWords(image, c.ReadsDirectly);
    }
}

TEST_F(WordReader, RamDumpsOfBothSizes) {
    for (const std::uint32_t size : RamDumpSizes) {
        SCOPED_TRACE(size);
        TAcRamDump image;
        image.LoadFromFile(Dir.Write("ram.bin", CountingBytes(size)));
        ASSERT_FALSE(image.Failed);
        ExpectSameWords(image, true);
        const TWordReader reader(image);
        EXPECT_EQ(reader.DirectStarts(), size - 3);
    }
}

// Segments with a gap between them and memory past their file bytes, up to the top of the
// address space, and a segment of fewer than four bytes.
TEST_F(WordReader, ElfSegmentsWithGapsAndTheTopOfTheAddressSpace) {
    const struct {
        std::vector<testing::TElfSegmentSpec> Segments;
        bool ReadsDirectly;
    } cases[] = {
        {{{0x80010000, CountingBytes(37), 0}, {0x80010100, CountingBytes(9), 64}}, true},
        {{{0xFFFFFF00, CountingBytes(5), 0x100}}, true},
        {{{0xFFFFFFF0, CountingBytes(16), 0}}, true},
        {{{0x00400000, CountingBytes(3), 0}}, false},
        {{{0x80000000, CountingBytes(64), MaxElfRange}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << "first segment 0x" << c.Segments[0].Address);
        TAcElf image;
        image.LoadFromFile(
            Dir.Write("elf.bin", testing::BuildElf(c.Segments[0].Address, c.Segments).Bytes));
        ASSERT_FALSE(image.Failed);
        ExpectSameWords(image, c.ReadsDirectly);
    }
}

// Bytes held in memory: wrapping past the top, and with a range set wider or narrower
// than the bytes.
TEST_F(WordReader, MemoryImagesWithRangesOfTheirOwn) {
    const struct {
        std::uint32_t First;
        std::size_t Size;
        std::uint32_t Low;
        std::uint32_t High;
        bool ReadsDirectly;
    } cases[] = {
        {0xFFFFFFFE, 9, 0xFFFFFFFE, 6, true}, {0x1000, 64, 0x0FF0, 0x2000, true},
        {0x1000, 64, 0x1003, 0x1009, true},   {0x1000, 64, 0x1003, 0x1005, false},
        {0x1000, 64, 0x2000, 0x3000, false},  {0x1000, 3, 0x1000, 0x1002, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "range 0x" << c.Low << " to 0x" << c.High);
        const std::vector<std::uint8_t> bytes = CountingBytes(c.Size);
        TAcMemory image(c.First, bytes);
        image.LowAddress = c.Low;
        image.HighAddress = c.High;
        ExpectSameWords(image, c.ReadsDirectly);
    }
}

// Bytes written after the reader was made are read through it, and an image that keeps
// its bytes no other way is read byte by byte.
TEST_F(WordReader, SeesEditsAndReadsOtherImagesByteByByte) {
    TAcFile image;
    image.LoadFromFile(Dir.Write("raw.bin", CountingBytes(64)));
    const TWordReader reader(image);
    image.WriteByte(9, 0xAB);
    image.WriteByte(64, 0xCD); // the position one past the file
    EXPECT_EQ(reader.Word(8), WordOfBytes(image, 8));
    EXPECT_EQ((reader.Word(8) >> 8) & 0xFF, 0xABu);
    EXPECT_EQ(reader.Word(61), WordOfBytes(image, 61));
    EXPECT_EQ(reader.Word(61) >> 24, 0xCDu);

    const testing::TFakeImage fake(
        0xFFFFFFF0, CountingBytes(64),
        [](std::uint32_t address) -> std::optional<std::uint64_t> { return address - 0xFFFFFFF0; },
        32);
    ExpectSameWords(fake, false);
}

} // namespace
} // namespace kelpo
