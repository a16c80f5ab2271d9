#pragma once
// What the find dialog looks for: bytes typed in hexadecimal in memory order ("E8 FF BD 27",
// "??" for any byte), a 32-bit word as the word column shows it ("27BDFF??", "?" for any
// digit), text, or a piece of a decoded instruction line. Reading the user's text gives the
// pattern, or the reason it cannot be one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

enum class TSearchKind : std::uint8_t { Bytes, Text, Instruction, Word };

struct TSearchPattern {
    TSearchKind Kind = TSearchKind::Bytes;
    // Bytes, Text and Word: the bytes to find, in order; Any marks those that match any byte.
    std::vector<std::uint8_t> Bytes;
    std::vector<bool> Any;
    // Word: the bits of each byte that must match (a "?" digit leaves its four out); empty
    // for the other kinds, whose bytes match whole.
    std::vector<std::uint8_t> Masks;
    // Text: ASCII letters match in either case.
    bool IgnoreCase = false;
    // Instruction: the piece of a line to find, in lower case; lines are compared in lower
    // case too.
    std::string Text;

    bool operator==(const TSearchPattern&) const = default;
};

struct TPatternReading {
    std::optional<TSearchPattern> Pattern;
    // Why the text is no pattern, in the user's words; empty when it is one.
    std::string Problem;
};

// Pairs of hexadecimal digits, one pair a byte, with spaces between bytes or none; "??" is
// a byte that matches any byte. A lone digit or "?", or any other character, is refused
// with its column (counted from 1).
TPatternReading ReadBytePattern(std::string_view text);

// Eight hexadecimal digits, most significant first as the word column shows them, each
// of them "?" for any digit, spaces between them allowed; matched little-endian.
TPatternReading ReadWordPattern(std::string_view text);

// How many bytes a hit of the pattern covers: its bytes, or the word an instruction lies in.
std::uint32_t HitLength(const TSearchPattern& pattern);

// The pattern of the kind from the user's text: bytes as above; text as its bytes (one
// character a byte), matched with or without regard to the case of ASCII letters; an
// instruction piece as typed, in any case. An empty text, or one of spaces alone for an
// instruction, is refused.
TPatternReading ReadSearchPattern(TSearchKind kind, std::string_view text, bool ignoreCase);

} // namespace kelpo
