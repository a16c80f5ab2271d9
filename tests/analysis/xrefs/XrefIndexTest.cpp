// Cross references over a small hand-assembled program, the index kept until the bytes
// change, and a comparison with words decoded one at a time over random code.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/xrefs/XrefIndex.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/EditAction.h"
#include "r3000/annotate/AddressPair.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using namespace testing::mips;
using testing::ByteImage;
constexpr auto Target = TReferenceKind::Target;
constexpr auto Pair = TReferenceKind::Pair;

constexpr std::uint32_t Low = 0x80010000;
constexpr std::uint32_t Function = 0x80010020;

// Code from base on (which must lie in the first 32 KB of a 64 KB block); base + 0x20 is
// the function everything refers to.
std::vector<std::uint32_t> Program(std::uint32_t base) {
    const std::uint32_t function = base + 0x20;
    return {
        Jal(function),                                           // +00
        Nop,                                                     // +04
        Beq(a0, zr, base + 0x08, function),                      // +08
        Nop,                                                     // +0C
        Lui(at, base >> 16),                                     // +10
        Addiu(a0, at, function & 0xFFFF),                        // +14: the pair base + 0x20
        J(base),                                                 // +18
        Nop,                                                     // +1C
        Jr(ra),                                                  // +20: the function
        Nop,                                                     // +24
        Lui(t0, base >> 16),                                     // +28
        Lw(v0, function & 0xFFFF, t0),                           // +2C: the pair base + 0x20
        Jal(function),                                           // +30
        Ori(t1, zr, 0x0020),                                     // +34: no LUI, no pair
        0x49000000 | ((function - (base + 0x3C)) >> 2 & 0xFFFF), // +38: BC2F, with gte
        Nop,                                                     // +3C
    };
}

TEST(XrefIndex, BranchesJumpsAndPairsToAnAddress) {
    const auto image = ByteImage(Low, WordBytes(Program(Low)));
    TXrefIndex index;
    index.Update(*image, false);
    EXPECT_EQ(index.ReferencesTo(Function), (std::vector<TReference>{{0x80010000, Target},
                                                                     {0x80010008, Target},
                                                                     {0x80010014, Pair},
                                                                     {0x8001002C, Pair},
                                                                     {0x80010030, Target}}));
    EXPECT_EQ(index.ReferencesTo(Low), (std::vector<TReference>{{0x80010018, Target}}));
    EXPECT_TRUE(index.ReferencesTo(0x80010024).empty());
    EXPECT_TRUE(index.ReferencesTo(0x00000020).empty()); // the ORI's value is no address
    // With gte, BC2F is a branch too.
    EXPECT_FALSE(index.UpToDate(*image, true));
    index.Update(*image, true);
    EXPECT_EQ(index.ReferencesTo(Function).size(), 6u);
    EXPECT_EQ(index.ReferencesTo(Function).back(), (TReference{0x80010038, Target}));
}

TEST(XrefIndex, WordsAtTheImagesOwnAlignmentOnly) {
    // The JAL lies two bytes into the image: no word at LowAddress + 4k holds it.
    std::vector<std::uint8_t> bytes{0, 0};
    const std::vector<std::uint8_t> jal = WordBytes({Jal(Function), Nop});
    bytes.insert(bytes.end(), jal.begin(), jal.end());
    bytes.resize(12);
    const auto image = ByteImage(Low, bytes);
    TXrefIndex index;
    index.Update(*image, false);
    EXPECT_TRUE(index.ReferencesTo(Function).empty());
    EXPECT_EQ(index.Size(), 0u);
}

TEST(XrefIndex, RangesThatWrapAndImagesWithoutWords) {
    // A branch before FFFFFFFF and a jump after it, both to 0x10.
    const auto wrapped =
        ByteImage(0xFFFFFFF8, WordBytes({Beq(zr, zr, 0xFFFFFFF8, 0x10), Nop, Nop, Jal(0x10)}));
    TXrefIndex index;
    index.Update(*wrapped, false);
    EXPECT_EQ(index.ReferencesTo(0x10),
              (std::vector<TReference>{{0xFFFFFFF8, Target}, {0x4, Target}}));
    const auto empty = ByteImage(Low, {});
    index.Update(*empty, false);
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_TRUE(index.ReferencesTo(0).empty());
}

TEST(XrefIndex, BuiltAgainOnlyAfterTheBytesChange) {
    testing::TTempDir folder;
    const std::string path = folder.Write("code.bin", WordBytes(Program(0)));
    TAcFile image; // a raw file lies at 0
    image.LoadFromFile(path);
    const std::uint32_t function = 0x20;
    TXrefIndex index;
    EXPECT_FALSE(index.UpToDate(image, false));
    index.Update(image, false);
    EXPECT_TRUE(index.UpToDate(image, false));
    ASSERT_EQ(index.ReferencesTo(function).size(), 5u);

    // An edit: the NOP after the first JAL becomes a JAL too. The index is stale until asked.
    const std::vector<std::uint8_t> jal = WordBytes({Jal(function)});
    EditBytes(image, 4, jal);
    EXPECT_FALSE(index.UpToDate(image, false));
    EXPECT_EQ(index.ReferencesTo(function).size(), 5u);
    index.Update(image, false);
    EXPECT_EQ(index.ReferencesTo(function).size(), 6u);
    // Undone, and the file read again: each makes it stale.
    ASSERT_TRUE(image.Undo());
    EXPECT_FALSE(index.UpToDate(image, false));
    index.Update(image, false);
    EXPECT_EQ(index.ReferencesTo(function).size(), 5u);
    testing::TTempDir::Overwrite(path, WordBytes({Jal(function), Jal(function), Nop}));
    image.Load();
    EXPECT_FALSE(index.UpToDate(image, false));
    index.Update(image, false);
    EXPECT_EQ(index.ReferencesTo(function), (std::vector<TReference>{{0, Target}, {4, Target}}));
}

// Every reference, found word by word with a window loaded afresh at each.
std::vector<std::pair<std::uint32_t, TReference>> PlainReferences(const TAccess& image, bool gte) {
    std::vector<std::pair<std::uint32_t, TReference>> found;
    TR3000 decoder;
    decoder.Options.Gte = gte;
    for (std::uint32_t address = image.LowAddress; SignedDifference(address, image.HighAddress) < 0;
         address += 4) {
        TCodeWindow code;
        code.Load(image, address);
        decoder.InstrAddress = address;
        decoder.InstrWord = code.Word(0);
        decoder.Decode();
        if (decoder.HasTarget) found.push_back({decoder.Target, {address, Target}});
        std::uint32_t pair = 0;
        if (FindPairAddress(code, decoder, pair)) found.push_back({pair, {address, Pair}});
    }
    return found;
}

TEST(XrefIndex, AgreesWithWordsDecodedOneByOne) {
    std::mt19937 random(12);
    std::vector<std::uint32_t> words(20'000);
    const auto target = [&] { return 0x80010000 + 4 * static_cast<std::uint32_t>(random() % 64); };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t from = 0x80010000 + 4 * static_cast<std::uint32_t>(i);
        switch (random() % 8) {
        case 0:
            words[i] = Jal(target());
            break;
        case 1:
            words[i] = Beq(a0, zr, from, target());
            break;
        case 2:
            words[i] = Lui(a0, 0x8001);
            break;
        case 3:
            words[i] = Addiu(a0, a0, target() & 0xFFFF);
            break;
        case 4:
            words[i] = Lw(v0, target() & 0xFFFF, a0);
            break;
        case 5:
            words[i] = static_cast<std::uint32_t>(random());
            break;
        default:
            words[i] = Nop;
            break;
        }
    }
    const auto image = ByteImage(0x80010000, WordBytes(words));
    for (const bool gte : {false, true}) {
        TXrefIndex index;
        index.Update(*image, gte);
        const auto plain = PlainReferences(*image, gte);
        EXPECT_EQ(index.Size(), plain.size());
        for (std::uint32_t k = 0; k < 64; ++k) {
            const std::uint32_t address = 0x80010000 + 4 * k;
            std::vector<TReference> expected;
            for (const auto& [to, reference] : plain)
                if (to == address) expected.push_back(reference);
            EXPECT_EQ(index.ReferencesTo(address), expected) << std::hex << address;
        }
    }
}

} // namespace
} // namespace kelpo
