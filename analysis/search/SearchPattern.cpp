/*
 * Turns the find dialog's text into a search pattern of one of four kinds, or into a message
 * naming the column at fault. ReadSearchPattern dispatches on the kind. Bytes and words are parsed
 * digit by digit into Bytes, Any and, for words, Masks. Text is kept as its raw bytes, and an
 * instruction piece is lowered to match lines lowered the same way. Every refusal goes through
 * Refused, which leaves Pattern empty.
 */
#include "analysis/search/SearchPattern.h"

#include <initializer_list>

#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

// Only space and tab separate; any other whitespace is refused as a character that is not a digit.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Texts are built by appending: GCC 12 warns falsely about a literal plus a temporary
// string in Release builds.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

// Columns count from 1: index 0 gives "column 1".
std::string Column(std::size_t index) {
    return Joined({"column ", std::to_string(index + 1)});
}

// A character as the user sees it in a message: itself where it is printable.
std::string Shown(char c) {
    // The cast keeps bytes above 127 positive, so 0xE9 is shown as "character 233" and not as a
    // negative number; codes outside 32..126, such as 10, are never quoted.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126) return Joined({"\"", std::string_view(&c, 1), "\""});
    return Joined({"character ", std::to_string(code)});
}

TPatternReading Refused(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

TPatternReading ReadBytePattern(std::string_view text) {
    TSearchPattern pattern;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        const bool pairFollows = i + 1 < text.size();
        if (c == '?') {
            if (!pairFollows || text[i + 1] != '?')
                return Refused(
                    Joined({"A single \"?\" at ", Column(i), ": \"??\" stands for any byte."}));
            pattern.Bytes.push_back(0);
            pattern.Any.push_back(true);
            i += 2;
            continue;
        }
        if (!IsHexDigit(c))
            return Refused(Joined({Shown(c), " at ", Column(i), " is not a hexadecimal digit."}));
        // Spaces may stand between bytes but not inside one, so "E 8" fails here.
        if (!pairFollows || !IsHexDigit(text[i + 1])) {
            // A second character other than a space or "?" is blamed at its own column: "EG" names
            // "G" at column 2, while "E8 F" gets the one-digit message for column 4.
            if (pairFollows && !IsSpace(text[i + 1]) && text[i + 1] != '?')
                return Refused(Joined(
                    {Shown(text[i + 1]), " at ", Column(i + 1), " is not a hexadecimal digit."}));
            return Refused(Joined(
                {"The byte at ", Column(i), " has one hexadecimal digit; a byte takes two."}));
        }
        // The first digit is the high nibble: "E8" gives 0xE8.
        pattern.Bytes.push_back(
            static_cast<std::uint8_t>(HexDigitValue(c) << 4 | HexDigitValue(text[i + 1])));
        pattern.Any.push_back(false);
        i += 2;
    }
    // Reached with an empty text or one of spaces alone.
    if (pattern.Bytes.empty())
        return Refused("Type the bytes to find in memory order, such as E8 FF BD 27.");
    return {std::move(pattern), {}};
}

TPatternReading ReadWordPattern(std::string_view text) {
    constexpr std::size_t digitCount = 8;
    std::uint32_t value = 0;
    std::uint32_t mask = 0;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSpace(c)) continue;
        if (c != '?' && !IsHexDigit(c))
            return Refused(Joined({Shown(c), " at ", Column(i), " is not a hexadecimal digit."}));
        // Columns are positions in the whole text, spaces included, so the digit count and the
        // column can differ.
        if (++digits > digitCount)
            return Refused(Joined({"The digit at ", Column(i), " is a ninth; a word has eight."}));
        // Each digit shifts four bits into value and mask; a "?" puts 0 in both, so its bits are
        // left out of the comparison.
        value = value << 4 | (c == '?' ? 0u : HexDigitValue(c));
        mask = mask << 4 | (c == '?' ? 0u : 0xFu);
    }
    if (digits != digitCount)
        return Refused(digits == 0 ? "Type the word to find as the word column shows it, such "
                                     "as 27BDFFE8; \"?\" stands for any digit."
                                   : Joined({"A word has eight hexadecimal digits, not ",
                                             std::to_string(digits), "."}));
    TSearchPattern pattern;
    pattern.Kind = TSearchKind::Word;
    for (int k = 0; k < 4; ++k) {
        const auto byteMask = static_cast<std::uint8_t>(mask >> (8 * k));
        pattern.Bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
        pattern.Masks.push_back(byteMask);
        pattern.Any.push_back(byteMask == 0);
    }
    return {std::move(pattern), {}};
}

std::uint32_t HitLength(const TSearchPattern& pattern) {
    // An instruction hit is the word its line shows, whatever the length of the text.
    if (pattern.Kind == TSearchKind::Instruction) return 4;
    return static_cast<std::uint32_t>(pattern.Bytes.size());
}

TPatternReading ReadSearchPattern(TSearchKind kind, std::string_view text, bool ignoreCase) {
    switch (kind) {
    case TSearchKind::Bytes:
        return ReadBytePattern(text);
    case TSearchKind::Word:
        return ReadWordPattern(text);
    case TSearchKind::Text: {
        if (text.empty()) return Refused("Type the text to find.");
        TSearchPattern pattern;
        pattern.Kind = kind;
        // Each character becomes one byte unchanged; no escapes or hexadecimal are read.
        pattern.Bytes.assign(text.begin(), text.end());
        pattern.Any.assign(text.size(), false);
        pattern.IgnoreCase = ignoreCase;
        return {std::move(pattern), {}};
    }
    case TSearchKind::Instruction: {
        if (text.find_first_not_of(" \t") == std::string_view::npos)
            return Refused("Type a piece of an instruction to find, such as jal 0x80012340.");
        TSearchPattern pattern;
        pattern.Kind = kind;
        // Only A-Z are lowered; leading and trailing spaces are kept as typed and take part in the
        // match.
        for (const char c : text)
            pattern.Text += LowerAscii(c);
        return {std::move(pattern), {}};
    }
    }
    // Reached only for a kind value outside the four enumerators.
    return Refused("Unknown kind of search.");
}

} // namespace kelpo
