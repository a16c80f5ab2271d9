/*
 * Checks CompareImages, which gives runs of addresses where each image differs from the one before
 * it, by holding the address alone or by holding another byte there, and DifferenceText, which
 * prints a line per run. A run is also cut wherever the set of images holding it changes, and at
 * the wrap to 0, and runs come in address order from 0. Fixed cases pin both results, a naive
 * address-by-address reading checks random images, and further tests cover what loaded files hold
 * and runs that cross 64 KiB chunks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/compare/DiffText.h"
#include "analysis/compare/ImageCompare.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"
#include "support/FakeImage.h"
#include "support/TempFiles.h"

namespace kelpo {

// Lets gtest print a TDifference in a failed expectation, the first address in hex and the length
// in decimal.
std::ostream& operator<<(std::ostream& out, const TDifference& difference) {
    return out << "{0x" << std::hex << difference.First << std::dec << ", " << difference.Length
               << "}";
}

namespace {

struct TImageBytes {
    std::uint32_t First;
    std::vector<std::uint8_t> Bytes;
};

// Differences and Text are what CompareImages and DifferenceText must give for Images, in that
// order.
struct TCase {
    const char* Why;
    std::vector<TImageBytes> Images;
    std::vector<TDifference> Differences;
    const char* Text;
};

// One TAcMemory per content, in the same order, so an image's index is its column in the expected
// text.
std::vector<std::unique_ptr<TAcMemory>> Images(const std::vector<TImageBytes>& contents) {
    std::vector<std::unique_ptr<TAcMemory>> images;
    for (const TImageBytes& content : contents)
        images.push_back(std::make_unique<TAcMemory>(content.First, content.Bytes));
    return images;
}

// Borrowed pointers, so the owning vector must outlive them, as it does within each turn of the
// test loop.
std::vector<const TAccess*> Pointers(const std::vector<std::unique_ptr<TAcMemory>>& images) {
    std::vector<const TAccess*> pointers;
    for (const auto& image : images)
        pointers.push_back(image.get());
    return pointers;
}

// Bytes from, from+1 and so on, wrapping past 255 through the cast; Counting(64) gives 0x00 to
// 0x3F, so each byte shows its offset.
std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t from = 0) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t at = 0; at < count; ++at)
        bytes[at] = static_cast<std::uint8_t>(from + at);
    return bytes;
}

// Copies bytes and sets each (offset, value); at() throws on an offset past the end instead of
// growing the vector.
std::vector<std::uint8_t>
With(std::vector<std::uint8_t> bytes,
     std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    for (const auto& [at, value] : changes)
        bytes.at(at) = value;
    return bytes;
}

TEST(CompareTest, RunsOfDifferingAddressesAndTheirText) {
    const std::vector<std::uint8_t> ram = Counting(64);
    // Each text line is the run's first address in eight hex digits, its length in decimal, then
    // each image's bytes, or -- where it holds none; a column stops after 16 bytes with "...", as
    // the run of 20 at 0x12C shows. In the wrap case the first image holds 0xFFFFFFFE to 1; at 0
    // both hold 3, at 1 they hold 4 and 9.
    const TCase Cases[] = {
        {"identical images", {{0x100, ram}, {0x100, ram}}, {}, ""},
        {"one byte, and three together",
         {{0x100, ram}, {0x100, With(ram, {{5, 0xEE}, {9, 0xAA}, {10, 0xBB}, {11, 0xCC}})}},
         {{0x105, 1}, {0x109, 3}},
         "00000105 1 05 EE\n00000109 3 090A0B AABBCC\n"},
        {"at the first and the last address",
         {{0x100, ram}, {0x100, With(ram, {{0, 0xFF}, {63, 0xFF}})}},
         {{0x100, 1}, {0x13F, 1}},
         "00000100 1 00 FF\n0000013F 1 3F FF\n"},
        {"a run reaching the end, longer than the bytes shown",
         {{0x100, ram},
          {0x100, With(ram, {{44, 0}, {45, 0}, {46, 0}, {47, 0}, {48, 0}, {49, 0}, {50, 0},
                             {51, 0}, {52, 0}, {53, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0},
                             {58, 0}, {59, 0}, {60, 0}, {61, 0}, {62, 0}, {63, 0}})}},
         {{0x12C, 20}},
         "0000012C 20 2C2D2E2F303132333435363738393A3B... "
         "00000000000000000000000000000000...\n"},
        {"ranges that overlap: what one holds alone differs",
         {{0x100, Counting(8)}, {0x104, Counting(8, 4)}},
         {{0x100, 4}, {0x108, 4}},
         "00000100 4 00010203 --\n00000108 4 -- 08090A0B\n"},
        {"a run ends where an image stops holding",
         {{0x100, {0, 1, 2, 3}}, {0x102, {0xFF, 0xFF, 4, 5}}},
         {{0x100, 2}, {0x102, 2}, {0x104, 2}},
         "00000100 2 0001 --\n00000102 2 0203 FFFF\n00000104 2 -- 0405\n"},
        {"an empty image holds nothing",
         {{0x100, {}}, {0x200, {1, 2}}},
         {{0x200, 2}},
         "00000200 2 -- 0102\n"},
        {"two empty images", {{0x100, {}}, {0x100, {}}}, {}, ""},
        {"one image", {{0x100, ram}}, {}, ""},
        {"across 0xFFFFFFFF: in address order from 0, cut at the wrap",
         {{0xFFFFFFFE, {1, 2, 3, 4}}, {0x00000000, {3, 9}}},
         {{0x1, 1}, {0xFFFFFFFE, 2}},
         "00000001 1 04 09\nFFFFFFFE 2 0102 --\n"},
        // With three, where every image differs from the one before it.
        {"three: changed, then changed again",
         {{0x10, {1, 1, 1, 1, 1}}, {0x10, {2, 2, 1, 1, 2}}, {0x10, {3, 2, 2, 1, 1}}},
         {{0x10, 1}, {0x14, 1}},
         "00000010 1 01 02 03\n00000014 1 01 02 01\n"},
        {"three: the middle one holding none of it",
         {{0x10, {1, 2}}, {0x11, {}}, {0x10, {1, 2}}},
         {{0x10, 2}},
         "00000010 2 0102 -- 0102\n"},
        {"three: two neighbours holding none of it are never different",
         {{0x10, {1, 2}}, {0x20, {1}}, {0x30, {5}}, {0x10, {7, 7}}},
         {},
         ""},
        {"three: the middle one overlapping the others, which do not meet",
         {{0x10, {1, 2, 3, 4}}, {0x12, {9, 9, 9, 9}}, {0x14, {1, 2}}},
         {{0x12, 2}, {0x14, 2}},
         "00000012 2 0304 0909 --\n00000014 2 -- 0909 0102\n"},
    };
    for (const TCase& test : Cases) {
        SCOPED_TRACE(test.Why);
        const auto images = Images(test.Images);
        const std::vector<const TAccess*> pointers = Pointers(images);
        const std::vector<TDifference> differences = CompareImages(pointers);
        EXPECT_EQ(differences, test.Differences);
        // The text is made from the runs just found, so a wrong run list fails both expectations.
        EXPECT_EQ(DifferenceText(differences, pointers), test.Text);
    }
}

TEST(CompareTest, AnImageHoldsItsRange) {
    TAcMemory image(0x80000000, Counting(16));
    EXPECT_TRUE(HoldsAddress(image, 0x80000000));
    EXPECT_TRUE(HoldsAddress(image, 0x8000000F));
    EXPECT_FALSE(HoldsAddress(image, 0x7FFFFFFF));
    EXPECT_FALSE(HoldsAddress(image, 0x80000010));
    // A range set past the bytes (as a raw file's reaches one address past its end) holds
    // that address, which reads 0.
    image.HighAddress = 0x80000010;
    EXPECT_TRUE(HoldsAddress(image, 0x80000010));
    TAcMemory other(0x80000000, Counting(17));
    const std::vector<const TAccess*> images = {&image, &other};
    // The 17-byte image holds 16 at 0x80000010 where the widened one reads 0, so only that address
    // differs.
    EXPECT_EQ(CompareImages(images), (std::vector<TDifference>{{0x80000010, 1}}));
    // An empty image: its HighAddress below its LowAddress.
    const TAcMemory empty(0x1000, {});
    EXPECT_EQ(HeldRun(empty).Count, 0U);
    EXPECT_FALSE(HoldsAddress(empty, 0x1000));
    EXPECT_FALSE(HoldsAddress(empty, 0x0FFF));
}

// A loaded file holds its bytes and no more: the address after its last byte, which its range
// reaches and the windows show, is held by neither a raw file nor a PS-X EXE's text.
TEST(CompareTest, AFileHoldsItsBytesOnly) {
    // Raw files load at address 0, as the difference at 16 shows.
    const testing::TTempDir dir;
    TAcFile shorter, longer;
    shorter.LoadFromFile(dir.Write("short.bin", Counting(16)));
    longer.LoadFromFile(dir.Write("long.bin", Counting(17)));
    EXPECT_EQ(HeldRun(shorter).Count, 16U);
    EXPECT_FALSE(HoldsAddress(shorter, 16));
    const std::vector<const TAccess*> files = {&shorter, &longer};
    const std::vector<TDifference> differences = CompareImages(files);
    // Only longer holds address 16, whose byte is 16, printed as 10 beside -- for shorter.
    EXPECT_EQ(differences, (std::vector<TDifference>{{16, 1}}));
    EXPECT_EQ(DifferenceText(differences, files), "00000010 1 -- 10\n");
    // Equal files of equal length do not differ past their end.
    TAcFile same;
    same.LoadFromFile(dir.Write("same.bin", Counting(16)));
    const std::vector<const TAccess*> equal = {&shorter, &same};
    EXPECT_TRUE(CompareImages(equal).empty());

    TAcFilePSE exe;
    exe.LoadFromFile(dir.Write("a.exe", testing::MakePsxExe(0x80010000, 2048, Counting(2048),
                                                            0x80010000)));
    EXPECT_EQ(HeldRun(exe).First, 0x80010000U);
    EXPECT_EQ(HeldRun(exe).Count, 2048U);
}

// Naively, one address at a time: each image's byte or none, and a run cut wherever the
// addresses stop differing or an image starts or stops holding them.
std::vector<TDifference> ComparedByAddress(const std::vector<const TAccess*>& images,
                                           std::uint32_t first, std::uint32_t last) {
    std::vector<TDifference> runs;
    std::vector<bool> heldBefore;
    bool differedBefore = false;
    // The loop breaks after handling last rather than testing address <= last, so last may be
    // 0xFFFFFFFF without the increment wrapping into an endless loop.
    for (std::uint32_t address = first;; ++address) {
        std::vector<bool> held;
        for (const TAccess* image : images)
            held.push_back(HoldsAddress(*image, address));
        // Fewer than two images never differ; otherwise every neighbouring pair must differ, one
        // holding the address and the other not, or both holding it with different bytes.
        bool differ = images.size() >= 2;
        for (std::size_t pair = 0; pair + 1 < images.size(); ++pair) {
            const bool a = held[pair], b = held[pair + 1];
            differ = differ && (a != b || (a && images[pair]->ReadByte(address) !=
                                                    images[pair + 1]->ReadByte(address)));
        }
        // A differing address extends the last run only if the one before also differed with the
        // same images holding it, and never at 0; held [T,F] then [T,T] starts a new run though
        // both differ.
        if (differ && differedBefore && held == heldBefore && address != 0)
            ++runs.back().Length;
        else if (differ)
            runs.push_back({address, 1});
        differedBefore = differ;
        heldBefore = held;
        if (address == last) break;
    }
    return runs;
}

// Random images, two to four, of random ranges (some empty, some wrapping past 0xFFFFFFFF),
// alike or not, some read through their held bytes and some through ReadByte alone: the
// runs are those of the address-by-address reading.
TEST(CompareTest, AgreesWithComparingAddressByAddress) {
    // A fixed seed keeps the 300 rounds alike from run to run; every fifth round starts near
    // 0xFFFFFF00 so some images wrap.
    std::mt19937 random(27);
    for (int round = 0; round < 300; ++round) {
        const std::uint32_t origin = round % 5 == 0 ? 0xFFFFFF00 : 0x1000;
        const std::size_t count = 2 + random() % 3;
        std::vector<std::uint8_t> common(700);
        for (auto& byte : common)
            byte = static_cast<std::uint8_t>(random() % 4);
        std::vector<std::unique_ptr<TAccess>> owned;
        std::vector<const TAccess*> images;
        for (std::size_t image = 0; image < count; ++image) {
            // start is below 300 and size below 400, so the slice ends by 699 inside common's 700
            // bytes, which take only four values so images often agree by chance.
            const std::uint32_t start = static_cast<std::uint32_t>(random() % 300);
            const std::uint32_t size =
                random() % 8 == 0 ? 0 : static_cast<std::uint32_t>(random() % 400);
            std::vector<std::uint8_t> bytes(common.begin() + start, common.begin() + start + size);
            // Few changes, many, or bytes all their own.
            const unsigned changeOneIn = round % 3 == 0 ? 16 : (round % 3 == 1 ? 2 : 1);
            for (auto& byte : bytes) {
                if (random() % changeOneIn == 0) byte = static_cast<std::uint8_t>(random() % 4);
            }
            const std::uint32_t first = origin + start;
            // Even-numbered images are TAcMemory; odd ones are TFakeImage, given a lambda from an
            // address to its offset a - first, and the size.
            if (image % 2 == 0) {
                owned.push_back(std::make_unique<TAcMemory>(first, bytes));
            } else {
                owned.push_back(std::make_unique<testing::TFakeImage>(
                    first, bytes,
                    [first](std::uint32_t a) { return std::optional<std::uint64_t>(a - first); },
                    size));
                // An empty one gets HighAddress one below its first address, the form an empty
                // image takes.
                if (size == 0) owned.back()->HighAddress = first - 1;
            }
            images.push_back(owned.back().get());
        }
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // Held addresses end by 0x1000+698, or wrap to at most 0x1BA from 0xFFFFFF00, so each scan
        // reaches past the last held address.
        const std::vector<TDifference> expected =
            origin == 0x1000 ? ComparedByAddress(images, 0x1000, 0x1000 + 700) : [&] {
                // From 0 on first, as the comparison lists them.
                std::vector<TDifference> low = ComparedByAddress(images, 0, 0x400);
                const std::vector<TDifference> high =
                    ComparedByAddress(images, 0xFFFFFF00, 0xFFFFFFFF);
                low.insert(low.end(), high.begin(), high.end());
                return low;
            }();
        ASSERT_EQ(CompareImages(images), expected);
    }
}

// Two images of 256 KiB, through chunks of 64 KiB: a run across a chunk's edge is one run.
TEST(CompareTest, RunsGoOnAcrossTheChunksRead) {
    // b differs in six bytes from 0xFFFD to 0x10002, across the 64 KiB mark at 0x10000, and at its
    // last byte.
    const std::vector<std::uint8_t> a(0x40000, 0x11);
    std::vector<std::uint8_t> b = a;
    for (std::size_t at = 0xFFFD; at < 0x10003; ++at)
        b[at] = 0x22;
    b[0x3FFFF] = 0;
    const TAcMemory first(0x80000000, a), second(0x80000000, b);
    const std::vector<const TAccess*> images = {&first, &second};
    // The six bytes form a single run, and the last byte's run ends at the images' end.
    EXPECT_EQ(CompareImages(images), (std::vector<TDifference>{{0x8000FFFD, 6}, {0x8003FFFF, 1}}));
}

} // namespace
} // namespace kelpo
