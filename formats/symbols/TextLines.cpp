/*
 * Splits text into lines and lines into blank-separated tokens, and reads C-style 32-bit numbers.
 * The line reader keeps the unread tail as a view into the caller's text and counts lines as it
 * hands them out; token taking likewise advances a view the caller holds.
 */
#include "formats/symbols/TextLines.h"

namespace kelpo {

bool TLineReader::Next(std::string_view& line) {
    // An end right at the last character leaves Rest empty, so "a\n" gives one line, not a
    // trailing empty one.
    if (Rest.empty()) return false;
    const std::size_t end = Rest.find_first_of("\r\n");
    line = Rest.substr(0, end);
    if (end == std::string_view::npos) {
        Rest = {};
    } else {
        // CR LF counts as one end only when the LF is inside the text: "a\r\nb" removes three
        // characters and leaves "b".
        const bool crlf = Rest[end] == '\r' && end + 1 < Rest.size() && Rest[end + 1] == '\n';
        Rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    ++Count;
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TakeToken(std::string_view& rest) {
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
}

std::optional<std::uint32_t> ParseCNumber(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        // Leading zeros do not count against the width.
        while (text.size() > 1 && text.front() == '0')
            text.remove_prefix(1);
        const auto value = ParseHexDigits(text, 8);
        if (!value) return std::nullopt;
        return static_cast<std::uint32_t>(*value);
    }
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // The check after each digit keeps the 64-bit value from overflowing: "4294967296" fails
        // at its last digit.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace kelpo
