#pragma once
// Reading the text symbol formats: lines, blanks, tokens and numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/hextext/HexText.h"

namespace kelpo {

// The lines of a text, each without its end: a line ends at LF, CR LF or a lone CR, so
// files from any system read alike. A last line without an end counts too.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : Rest(text) {}
    // The next line, or false at the end of the text.
    bool Next(std::string_view& line);
    // The 1-based number of the line that Next gave last.
    std::uint32_t Number() const { return Count; }

private:
    std::string_view Rest;
    std::uint32_t Count = 0;
};

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
std::string_view TrimBlanks(std::string_view text);
// The text up to the first blank after any leading blanks; rest is left after it.
std::string_view TakeToken(std::string_view& rest);

// A number as C writes it: hexadecimal after "0x" or "0X", otherwise decimal; nothing
// else, and no more than 32 bits.
std::optional<std::uint32_t> ParseCNumber(std::string_view text);

} // namespace kelpo
