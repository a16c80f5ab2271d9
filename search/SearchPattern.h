#pragma once
// What the find dialog looks for: bytes typed in hexadecimal ("27 BD FF E8", "??" for any
// byte), text, or a piece of a decoded instruction line. Reading the user's text gives the
// pattern, or the reason it cannot be one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

enum class TSearchKind : std::uint8_t { Bytes, Text, Instruction };

struct TSearchPattern {
    TSearchKind Kind = TSearchKind::Bytes;
    // Bytes and Text: the bytes to find, in order; Any marks those that match any byte.
    std::vector<std::uint8_t> Bytes;
    std::vector<bool> Any;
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

// The pattern of the kind from the user's text: bytes as above; text as its bytes (one
// character a byte), matched with or without regard to the case of ASCII letters; an
// instruction piece as typed, in any case. An empty text, or one of spaces alone for an
// instruction, is refused.
TPatternReading ReadSearchPattern(TSearchKind kind, std::string_view text, bool ignoreCase);

} // namespace kelpo
