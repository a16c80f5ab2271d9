// Reading the find dialog's text: byte patterns with their refusals, text, instructions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/search/SearchPattern.h"

namespace kelpo {
namespace {

TEST(BytePattern, PairsOfDigitsWithOrWithoutSpaces) {
    struct Case {
        const char* Text;
        std::vector<std::uint8_t> Bytes;
        std::vector<bool> Any;
    };
    const Case cases[] = {
        {"27 BD FF E8", {0x27, 0xBD, 0xFF, 0xE8}, {false, false, false, false}},
        {"27BDFFE8", {0x27, 0xBD, 0xFF, 0xE8}, {false, false, false, false}},
        {"  27bd\tffE8 ", {0x27, 0xBD, 0xFF, 0xE8}, {false, false, false, false}},
        {"27 ?? ff", {0x27, 0, 0xFF}, {false, true, false}},
        {"27????FF", {0x27, 0, 0, 0xFF}, {false, true, true, false}},
        {"??", {0}, {true}},
        {"00", {0}, {false}},
    };
    for (const Case& c : cases) {
        const TPatternReading read = ReadBytePattern(c.Text);
        ASSERT_TRUE(read.Pattern) << c.Text << ": " << read.Problem;
        EXPECT_EQ(read.Problem, "");
        EXPECT_EQ(read.Pattern->Kind, TSearchKind::Bytes);
        EXPECT_EQ(read.Pattern->Bytes, c.Bytes) << c.Text;
        EXPECT_EQ(read.Pattern->Any, c.Any) << c.Text;
    }
}

TEST(BytePattern, MalformedOnesAreRefusedWithTheirColumn) {
    struct Case {
        const char* Text;
        const char* Problem;
    };
    // Columns count from 1 and point at the first character of the bad byte. In "27 B? 00" the B
    // at column 4 is a lone digit, because "?" does not pair with a hex digit. Characters that
    // cannot be shown are named by their unsigned byte value, so "\xE9" reads as 233. Text of
    // blanks only gets the same prompt as empty text.
    const Case cases[] = {
        {"", "Type the bytes to find in memory order, such as E8 FF BD 27."},
        {"   ", "Type the bytes to find in memory order, such as E8 FF BD 27."},
        {"27 BD F", "The byte at column 7 has one hexadecimal digit; a byte takes two."},
        {"27BDF", "The byte at column 5 has one hexadecimal digit; a byte takes two."},
        {"2 7", "The byte at column 1 has one hexadecimal digit; a byte takes two."},
        {"27 B? 00", "The byte at column 4 has one hexadecimal digit; a byte takes two."},
        {"27 G0", "\"G\" at column 4 is not a hexadecimal digit."},
        {"2G", "\"G\" at column 2 is not a hexadecimal digit."},
        {"0x27", "\"x\" at column 2 is not a hexadecimal digit."},
        {"27,BD", "\",\" at column 3 is not a hexadecimal digit."},
        {"27 ?", "A single \"?\" at column 4: \"??\" stands for any byte."},
        {"?A", "A single \"?\" at column 1: \"??\" stands for any byte."},
        {"27\x01", "character 1 at column 3 is not a hexadecimal digit."},
        {"27 \xE9", "character 233 at column 4 is not a hexadecimal digit."},
    };
    for (const Case& c : cases) {
        const TPatternReading read = ReadBytePattern(c.Text);
        EXPECT_FALSE(read.Pattern) << c.Text;
        EXPECT_EQ(read.Problem, c.Problem) << c.Text;
    }
}

// A word as the word column shows it: its bytes little-endian, "?" any digit.
TEST(WordPattern, EightDigitsMostSignificantFirst) {
    struct Case {
        const char* Text;
        std::vector<std::uint8_t> Bytes;
        std::vector<std::uint8_t> Masks;
    };
    // Bytes and Masks are stored lowest byte first, with each "?" clearing its nibble of the mask.
    // So "?7BDFFE?" gives E0 with mask F0 from the last two digits, and 07 with mask 0F from the
    // first two. A blank inside the word is allowed.
    const Case cases[] = {
        {"27BDFFE8", {0xE8, 0xFF, 0xBD, 0x27}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"27bd ff??", {0x00, 0xFF, 0xBD, 0x27}, {0x00, 0xFF, 0xFF, 0xFF}},
        {"?7BDFFE?", {0xE0, 0xFF, 0xBD, 0x07}, {0xF0, 0xFF, 0xFF, 0x0F}},
        {"????????", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TPatternReading read = ReadSearchPattern(TSearchKind::Word, c.Text, false);
        ASSERT_TRUE(read.Pattern) << c.Text << ": " << read.Problem;
        EXPECT_EQ(read.Pattern->Kind, TSearchKind::Word);
        EXPECT_EQ(read.Pattern->Bytes, c.Bytes) << c.Text;
        EXPECT_EQ(read.Pattern->Masks, c.Masks) << c.Text;
        // Wildcards do not shorten a word: its hit covers four bytes in every case.
        EXPECT_EQ(HitLength(*read.Pattern), 4u);
    }
    // Too few digits are refused with their count. Too many are reported at the ninth digit's
    // column. A "0x" prefix is refused at its "x", like any character that is not a digit.
    const struct {
        const char* Text;
        const char* Problem;
    } refused[] = {
        {"", "Type the word to find as the word column shows it, such as 27BDFFE8; \"?\" "
             "stands for any digit."},
        {"27BDFF", "A word has eight hexadecimal digits, not 6."},
        {"27BDFFE80", "The digit at column 9 is a ninth; a word has eight."},
        {"0x27BDFFE8", "\"x\" at column 2 is not a hexadecimal digit."},
        {"27BD-FFE8", "\"-\" at column 5 is not a hexadecimal digit."},
    };
    for (const auto& c : refused) {
        const TPatternReading read = ReadSearchPattern(TSearchKind::Word, c.Text, false);
        EXPECT_FALSE(read.Pattern) << c.Text;
        EXPECT_EQ(read.Problem, c.Problem) << c.Text;
    }
}

TEST(SearchPattern, TextAndInstructions) {
    // Text keeps its trailing blank and carries the ignore-case flag. Any is all false because
    // text has no wildcards.
    TPatternReading text = ReadSearchPattern(TSearchKind::Text, "Hello ", true);
    ASSERT_TRUE(text.Pattern);
    EXPECT_EQ(text.Pattern->Kind, TSearchKind::Text);
    EXPECT_EQ(text.Pattern->Bytes, (std::vector<std::uint8_t>{'H', 'e', 'l', 'l', 'o', ' '}));
    EXPECT_EQ(text.Pattern->Any, std::vector<bool>(6, false));
    EXPECT_TRUE(text.Pattern->IgnoreCase);
    // Text is taken as it is: digits and "??" are characters.
    text = ReadSearchPattern(TSearchKind::Text, "??", false);
    ASSERT_TRUE(text.Pattern);
    EXPECT_EQ(text.Pattern->Bytes, (std::vector<std::uint8_t>{'?', '?'}));
    EXPECT_FALSE(text.Pattern->IgnoreCase);
    EXPECT_EQ(ReadSearchPattern(TSearchKind::Text, "", false).Problem, "Type the text to find.");

    const TPatternReading instruction =
        ReadSearchPattern(TSearchKind::Instruction, "JAL 0x8001234A", false);
    ASSERT_TRUE(instruction.Pattern);
    EXPECT_EQ(instruction.Pattern->Kind, TSearchKind::Instruction);
    // Instruction text is lower-cased and otherwise kept, trailing ", " included, so it can match
    // a piece of a shown line. Text of blanks only gives no pattern.
    EXPECT_EQ(instruction.Pattern->Text, "jal 0x8001234a");
    EXPECT_EQ(ReadSearchPattern(TSearchKind::Instruction, "sw ra, ", false).Pattern->Text,
              "sw ra, ");
    EXPECT_FALSE(ReadSearchPattern(TSearchKind::Instruction, "  ", false).Pattern);
    EXPECT_EQ(ReadSearchPattern(TSearchKind::Instruction, "", false).Problem,
              "Type a piece of an instruction to find, such as jal 0x80012340.");
    // The ignore-case flag leaves a byte pattern's digits as they are.
    EXPECT_EQ(ReadSearchPattern(TSearchKind::Bytes, "27 BD", true).Pattern->Bytes,
              (std::vector<std::uint8_t>{0x27, 0xBD}));
}

} // namespace
} // namespace kelpo
