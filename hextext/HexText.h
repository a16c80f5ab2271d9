#pragma once
// Hexadecimal text typed by the user turned into numbers, and a number turned into binary
// digits. None of them fails: a character that is not a hexadecimal digit counts as 0, and
// characters beyond the width of the result are ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpo {

// 0 to 9, A to F and a to f give 0 to 15; every other character gives 0.
std::uint8_t HexDigitValue(char digit);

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
        std::size_t position = Length;
        for (; position >= 2; position -= 2, value >>= 8) {
            Text[position - 2] = HexDigitPairs[2 * (value & 0xFF)];
            Text[position - 1] = HexDigitPairs[2 * (value & 0xFF) + 1];
        }
        if (position == 1) Text[0] = HexDigitPairs[2 * (value & 0xF) + 1];
    }
    std::string_view View() const { return {Text.data(), Length}; }
    operator std::string_view() const { return View(); }

private:
    std::array<char, 8> Text{};
    std::size_t Length;
};

// Eight upper-case hexadecimal digits, as a string for the places that keep one.
std::string HexText8(std::uint32_t value);

} // namespace kelpo
