// Find All: every hit a search finds one after another, in address order, read at once;
// the limit and what it says; the edges of the image.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/search/FindAll.h"
#include "analysis/search/Search.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"

namespace kelpo {
namespace {

using testing::ByteImage;

TSearchPattern Pattern(TSearchKind kind, const char* text, bool ignoreCase = false) {
    const TPatternReading read = ReadSearchPattern(kind, text, ignoreCase);
    EXPECT_TRUE(read.Pattern) << text << ": " << read.Problem;
    return read.Pattern.value_or(TSearchPattern{});
}

// The hits Find Next finds from the image's start, one at a time, until it comes round.
std::vector<std::uint32_t> OneByOne(const TAccess& image, const TSearchPattern& pattern,
                                    std::uint32_t lineAddress, const TDecodingOptions& options) {
    std::vector<std::uint32_t> hits;
    // From the image's last address a search goes round to its first.
    std::uint32_t from = image.HighAddress - 1;
    while (true) {
        const std::optional<std::uint32_t> hit =
            FindInImage(image, pattern, {from, TSearchDirection::Next, lineAddress, options});
        if (!hit || (!hits.empty() && *hit - image.LowAddress <= hits.back() - image.LowAddress))
            break;
        hits.push_back(*hit);
        from = *hit;
    }
    return hits;
}

TEST(FindAll, ListsWhatFindNextFindsInAddressOrder) {
    std::mt19937 random(27);
    // Random bytes over few values, so that every pattern hits often, also at both ends.
    std::vector<std::uint8_t> bytes(6'000);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random() % 4);
    // Words that decode as ADDU, BEQ and the like between them.
    std::vector<std::uint32_t> words(1'500);
    for (std::uint32_t& word : words)
        word = (random() % 3 == 0) ? 0x00851021u : static_cast<std::uint32_t>(random() % 0x100);
    const std::vector<std::uint8_t> code = testing::mips::WordBytes(words);

    struct TCase {
        const char* Why;
        std::vector<std::uint8_t> Bytes;
        std::uint32_t Low;
        TSearchPattern Pattern;
        std::uint32_t LineOffset;
    } const cases[] = {
        {"bytes", bytes, 0x1000, Pattern(TSearchKind::Bytes, "01 02"), 0},
        {"bytes with a wildcard", bytes, 0x1000, Pattern(TSearchKind::Bytes, "03 ?? 03"), 0},
        {"overlapping hits", std::vector<std::uint8_t>(40, 7), 0x10,
         Pattern(TSearchKind::Bytes, "07 07"), 0},
        {"across FFFFFFFF", bytes, 0xFFFFF000, Pattern(TSearchKind::Bytes, "00 01 02"), 0},
        {"a word", code, 0x80010000, Pattern(TSearchKind::Word, "00851021"), 0},
        {"instructions", code, 0x80010000, Pattern(TSearchKind::Instruction, "addu v0"), 0},
        {"instructions off the words", code, 0x80010000, Pattern(TSearchKind::Instruction, "beq"),
         2},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Why);
        const auto image = ByteImage(row.Low, row.Bytes);
        const TSearchRequest request{0, TSearchDirection::Next, row.Low + row.LineOffset, {}};
        const TAllHits all = FindAllInImage(*image, row.Pattern, request, 1'000'000);
        const std::vector<std::uint32_t> expected =
            OneByOne(*image, row.Pattern, row.Low + row.LineOffset, {});
        EXPECT_GT(expected.size(), 1u);
        EXPECT_EQ(all.Hits, expected);
        EXPECT_FALSE(all.More);
    }
}

TEST(FindAll, StopsAtTheLimitAndSaysThereWereMore) {
    // "AB" at 0, 4, 8, ... 36: ten hits.
    std::vector<std::uint8_t> bytes(40, 0);
    for (std::size_t at = 0; at < bytes.size(); at += 4)
        bytes[at] = 0xAB;
    const auto image = ByteImage(0x100, bytes);
    const TSearchPattern ab = Pattern(TSearchKind::Bytes, "AB");
    const TSearchRequest request{0, TSearchDirection::Next, 0x100, {}};
    struct TCase {
        std::size_t Limit;
        std::size_t Listed;
        bool More;
    } const cases[] = {{3, 3, true}, {9, 9, true}, {10, 10, false}, {11, 10, false}};
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Limit);
        const TAllHits all = FindAllInImage(*image, ab, request, row.Limit);
        ASSERT_EQ(all.Hits.size(), row.Listed);
        EXPECT_EQ(all.More, row.More);
        for (std::size_t i = 0; i < all.Hits.size(); ++i)
            EXPECT_EQ(all.Hits[i], 0x100 + 4 * i);
    }
    // The same for lines: NOP at every word.
    const auto nops = ByteImage(0x200, std::vector<std::uint8_t>(40, 0));
    const TAllHits lines = FindAllInImage(*nops, Pattern(TSearchKind::Instruction, "noop"),
                                          {0, TSearchDirection::Next, 0x200, {}}, 4);
    EXPECT_EQ(lines.Hits, (std::vector<std::uint32_t>{0x200, 0x204, 0x208, 0x20C}));
    EXPECT_TRUE(lines.More);
}

TEST(FindAll, NothingInImagesTooSmallOrWithoutAHit) {
    const TSearchRequest request{0, TSearchDirection::Next, 0, {}};
    EXPECT_TRUE(
        FindAllInImage(*ByteImage(0, {}), Pattern(TSearchKind::Bytes, "00"), request).Hits.empty());
    EXPECT_TRUE(
        FindAllInImage(*ByteImage(0, {1, 2}), Pattern(TSearchKind::Bytes, "01 02 03"), request)
            .Hits.empty());
    EXPECT_TRUE(FindAllInImage(*ByteImage(0, {1, 2, 3}), Pattern(TSearchKind::Text, "x"), request)
                    .Hits.empty());
    EXPECT_TRUE(
        FindAllInImage(*ByteImage(0, {}), Pattern(TSearchKind::Instruction, "noop"), request)
            .Hits.empty());
    // A hit in the last bytes only, and at the only word.
    EXPECT_EQ(
        FindAllInImage(*ByteImage(0, {1, 2, 3}), Pattern(TSearchKind::Bytes, "02 03"), request)
            .Hits,
        std::vector<std::uint32_t>{1});
    EXPECT_EQ(FindAllInImage(*ByteImage(0, {0, 0, 0, 0}), Pattern(TSearchKind::Instruction, "noop"),
                             request)
                  .Hits,
              std::vector<std::uint32_t>{0});
}

} // namespace
} // namespace kelpo
