/*
 * Turns hexadecimal text into numbers in two ways. ParseHexDigits is strict and refuses anything
 * but digits. The lenient chain runs from HexToLongword, which splits eight characters into words,
 * to HexWordValue, which splits four into bytes, to HexByteValue, which reads each pair with
 * HexDigitValue. Binary and eight-digit hexadecimal text are written here too.
 */
#include "base/hextext/HexText.h"

namespace kelpo {

std::uint8_t HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
    if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
    if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
    return 0;
}

std::optional<std::uint64_t> ParseHexDigits(std::string_view text, std::size_t maxDigits) {
    // Sixteen nibbles fill 64 bits, so a larger maxDigits would shift the high digits out.
    if (text.empty() || text.size() > maxDigits || maxDigits > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!IsHexDigit(c)) return std::nullopt;
        // Each digit shifts the earlier ones up a nibble: "1F" gives 0x1, then 0x10 | 0xF = 0x1F.
        value = value << 4 | HexDigitValue(c);
    }
    return value;
}

std::uint8_t HexByteValue(std::string text) {
    if (text.size() != 2) text = "00";
    return static_cast<std::uint8_t>(HexDigitValue(text[0]) * 16 + HexDigitValue(text[1]));
}

std::uint16_t HexWordValue(std::string text) {
    // "ABC" becomes "0ABC", giving high 0x0A, low 0xBC and 0x0ABC.
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    const unsigned high = HexByteValue(text.substr(0, 2));
    const unsigned low = HexByteValue(text.substr(2, 2));
    return static_cast<std::uint16_t>(high * 256 + low);
}

std::uint32_t HexToLongword(std::string text) {
    if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
    const std::uint32_t high = HexWordValue(text.substr(0, 4));
    const std::uint32_t low = HexWordValue(text.substr(4, 4));
    return high * 65536 + low;
}

std::string IntToBin(std::int32_t value, int digitCount) {
    if (digitCount <= 0) return {};
    // Working on the unsigned bits keeps the shifts defined for negative values: -1 gives all
    // ones.
    const auto bits = static_cast<std::uint32_t>(value);
    std::string digits(static_cast<std::size_t>(digitCount), '0');
    // digits[last] stands for bit 0; bits above 31 do not exist and stay "0".
    for (int bit = 0; bit < digitCount && bit < 32; ++bit) {
        // For IntToBin(5, 4), bits 0 and 2 set digits[3] and digits[1], giving "0101".
        if ((bits >> bit) & 1U) digits[static_cast<std::size_t>(digitCount - 1 - bit)] = '1';
    }
    return digits;
}

std::string HexText8(std::uint32_t value) {
    return std::string(THexDigits(value, 8).View());
}

} // namespace kelpo
