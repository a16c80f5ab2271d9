#pragma once
// One Shift-JIS character, both ways, as the console's Japanese text is written: code page
// 932, the Shift-JIS of the tools games were built with, in which 0x00 to 0x7F are ASCII
// and the NEC and IBM rows (circled numbers, for one) are characters too. Done by the C
// library's iconv, so that the plain layer reads and writes it and tests it alone.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

struct TShiftJisCharacter {
    std::string Utf8;
    char32_t CodePoint = 0;
    // 1, or 2 for a character that starts with a lead byte.
    std::size_t Size = 0;
};

// The character the bytes start with; none for bytes that are no character, or a control
// character, which has nothing to show.
std::optional<TShiftJisCharacter> DecodeShiftJis(std::span<const std::uint8_t> bytes);

// The bytes of one character given in UTF-8; none when the text is not exactly one
// character that Shift-JIS has.
std::optional<std::vector<std::uint8_t>> EncodeShiftJis(std::string_view utf8);

} // namespace kelpo
