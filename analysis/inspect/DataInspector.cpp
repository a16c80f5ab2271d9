/*
 * Converts between the bytes at a place in an image and the text shown for one inspector field, in
 * both directions. A table indexed by the field's enum value gives each field's name and byte
 * size, and its order is checked at compile time. InspectText reads the bytes little-endian and
 * formats them for the field. ParseInspectText trims the text, parses it for the field and returns
 * either the bytes to write or an error message. Integer, hexadecimal, fixed-point and colour
 * input all become bytes through BytesOf, while Shift-JIS text goes through EncodeShiftJis.
 */
#include "analysis/inspect/DataInspector.h"

#include <algorithm>
#include <limits>

#include "analysis/inspect/FixedPoint.h"
#include "analysis/inspect/ShiftJis.h"
#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

// Highest value of a five-bit colour component (red, green or blue), used as the range limit in
// ParseColor.
constexpr std::int64_t MostComponent = 31;

struct TFieldRow {
    TInspectField Field;
    std::string_view Name;
    std::size_t Size;
};

constexpr TFieldRow FieldRows[] = {
    {TInspectField::Unsigned8, "Unsigned 8", 1},
    {TInspectField::Signed8, "Signed 8", 1},
    {TInspectField::Unsigned16, "Unsigned 16", 2},
    {TInspectField::Signed16, "Signed 16", 2},
    {TInspectField::Unsigned32, "Unsigned 32", 4},
    {TInspectField::Signed32, "Signed 32", 4},
    {TInspectField::Hex32, "Hexadecimal 32", 4},
    {TInspectField::Fixed3_12, "Fixed 1.3.12", 2},
    {TInspectField::Fixed19_12, "Fixed 1.19.12", 4},
    {TInspectField::Color15, "Colour (R, G, B, mask)", 2},
    {TInspectField::ShiftJis, "Shift-JIS", 2},
};

// Indexes the table directly by the enum value with no search; RowsInOrder below guarantees that
// row number n describes field n.
const TFieldRow& RowOf(TInspectField field) {
    return FieldRows[static_cast<std::size_t>(field)];
}

// Compile-time check that each row's Field equals its index and that there are as many rows as
// InspectFields. A new field without a row, or rows out of order, stops the build.
constexpr bool RowsInOrder = [] {
    for (std::size_t at = 0; at < std::size(FieldRows); ++at) {
        if (static_cast<std::size_t>(FieldRows[at].Field) != at) return false;
    }
    return std::size(FieldRows) == InspectFields.size();
}();
static_assert(RowsInOrder, "one row per field, in the order of TInspectField");

// The first byte is the lowest, so {0x34, 0x12} with size 2 gives 0x1234. bytes must hold at least
// size bytes; InspectText checks this before calling.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t at = 0; at < size; ++at)
        value |= static_cast<std::uint32_t>(bytes[at]) << (8 * at);
    return value;
}

// Inverse of LittleEndian: keeps the low size bytes of value, lowest first. A negative number cast
// to uint32 keeps its two's-complement bits, so -1 with size 1 gives {0xFF}.
std::vector<std::uint8_t> BytesOf(std::uint32_t value, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<std::uint8_t>(value >> (8 * at));
    return bytes;
}

std::string Quoted(std::string_view text) {
    // Appended piece by piece: GCC 12 warns, wrongly, of an overlap in "'" + text.
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// Text of only spaces and tabs becomes empty.
std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Hex records that the number was written with 0x, so that ParseInteger can take it as raw bits.
struct TNumber {
    std::int64_t Value = 0;
    bool Hex = false;
};

// Decimal (at most ten digits) or "0x" and one to eight hexadecimal digits, after "-" or
// "+" or not.
std::optional<TNumber> ReadNumber(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    TNumber number;
    // "0x" alone has size 2 and falls to the decimal path, where the 'x' fails the digit check.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::optional<std::uint64_t> value = ParseHexDigits(text.substr(2), 8);
        if (!value) return std::nullopt;
        number = {static_cast<std::int64_t>(*value), true};
    } else {
        // Ten digits at most keep the value far inside int64 (9999999999), which still covers
        // every 32-bit value.
        if (text.empty() || text.size() > 10 || !std::ranges::all_of(text, IsDigit))
            return std::nullopt;
        for (const char digit : text)
            number.Value = number.Value * 10 + (digit - '0');
    }
    // The sign is applied after reading, so "-0x10" is -16 with Hex set. ParseInteger then judges
    // it by the signed range, because it is negative.
    if (negative) number.Value = -number.Value;
    return number;
}

std::string RangeText(std::int64_t lowest, std::int64_t highest) {
    return std::to_string(lowest) + " to " + std::to_string(highest);
}

// An integer of size bytes: a decimal value in the field's range, or in hexadecimal the
// field's bits ("0xFF" is -1 to a signed byte).
TInspectEdit ParseInteger(std::string_view text, std::size_t size, bool isSigned) {
    const std::optional<TNumber> number = ReadNumber(text);
    if (!number) return {{}, Quoted(text) + " is not a number"};
    // Signed 8 as an example: bits 8, unsignedHighest 255, lowest -128, highest 127. The decimal
    // "255" fails against 127. The hex "0xFF" is non-negative, so it is checked against 255,
    // passes, and is written as 0xFF, which is -1.
    const int bits = static_cast<int>(8 * size);
    const std::int64_t unsignedHighest = (std::int64_t{1} << bits) - 1;
    const std::int64_t lowest = isSigned ? -(std::int64_t{1} << (bits - 1)) : 0;
    const std::int64_t highest = isSigned ? (std::int64_t{1} << (bits - 1)) - 1 : unsignedHighest;
    const bool bitsGiven = number->Hex && number->Value >= 0;
    if (number->Value < lowest || number->Value > (bitsGiven ? unsignedHighest : highest))
        return {{}, Quoted(text) + " is out of range: " + RangeText(lowest, highest)};
    return {BytesOf(static_cast<std::uint32_t>(number->Value), size), {}};
}

// "red, green, blue" and the mask, 0 when left out.
TInspectEdit ParseColor(std::string_view text) {
    // Splits at every comma and trims each part. "1,2,3," gives four parts with an empty last one,
    // which then fails as not a number.
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t comma = text.find(',');
        parts.push_back(TrimSpaces(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (parts.size() < 3 || parts.size() > 4)
        return {{}, "a colour is red, green, blue (0 to 31) and the mask (0 or 1)"};
    // values[3] stays 0 when only three parts are given, so the mask is left out.
    std::int64_t values[4] = {};
    for (std::size_t at = 0; at < parts.size(); ++at) {
        const std::optional<TNumber> number = ReadNumber(parts[at]);
        if (!number) return {{}, Quoted(parts[at]) + " is not a number"};
        const std::int64_t highest = at == 3 ? 1 : MostComponent;
        if (number->Value < 0 || number->Value > highest)
            return {{}, Quoted(parts[at]) + " is out of range: " + RangeText(0, highest)};
        values[at] = number->Value;
    }
    const TColor15 color{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                         static_cast<std::uint8_t>(values[2]), values[3] != 0};
    return {BytesOf(color.Value(), 2), {}};
}

} // namespace

std::string_view InspectFieldName(TInspectField field) {
    return RowOf(field).Name;
}

std::size_t InspectFieldSize(TInspectField field) {
    return RowOf(field).Size;
}

TColor15 TColor15::Of(std::uint16_t value) {
    // Bits 0-4 are red, 5-9 green, 10-14 blue and bit 15 the mask.
    return {static_cast<std::uint8_t>(value & 31), static_cast<std::uint8_t>((value >> 5) & 31),
            static_cast<std::uint8_t>((value >> 10) & 31), (value & 0x8000) != 0};
}

std::uint16_t TColor15::Value() const {
    // Masking each component with 31 stops an out-of-range value from spilling into its
    // neighbour's bits.
    return static_cast<std::uint16_t>((Red & 31) | (Green & 31) << 5 | (Blue & 31) << 10 |
                                      (Mask ? 0x8000 : 0));
}

std::uint32_t TColor15::Rgb888() const {
    const auto widen = [](std::uint8_t five) -> std::uint32_t {
        // Widens five bits to eight by repeating the top bits in the low three: 31 gives 248|7 =
        // 255, and 16 gives 128|4 = 132.
        return static_cast<std::uint32_t>((five & 31) << 3 | (five & 31) >> 2);
    };
    return widen(Red) << 16 | widen(Green) << 8 | widen(Blue);
}

std::optional<std::string> InspectText(TInspectField field, std::span<const std::uint8_t> bytes) {
    // Shift-JIS is handled before the size check because a character may take one byte or two. Up
    // to two bytes are passed to the decoder, whichever are present.
    if (field == TInspectField::ShiftJis) {
        const std::optional<TShiftJisCharacter> character =
            DecodeShiftJis(bytes.first(std::min<std::size_t>(bytes.size(), 2)));
        if (!character) return std::nullopt;
        return character->Utf8;
    }
    const std::size_t size = InspectFieldSize(field);
    // Near the end of the image, too few bytes for the field give no text.
    if (bytes.size() < size) return std::nullopt;
    const std::uint32_t value = LittleEndian(bytes, size);
    switch (field) {
    case TInspectField::Unsigned8:
    case TInspectField::Unsigned16:
    case TInspectField::Unsigned32:
        return std::to_string(value);
    case TInspectField::Signed8:
        // The cast reads the low bits as two's complement, so 0xFF gives -1.
        return std::to_string(static_cast<std::int8_t>(value));
    case TInspectField::Signed16:
        return std::to_string(static_cast<std::int16_t>(value));
    case TInspectField::Signed32:
        return std::to_string(static_cast<std::int32_t>(value));
    case TInspectField::Hex32:
        return "0x" + std::string(THexDigits(value, 8).View());
    case TInspectField::Fixed3_12:
        return FixedPointText(static_cast<std::int16_t>(value));
    case TInspectField::Fixed19_12:
        return FixedPointText(static_cast<std::int32_t>(value));
    case TInspectField::Color15: {
        const TColor15 color = TColor15::Of(static_cast<std::uint16_t>(value));
        return std::to_string(color.Red) + ", " + std::to_string(color.Green) + ", " +
               std::to_string(color.Blue) + ", " + (color.Mask ? "1" : "0");
    }
    case TInspectField::ShiftJis:
        break;
    }
    // Only ShiftJis reaches the switch's break, and it has already returned above.
    return std::nullopt;
}

TInspectEdit ParseInspectText(TInspectField field, std::string_view text) {
    // A space is a Shift-JIS character like any other.
    if (field != TInspectField::ShiftJis) text = TrimSpaces(text);
    switch (field) {
    case TInspectField::Unsigned8:
    case TInspectField::Unsigned16:
    case TInspectField::Unsigned32:
        return ParseInteger(text, InspectFieldSize(field), false);
    case TInspectField::Signed8:
    case TInspectField::Signed16:
    case TInspectField::Signed32:
        return ParseInteger(text, InspectFieldSize(field), true);
    case TInspectField::Hex32: {
        std::string_view digits = text;
        // Unlike ParseInteger, this accepts digits with or without "0x" and takes no sign.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits.remove_prefix(2);
        const std::optional<std::uint64_t> value = ParseHexDigits(digits, 8);
        if (!value) return {{}, Quoted(text) + " is not one to eight hexadecimal digits"};
        return {BytesOf(static_cast<std::uint32_t>(*value), 4), {}};
    }
    case TInspectField::Fixed3_12:
    case TInspectField::Fixed19_12: {
        const bool wide = field == TInspectField::Fixed19_12;
        // The limits are the range of the raw stored integer, 16 or 32 bits. ReadFixedPoint
        // supplies its own error text, which is passed through.
        const TFixedPointValue value =
            ReadFixedPoint(text, wide ? std::numeric_limits<std::int32_t>::min() : -0x8000,
                           wide ? std::numeric_limits<std::int32_t>::max() : 0x7FFF);
        if (!value.Error.empty()) return {{}, value.Error};
        // Raw is cast to 32 bits, then cut to 2 or 4 bytes by BytesOf.
        return {BytesOf(static_cast<std::uint32_t>(value.Raw), wide ? 4 : 2), {}};
    }
    case TInspectField::Color15:
        return ParseColor(text);
    case TInspectField::ShiftJis: {
        std::optional<std::vector<std::uint8_t>> bytes = EncodeShiftJis(text);
        if (!bytes) return {{}, Quoted(text) + " is not one character that Shift-JIS has"};
        return {std::move(*bytes), {}};
    }
    }
    // Reached only for a value outside the enum; returns a default-constructed edit.
    return {};
}

} // namespace kelpo
