#pragma once
// Hexadecimal text typed by the user turned into numbers, and a number turned into binary
// digits. None of them fails: a character that is not a hexadecimal digit counts as 0, and
// characters beyond the width of the result are ignored.

#include <cstdint>
#include <string>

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

} // namespace kelpo
