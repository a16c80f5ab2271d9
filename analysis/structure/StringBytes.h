#pragma once
// Which bytes make a string among the data: printable ASCII, tab, newline and carriage
// return, Shift-JIS (a lead byte 81-9F or E0-FC and its trail byte 40-7E or 80-FC, and the
// half-width katakana A1-DF), ended by a NUL.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelpo {

// The fewest characters before the NUL that make a string.
inline constexpr std::size_t MinStringLength = 4;

constexpr bool IsPlainStringByte(int byte) {
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\t' || byte == '\n' || byte == '\r' ||
           (byte >= 0xA1 && byte <= 0xDF);
}
constexpr bool IsShiftJisLead(int byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool IsShiftJisTrail(int byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// What each byte can be in a string, looked up once per byte by the scans over whole
// images: bit 0 a character of its own, bit 1 a Shift-JIS lead byte, bit 2 a trail byte.
inline constexpr std::array<std::uint8_t, 256> StringByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int byte = 0; byte < 256; ++byte)
        classes[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(
            (IsPlainStringByte(byte) ? 1 : 0) | (IsShiftJisLead(byte) ? 2 : 0) |
            (IsShiftJisTrail(byte) ? 4 : 0));
    return classes;
}();

} // namespace kelpo
