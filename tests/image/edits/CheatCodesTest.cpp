// Cheat codes for a table of edits: aligned half-words, odd addresses, runs and single
// bytes; and edits that no cheat code can reach.

#include <gtest/gtest.h>

#include "image/edits/CheatCodes.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/EditAction.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

// The codes come back as bytes; as a string they compare directly against the expected text and
// print readably on failure.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// One byte value written at one memory address; a case's edits are applied in list order.
struct TEdit {
    std::uint32_t Address;
    std::uint8_t Value;
};

// A PS-X EXE of zeros at load, with the edits made one by one.
std::shared_ptr<TAcFilePSE> Edited(const TTempDir& dir, std::uint32_t load,
                                   const std::vector<TEdit>& edits) {
    auto image = std::make_shared<TAcFilePSE>();
    image->LoadFromFile(dir.Write("game.exe", testing::MakePsxExe(load, 0x40, {})));
    for (const TEdit& edit : edits) {
        const std::uint8_t value[] = {edit.Value};
        // Edits are made one at a time through the same byte-edit action, so a byte written twice
        // keeps its last value.
        EditBytes(*image, edit.Address, value);
    }
    return image;
}

TEST(CheatCodes, ATableOfEdits) {
    TTempDir dir;
    // The expected text shows two code forms. An 80 prefix writes a half-word at an even address
    // with its even byte low, so 0x34 at 0x80010010 and 0x12 at 0x80010011 give 80010010 1234. A
    // 30 prefix writes one byte, shown as four digits, for odd addresses and lone bytes, as in
    // 30010011 00A5.
    const struct {
        const char* Name;
        std::vector<TEdit> Edits;
        std::string Codes;
    } cases[] = {
        {"nothing edited", {}, ""},
        {"one byte at an even address", {{0x80010010, 0x5A}}, "30010010 005A\n"},
        {"one byte at an odd address", {{0x80010011, 0xA5}}, "30010011 00A5\n"},
        {"an aligned half-word: the even byte is the low one",
         {{0x80010010, 0x34}, {0x80010011, 0x12}},
         "80010010 1234\n"},
        {"the same made in the other order",
         {{0x80010011, 0x12}, {0x80010010, 0x34}},
         "80010010 1234\n"},
        {"two bytes across a half-word boundary",
         {{0x80010011, 0xAB}, {0x80010012, 0xCD}},
         "30010011 00AB\n30010012 00CD\n"},
        {"a run of three from an even address",
         {{0x80010020, 0x01}, {0x80010021, 0x02}, {0x80010022, 0x03}},
         "80010020 0201\n30010022 0003\n"},
        {"a run of three from an odd address",
         {{0x80010021, 0x01}, {0x80010022, 0x02}, {0x80010023, 0x03}},
         "30010021 0001\n80010022 0302\n"},
        {"a NOP over a word of nonzero bytes is two half-words",
         {{0x80010030, 0xFF}, {0x80010031, 0xEE}, {0x80010032, 0xDD}, {0x80010033, 0xCC}},
         "80010030 EEFF\n80010032 CCDD\n"},
        {"separate bytes in address order",
         {{0x80010038, 0x0F}, {0x80010000, 0xF0}, {0x8001003F, 0x7E}},
         "30010000 00F0\n30010038 000F\n3001003F 007E\n"},
        {"a byte typed back to the file's value is no edit",
         {{0x80010004, 0x99}, {0x80010005, 0x98}, {0x80010004, 0x00}},
         "30010005 0098\n"},
        {"the first address of the range", {{0x80010000, 0x01}}, "30010000 0001\n"},
    };
    // Each case loads a fresh image, so no edits carry over between cases; every case must build
    // with no problem, and the empty case gives empty text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto image = Edited(dir, 0x80010000, c.Edits);
        const TFileContents codes = BuildCheatCodes(*image);
        EXPECT_EQ(codes.Problem, "");
        EXPECT_EQ(AsText(codes.Bytes), c.Codes);
    }
}

TEST(CheatCodes, OnlyMainMemoryCanBeReached) {
    TTempDir dir;
    // The top of 0x80000000 to 0x80FFFFFF still works, one byte past it does not.
    const auto top = Edited(dir, 0x80FFFFF0, {{0x80FFFFFE, 0x22}, {0x80FFFFFF, 0x11}});
    // 0x80FFFFFE is even and both of its bytes lie in range, so they join as one half-word: 0x22
    // low and 0x11 high give 1122.
    EXPECT_EQ(AsText(BuildCheatCodes(*top).Bytes), "80FFFFFE 1122\n");

    // The problem text counts only the edited bytes outside 80000000 to 80FFFFFF and names the
    // lowest of them. An in-range edit in the same case, such as 0x80FFFFFF or 0x80000000, does
    // not count and is not exported either.
    const struct {
        std::uint32_t Load;
        std::vector<TEdit> Edits;
        std::string Problem;
    } cases[] = {
        {0x80FFFFF0,
         {{0x80FFFFFF, 0x11}, {0x81000000, 0x22}},
         "Cheat codes reach only 80000000 to 80FFFFFF; 1 edited byte lies outside, the first "
         "at 81000000."},
        {0x1F800000,
         {{0x1F800000, 1}, {0x1F800001, 2}, {0x1F800003, 3}},
         "Cheat codes reach only 80000000 to 80FFFFFF; 3 edited bytes lie outside, the first "
         "at 1F800000."},
        {0x7FFFFFF0,
         {{0x7FFFFFFF, 1}, {0x80000000, 2}},
         "Cheat codes reach only 80000000 to 80FFFFFF; 1 edited byte lies outside, the first "
         "at 7FFFFFFF."},
    };
    for (const auto& c : cases) {
        const auto image = Edited(dir, c.Load, c.Edits);
        const TFileContents codes = BuildCheatCodes(*image);
        EXPECT_EQ(codes.Problem, c.Problem);
        // A refused build gives no partial list of the codes that could be reached.
        EXPECT_TRUE(codes.Bytes.empty());
        // The export says so and writes nothing, not even over an older file.
        const std::string target = dir.Write("codes.txt", std::string("older"));
        EXPECT_EQ(ExportCheatCodes(*image, target).Problem, c.Problem);
        EXPECT_EQ(testing::ReadFile(target), "older");
    }
}

TEST(CheatCodes, ExportWritesTheCodes) {
    TTempDir dir;
    const auto image = Edited(dir, 0x80010000, {{0x80010002, 0xBE}, {0x80010003, 0xBA}});
    // The older file is longer than the codes, so matching text also shows that the old contents
    // are not left past the end of the new codes.
    const std::string target = dir.Write("codes.txt", std::string(500, 'x'));
    ASSERT_EQ(ExportCheatCodes(*image, target).Problem, "");
    // 0x80010002 and 0x80010003 form an aligned half-word: 0xBE is low and 0xBA is high.
    EXPECT_EQ(testing::ReadFile(target), "80010002 BABE\n");
}

} // namespace
} // namespace kelpo
