#pragma once
// Hexadecimal text typed by the user turned into numbers, and a number turned into binary
// digits. None of them fails: a character that is not a hexadecimal digit counts as 0, and
// characters beyond the width of the result are ignored.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

// 0 to 9, A to F and a to f give 0 to 15; every other character gives 0.
std::uint8_t HexDigitValue(char digit);

// Whether the character is a hexadecimal digit, of either case.
constexpr bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The strict reading, for text from files and fields that must be exactly a number: 1 to
// maxDigits (at most 16) hexadecimal digits of either case and nothing else, or nothing.
std::optional<std::uint64_t> ParseHexDigits(std::string_view text, std::size_t maxDigits);

// Exactly two digits; any other length gives 0 (no padding: "F" is 0, not 15).
std::uint8_t HexByteValue(std::string text);

// Padded on the left with "0" to four characters; characters after the fourth are ignored.
std::uint16_t HexWordValue(std::string text);

// Padded on the left with "0" to eight characters; characters after the eighth are ignored.
std::uint32_t HexToLongword(std::string text);

// The low digitCount bits of value as "0"/"1" characters, highest bit first.
// A count of 0 or less gives the empty string.
std::string IntToBin(std::int32_t value, int digitCount);

// "00" to "FF" for every byte value, so that numbers are written two digits at a time.
inline constexpr std::array<char, 512> HexDigitPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t value = 0; value < 256; ++value) {
        pairs[2 * value] = digits[value >> 4];
        pairs[2 * value + 1] = digits[value & 0xF];
    }
    return pairs;
}();

// The value in exactly digits upper-case hexadecimal digits, zero-padded; a count outside
// 1 to 8 is brought to the nearer end. Built in place, without allocating, for the places
// that write numbers for every line or cell they draw.
class THexDigits {
public:
    THexDigits(std::uint32_t value, int digits)
        : Length(static_cast<std::size_t>(digits < 1 ? 1 : (digits > 8 ? 8 : digits))) {
        // The low digits moved to the top, so that they come first in the eight.
        const std::uint64_t text = EightDigits(Length == 8 ? value : value << (4 * (8 - Length)));
        std::memcpy(Text.data(), &text, sizeof text);
    }
    std::string_view View() const { return {Text.data(), Length}; }
    operator std::string_view() const { return View(); }
    // All eight characters, of which the first View().size() are the digits: for callers
    // that copy eight bytes in one move and count only the digits.
    const char* Eight() const { return Text.data(); }

    // The eight digits of value as eight bytes in memory order, worked out in a register
    // rather than looked up: each nibble spread to a byte of its own, then turned into its
    // digit character without a branch.
    static constexpr std::uint64_t EightDigits(std::uint32_t value) {
        std::uint64_t x = value;
        x = ((x & 0xFFFF0000U) << 16) | (x & 0xFFFFU);
        x = ((x & 0x0000FF000000FF00ULL) << 8) | (x & 0x000000FF000000FFULL);
        x = ((x & 0x00F000F000F000F0ULL) << 4) | (x & 0x000F000F000F000FULL);
        // Each byte now holds one digit's value, the lowest digit in the lowest byte.
        const std::uint64_t letters = ((x + 0x0606060606060606ULL) >> 4) & 0x0101010101010101ULL;
        x += 0x3030303030303030ULL + letters * 7;
        // The highest digit first in memory, whatever the machine's byte order.
        if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(x);
        return x;
    }

private:
    std::array<char, 8> Text{};
    std::size_t Length;
};

// Eight upper-case hexadecimal digits, as a string for the places that keep one.
std::string HexText8(std::uint32_t value);

} // namespace kelpo
