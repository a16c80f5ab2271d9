/*
 * Checks the data inspector in both directions against fixed tables: InspectText turns
 * little-endian bytes into the text a field shows, or into no value when too few bytes are given,
 * and ParseInspectText turns typed text into bytes or an exact error message. A round-trip test
 * feeds each shown text back through the parser for every 16-bit value and for a stride of 32-bit
 * values. It also decodes and re-encodes every two-byte Shift-JIS code. The last test checks the
 * 15-bit colour type against 24-bit RGB and its packed value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/inspect/DataInspector.h"
#include "analysis/inspect/FixedPoint.h"
#include "analysis/inspect/ShiftJis.h"

namespace kelpo {
namespace {

using enum TInspectField;

// One expectation: the bytes given to a field and the text it should show, where an empty optional
// means InspectText must give no value at all.
struct TTextRow {
    TInspectField Field;
    std::vector<std::uint8_t> Bytes;
    std::optional<std::string> Text;
};

// The bytes at an address as each field reads them, little-endian; too few bytes (the end
// of an image) give no value.
TEST(InspectTest, WhatTheBytesAreAsEachField) {
    // Bytes past a field's width are ignored: {0x7F, 0xFF} reads as 127 for Signed8, and {0x88,
    // 0x9F, 0x00} decodes one character. Fixed point is the signed integer over 4096, so 0x1800 =
    // 6144 gives 1.5 and 0xF000 = -4096 gives -1.0. Colour 0x8421 sets bits 0, 5, 10 and 15, one
    // in each channel.
    const TTextRow Rows[] = {
        {Unsigned8, {0xFF}, "255"},
        {Signed8, {0xFF}, "-1"},
        {Signed8, {0x80}, "-128"},
        {Signed8, {0x7F, 0xFF}, "127"},
        {Unsigned16, {0x34, 0x12}, "4660"},
        {Signed16, {0x00, 0x80}, "-32768"},
        {Unsigned32, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {Signed32, {0x00, 0x00, 0x00, 0x80}, "-2147483648"},
        {Signed32, {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
        {Hex32, {0xEF, 0xCD, 0xAB, 0x89}, "0x89ABCDEF"},
        {Unsigned16, {0x34}, std::nullopt},
        {Unsigned32, {0x01, 0x02, 0x03}, std::nullopt},
        {Unsigned8, {}, std::nullopt},
        // 1.3.12: sign, 3 integer bits, 12 fraction bits.
        {Fixed3_12, {0x00, 0x10}, "1.0"},
        {Fixed3_12, {0x00, 0x18}, "1.5"},
        {Fixed3_12, {0x01, 0x00}, "0.000244140625"},
        {Fixed3_12, {0xFF, 0xFF}, "-0.000244140625"},
        {Fixed3_12, {0x00, 0x80}, "-8.0"},
        {Fixed3_12, {0xFF, 0x7F}, "7.999755859375"},
        {Fixed3_12, {0x00, 0x00}, "0.0"},
        {Fixed3_12, {0x00, 0xF0}, "-1.0"},
        // 1.19.12: the same in 32 bits.
        {Fixed19_12, {0x00, 0x00, 0x00, 0x80}, "-524288.0"},
        {Fixed19_12, {0xFF, 0xFF, 0xFF, 0x7F}, "524287.999755859375"},
        {Fixed19_12, {0x00, 0x18, 0x00, 0x00}, "1.5"},
        {Fixed19_12, {0x00, 0x18, 0x00}, std::nullopt},
        // Red in bits 0-4, green 5-9, blue 10-14, the mask bit 15.
        {Color15, {0x1F, 0x00}, "31, 0, 0, 0"},
        {Color15, {0xE0, 0x03}, "0, 31, 0, 0"},
        {Color15, {0x00, 0xFC}, "0, 0, 31, 1"},
        {Color15, {0xFF, 0xFF}, "31, 31, 31, 1"},
        {Color15, {0x21, 0x84}, "1, 1, 1, 1"},
        {Color15, {0x21}, std::nullopt},
        // Shift-JIS: ASCII as ASCII, half-width katakana in one byte, kanji and kana in
        // two, code page 932's NEC row; nothing for a lone lead byte or a control code.
        {ShiftJis, {0x41, 0x82}, "A"},
        {ShiftJis, {0x5C}, "\\"},
        {ShiftJis, {0xB1}, "\uFF71"},
        {ShiftJis, {0x82, 0xA0}, "\u3042"},
        {ShiftJis, {0x88, 0x9F, 0x00}, "\u4E9C"},
        {ShiftJis, {0x87, 0x40}, "\u2460"},
        {ShiftJis, {0x81, 0x40}, "\u3000"},
        {ShiftJis, {0x82}, std::nullopt},
        {ShiftJis, {0x82, 0x20}, std::nullopt},
        {ShiftJis, {0x80, 0x41}, std::nullopt},
        {ShiftJis, {0xFF, 0x41}, std::nullopt},
        {ShiftJis, {0x0A}, std::nullopt},
        {ShiftJis, {}, std::nullopt},
    };
    for (const TTextRow& row : Rows) {
        SCOPED_TRACE(::testing::Message() << InspectFieldName(row.Field) << " of "
                                          << ::testing::PrintToString(row.Bytes));
        // Both sides are optionals, so a nullopt row passes only when InspectText also gives no
        // value, not an empty string.
        EXPECT_EQ(InspectText(row.Field, row.Bytes), row.Text);
    }
}

// A success row has empty Error and its Bytes, and a failure row has empty Bytes and the full
// message. Both are compared, so neither may carry the other's part.
struct TParseRow {
    TInspectField Field;
    const char* Text;
    std::vector<std::uint8_t> Bytes;
    const char* Error;
};

// A value typed into a field becomes the bytes that hold it, or says why it cannot.
TEST(InspectTest, TypedValuesBecomeBytes) {
    // Worked roundings: "+0.1" is 409.6 4096ths and rounds to 410 = 0x019A. "0.0001220703125" is
    // exactly half a 4096th and rounds away from zero to 1. "-8.0001" is -32768.41 and rounds into
    // range, while "-8.0002" is -32768.82, rounds to -32769 and is refused. "7.9999" rounds up to
    // 32768 and is refused. Signed8 takes "0xFF" as a bit pattern, yet refuses "0x100".
    const TParseRow Rows[] = {
        {Unsigned8, "255", {0xFF}, ""},
        {Unsigned8, " 0x7f ", {0x7F}, ""},
        {Unsigned8, "256", {}, "'256' is out of range: 0 to 255"},
        {Unsigned8, "-1", {}, "'-1' is out of range: 0 to 255"},
        {Unsigned8, "", {}, "'' is not a number"},
        {Unsigned8, "12a", {}, "'12a' is not a number"},
        {Signed8, "-128", {0x80}, ""},
        {Signed8, "0xFF", {0xFF}, ""},
        {Signed8, "128", {}, "'128' is out of range: -128 to 127"},
        {Signed8, "0x100", {}, "'0x100' is out of range: -128 to 127"},
        {Unsigned16, "4660", {0x34, 0x12}, ""},
        {Signed16, "-2", {0xFE, 0xFF}, ""},
        {Signed16, "-32769", {}, "'-32769' is out of range: -32768 to 32767"},
        {Unsigned32, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {Unsigned32, "4294967296", {}, "'4294967296' is out of range: 0 to 4294967295"},
        {Unsigned32, "99999999999", {}, "'99999999999' is not a number"},
        {Signed32, "-2147483648", {0x00, 0x00, 0x00, 0x80}, ""},
        {Signed32, "0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {Hex32, "89abcdef", {0xEF, 0xCD, 0xAB, 0x89}, ""},
        {Hex32, "0x1", {0x01, 0x00, 0x00, 0x00}, ""},
        {Hex32, "0x123456789", {}, "'0x123456789' is not one to eight hexadecimal digits"},
        {Hex32, "-1", {}, "'-1' is not one to eight hexadecimal digits"},
        // Fixed point rounds to the nearest 4096th, halves away from zero.
        {Fixed3_12, "1.5", {0x00, 0x18}, ""},
        {Fixed3_12, "-8", {0x00, 0x80}, ""},
        {Fixed3_12, ".25", {0x00, 0x04}, ""},
        {Fixed3_12, "+0.1", {0x9A, 0x01}, ""},
        {Fixed3_12, "0.0001220703125", {0x01, 0x00}, ""},
        {Fixed3_12, "0.0001220703124", {0x00, 0x00}, ""},
        {Fixed3_12, "-0.0001220703125", {0xFF, 0xFF}, ""},
        {Fixed3_12, "7.999755859375", {0xFF, 0x7F}, ""},
        {Fixed3_12, "7.9999", {}, "'7.9999' is out of range: -8.0 to 7.999755859375"},
        {Fixed3_12, "-8.0001", {0x00, 0x80}, ""},
        {Fixed3_12, "-8.0002", {}, "'-8.0002' is out of range: -8.0 to 7.999755859375"},
        {Fixed3_12, "0.00012207031250000", {0x01, 0x00}, ""},
        {Fixed3_12, "0.00012207031251", {}, "'0.00012207031251' has more than 13 decimal places"},
        {Fixed3_12, "1.2.3", {}, "'1.2.3' is not a decimal number"},
        {Fixed3_12, ".", {}, "'.' is not a decimal number"},
        {Fixed3_12, "-", {}, "'-' is not a decimal number"},
        {Fixed3_12, "1e3", {}, "'1e3' is not a decimal number"},
        {Fixed19_12, "-524288", {0x00, 0x00, 0x00, 0x80}, ""},
        {Fixed19_12, "524287.999755859375", {0xFF, 0xFF, 0xFF, 0x7F}, ""},
        {Fixed19_12, "524288", {}, "'524288' is out of range: -524288.0 to 524287.999755859375"},
        {Fixed19_12, "00000000000001.5", {0x00, 0x18, 0x00, 0x00}, ""},
        {Fixed19_12,
         "12345678",
         {},
         "'12345678' is out of range: -524288.0 to 524287.999755859375"},
        {Color15, "31, 0, 0, 1", {0x1F, 0x80}, ""},
        {Color15, "1,1,1", {0x21, 0x04}, ""},
        {Color15, "32, 0, 0", {}, "'32' is out of range: 0 to 31"},
        {Color15, "0, 0, 0, 2", {}, "'2' is out of range: 0 to 1"},
        {Color15, "0, 0", {}, "a colour is red, green, blue (0 to 31) and the mask (0 or 1)"},
        {Color15, "0, x, 0", {}, "'x' is not a number"},
        {ShiftJis, "A", {0x41}, ""},
        {ShiftJis, " ", {0x20}, ""},
        {ShiftJis, "\u3042", {0x82, 0xA0}, ""},
        {ShiftJis, "\uFF71", {0xB1}, ""},
        {ShiftJis, "\u2460", {0x87, 0x40}, ""},
        {ShiftJis, "AB", {}, "'AB' is not one character that Shift-JIS has"},
        {ShiftJis, "", {}, "'' is not one character that Shift-JIS has"},
        {ShiftJis, "\u20AC", {}, "'\u20AC' is not one character that Shift-JIS has"},
        {ShiftJis, "\xE3\x81", {}, "'\xE3\x81' is not one character that Shift-JIS has"},
    };
    for (const TParseRow& row : Rows) {
        SCOPED_TRACE(::testing::Message()
                     << InspectFieldName(row.Field) << " '" << row.Text << "'");
        // The result carries Bytes and Error together, and the checks below compare both for every
        // row.
        const TInspectEdit edit = ParseInspectText(row.Field, row.Text);
        EXPECT_EQ(edit.Bytes, row.Bytes);
        EXPECT_EQ(edit.Error, row.Error);
    }
}

// What a field shows reads back as the same bytes, for every 16-bit value and a sample of
// 32-bit ones: the fixed-point text is exact and the colour's complete.
TEST(InspectTest, EveryValueShownReadsBackAsItsBytes) {
    // All 65,536 two-byte values, lowest byte first as the fields read them.
    for (std::uint32_t value = 0; value < 0x10000; ++value) {
        const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(value),
                                                 static_cast<std::uint8_t>(value >> 8)};
        for (const TInspectField field : {Unsigned16, Signed16, Fixed3_12, Color15}) {
            // Dereferences InspectText's result, relying on two bytes always giving a value for
            // each of these four fields.
            const TInspectEdit edit = ParseInspectText(field, *InspectText(field, bytes));
            ASSERT_EQ(edit.Bytes, bytes) << InspectFieldName(field) << " " << value;
        }
    }
    // A 64-bit counter, so the loop ends instead of wrapping at 2^32. The step is 0x10001 * 7 =
    // 458,759, which gives 9,363 samples spread over the whole range.
    for (std::uint64_t value = 0; value < 0x100000000; value += 0x10001 * 7) {
        const std::vector<std::uint8_t> bytes = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        for (const TInspectField field : {Unsigned32, Signed32, Hex32, Fixed19_12}) {
            const TInspectEdit edit = ParseInspectText(field, *InspectText(field, bytes));
            ASSERT_EQ(edit.Bytes, bytes) << InspectFieldName(field) << " " << value;
        }
    }
    // Every two-byte Shift-JIS character comes back as a character of its own code (code
    // page 932 gives some characters two codes, and keeps one when writing them).
    unsigned characters = 0;
    // Leading byte first, unlike the little-endian fields, from 0x8100 through 0xFFFF.
    for (std::uint32_t code = 0x8100; code < 0x10000; ++code) {
        const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(code >> 8),
                                                 static_cast<std::uint8_t>(code)};
        const std::optional<TShiftJisCharacter> character = DecodeShiftJis(bytes);
        // Codes that do not decode, or whose first byte is a whole character on its own, are not
        // two-byte characters and are skipped.
        if (!character || character->Size != 2) continue;
        ++characters;
        const std::optional<std::vector<std::uint8_t>> written = EncodeShiftJis(character->Utf8);
        ASSERT_TRUE(written) << std::hex << code;
        const std::optional<TShiftJisCharacter> again = DecodeShiftJis(*written);
        ASSERT_TRUE(again) << std::hex << code;
        // Code points are compared, not bytes, because a character with two codes is written back
        // under only one of them.
        EXPECT_EQ(again->CodePoint, character->CodePoint) << std::hex << code;
    }
    // Guards against a decoder that refuses nearly everything and so passes the loop trivially.
    EXPECT_GT(characters, 7000U);
}

TEST(InspectTest, ColourSwatch) {
    // Rgb888 puts red in the high byte: 0x001F (red 31) gives 0xFF0000, and red 16 gives 0x84. The
    // mask bit alone gives black, so the mask is no colour.
    EXPECT_EQ(TColor15::Of(0x7FFF).Rgb888(), 0xFFFFFFU);
    EXPECT_EQ(TColor15::Of(0x001F).Rgb888(), 0xFF0000U);
    EXPECT_EQ(TColor15::Of(0x0010).Rgb888(), 0x840000U);
    EXPECT_EQ(TColor15::Of(0x8000).Rgb888(), 0x000000U);
    // 1 | 2 << 5 | 3 << 10 | 1 << 15 = 1 + 64 + 3072 + 32768 = 0x8C41.
    EXPECT_EQ((TColor15{1, 2, 3, true}).Value(), 0x8C41);
}

} // namespace
} // namespace kelpo
