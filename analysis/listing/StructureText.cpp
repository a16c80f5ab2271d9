/*
 * Writes the listing's texts for a word that is not code into the caller's buffer, with no closing
 * NUL: either a fixed-width hexadecimal data word, or the word's four bytes as an escaped ASCII
 * string.
 */
#include "analysis/listing/StructureText.h"

#include <cstring>

#include "base/hextext/HexText.h"

namespace kelpo {

std::size_t WriteDataWord(char* at, std::uint32_t word) {
    std::memcpy(at, ".word 0x", 8);
    const std::uint64_t digits = THexDigits::EightDigits(word);
    std::memcpy(at + 8, &digits, 8);
    // Always 16 characters: the eight-character prefix, then eight digits.
    return 16;
}

std::size_t WriteStringWord(char* at, std::uint32_t word) {
    std::size_t length = 0;
    const auto put = [&](char c) { at[length++] = c; };
    for (const char c : {'.', 'a', 's', 'c', 'i', 'i', ' ', '"'})
        put(c);
    // Each byte takes one to four characters, so the text is 13 to 25 long. For example, word
    // 0x00000A41 gives .ascii "A\n\0\0", which is 16 characters.
    for (int k = 0; k < 4; ++k) {
        const auto byte = static_cast<std::uint8_t>(word >> (8 * k));
        if (byte == 0) {
            put('\\');
            put('0');
        } else if (byte == '\n') {
            put('\\');
            put('n');
        } else if (byte == '"' || byte == '\\') {
            put('\\');
            put(static_cast<char>(byte));
        } else if (byte >= 32 && byte <= 126) {
            put(static_cast<char>(byte));
        } else {
            put('\\');
            put('x');
            put(HexDigitPairs[2 * std::size_t{byte}]);
            put(HexDigitPairs[2 * std::size_t{byte} + 1]);
        }
    }
    put('"');
    return length;
}

} // namespace kelpo
