/*
 * Tests the HexText parsing and formatting helpers. The readers treat any character that is not a
 * hex digit as zero rather than rejecting it, and read fixed or capped digit counts. THexDigits
 * clamps its count to 1 to 8, writes upper-case zero-padded digits and is checked against the C
 * library's snprintf. IntToBin writes the low bits of a value as binary text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/hextext/HexText.h"

namespace kelpo {
namespace {

// "123456789" keeps its first eight digits, giving 0x12345678. In "80G1" the G counts as 0, giving
// 0x8001, and in "0x10" the x counts as 0, giving 0x0010.
TEST(HexTextTest, HexToLongwordReadsAtMostEightDigitsAndCountsOthersAsZero) {
    struct TRow {
        const char* Text;
        std::uint32_t Value;
    };
    static constexpr TRow Rows[] = {
        {"", 0},          {"1f", 0x1F},     {"8001F000", 0x8001F000}, {"123456789", 0x12345678},
        {"80G1", 0x8001}, {"0x10", 0x0010}, {"ffffffff", 0xFFFFFFFF},
    };
    for (const TRow& row : Rows) {
        EXPECT_EQ(HexToLongword(row.Text), row.Value) << "text '" << row.Text << "'";
    }
}

// Only the first four characters are read: "ABCDE" gives 0xABCD. Shorter text reads as fewer
// digits, so "7" gives 7.
TEST(HexTextTest, HexWordValuePadsOnTheLeftAndIgnoresTheRest) {
    EXPECT_EQ(HexWordValue("ABCDE"), 0xABCD);
    EXPECT_EQ(HexWordValue("7"), 7);
    EXPECT_EQ(HexWordValue(""), 0);
    EXPECT_EQ(HexWordValue("fFfF"), 0xFFFF);
}

// Only text of exactly two characters is read, so "F" and "0FF" give 0, and in "z9" the z counts
// as 0, giving 9.
TEST(HexTextTest, HexByteValueNeedsExactlyTwoDigits) {
    EXPECT_EQ(HexByteValue("fF"), 255);
    EXPECT_EQ(HexByteValue("F"), 0);
    EXPECT_EQ(HexByteValue("0FF"), 0);
    EXPECT_EQ(HexByteValue(""), 0);
    EXPECT_EQ(HexByteValue("a9"), 0xA9);
    EXPECT_EQ(HexByteValue("z9"), 9);
}

TEST(HexTextTest, HexDigitValueOfEveryCharacter) {
    // Running from -128 to 127 covers every char value, whether char is signed or unsigned.
    for (int code = -128; code < 128; ++code) {
        const char digit = static_cast<char>(code);
        int expected = 0;
        if (digit >= '0' && digit <= '9') expected = digit - '0';
        if (digit >= 'A' && digit <= 'F') expected = digit - 'A' + 10;
        if (digit >= 'a' && digit <= 'f') expected = digit - 'a' + 10;
        EXPECT_EQ(HexDigitValue(digit), expected) << "character code " << code;
    }
}

// The readers take the caller's string and must leave it unchanged.
TEST(HexTextTest, CallersTextIsNotChanged) {
    const std::string text = "1f";
    HexToLongword(text);
    HexWordValue(text);
    HexByteValue(text);
    EXPECT_EQ(text, "1f");
}

// The value is taken as 32 bits: 0x41 in four digits keeps only 0001, a count of zero or less
// gives "", and 34 digits of -1 add two leading zeros.
TEST(HexTextTest, IntToBinWritesTheLowBitsHighestFirst) {
    EXPECT_EQ(IntToBin(5, 6), "000101");
    EXPECT_EQ(IntToBin(44, 6), "101100");
    EXPECT_EQ(IntToBin(0x41, 4), "0001");
    EXPECT_EQ(IntToBin(7, 0), "");
    EXPECT_EQ(IntToBin(7, -3), "");
    EXPECT_EQ(IntToBin(-1, 31), std::string(31, '1'));
    EXPECT_EQ(IntToBin(INT32_MIN, 32), "1" + std::string(31, '0'));
    EXPECT_EQ(IntToBin(-1, 34), "00" + std::string(32, '1'));
}

// The digit count is clamped, so 0 is brought to 1 and 9 to 8, and only the low digits are kept:
// 0x1A5 in two digits gives "A5".
TEST(HexTextTest, HexDigitsAreUpperCaseZeroPaddedAndKeepTheLowDigits) {
    struct Case {
        std::uint32_t Value;
        int Digits;
        const char* Text;
    };
    const Case cases[] = {
        {0, 8, "00000000"},
        {0x8000001C, 8, "8000001C"},
        {0xABCDEF12, 8, "ABCDEF12"},
        {0xFFFFFFFF, 8, "FFFFFFFF"},
        {7, 2, "07"},
        {0x1A5, 2, "A5"},
        {0xC, 1, "C"},
        {0x12345, 5, "12345"},
        {0xF, 0, "F"},               // brought to 1
        {0x12345678, 9, "12345678"}, // brought to 8
    };
    for (const Case& c : cases)
        EXPECT_EQ(THexDigits(c.Value, c.Digits).View(), c.Text) << c.Value << " " << c.Digits;
}

// The digits are worked out in a register: compared with the C library's formatting for
// every digit count, each nibble value in each place, and random values.
TEST(HexTextTest, HexDigitsAgreeWithPrintfForEveryCount) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t place = 0; place < 32; place += 4)
        for (std::uint32_t nibble = 0; nibble < 16; ++nibble)
            values.push_back(nibble << place | (0x9U << ((place + 4) % 32)));
    // A fixed seed gives the same random values on every run.
    std::mt19937 random(20261214);
    for (int count = 0; count < 2000; ++count)
        values.push_back(static_cast<std::uint32_t>(random()));
    for (const std::uint32_t value : values) {
        for (int digits = 1; digits <= 8; ++digits) {
            // Keeps the low 4 * digits bits (digits 2 on 0x1A5 gives 0xA5). Eight digits skip the
            // mask because a 32-bit shift by 32 is undefined.
            const std::uint32_t low = digits == 8 ? value : value & ((1U << (4 * digits)) - 1);
            char expected[16];
            // "%0*X" zero-pads to the given width in upper case, the form THexDigits must match.
            std::snprintf(expected, sizeof expected, "%0*X", digits, low);
            ASSERT_EQ(THexDigits(value, digits).View(), expected) << value << " " << digits;
        }
    }
}

// HexText8 always gives eight upper-case digits, with zeros on the left.
TEST(DisLayout, HexTextIsEightUpperCaseDigits) {
    EXPECT_EQ(HexText8(0), "00000000");
    EXPECT_EQ(HexText8(0x8000001C), "8000001C");
    EXPECT_EQ(HexText8(0xABCDEF12), "ABCDEF12");
    EXPECT_EQ(HexText8(0xFFFFFFFF), "FFFFFFFF");
}

} // namespace
} // namespace kelpo
