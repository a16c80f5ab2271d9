// Plain "address name" lists: "80010000 main", "8001002C sub_init,0000001C", ";" comments,
// data directives (".byt:0010") that name nothing, and "00000000 0" as a placeholder.
// Lines of the comment form that only this program writes carry the user's own names and
// comments.

#include <array>

#include "formats/symbols/LineReading.h"
#include "formats/symbols/SymbolFormats.h"
#include "formats/symbols/TextLines.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

namespace {

// Each directive is followed by its length in hexadecimal, as in ".byt:0010".
constexpr std::array<std::string_view, 4> DataDirectives = {".byt:", ".wrd:", ".dbl:", ".asc:"};

// ".byt:0010" is a directive; ".byt:xyz" is not, since the text after the prefix must parse as 1
// to 8 hex digits.
bool IsDataDirective(std::string_view name) {
    for (const std::string_view directive : DataDirectives)
        if (name.starts_with(directive))
            return ParseHexDigits(name.substr(directive.size()), 8).has_value();
    return false;
}

// "main;note" thus reads the name "main" and leaves ";note" as a trailing comment.
bool EndsName(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

// ";@80010000 text": the comment of an address.
void ReadCommentLine(std::string_view line, std::uint32_t number, TParsedSymbols& parsed) {
    // The caller has seen ";@" at the start, so the address begins at the third character.
    std::string_view rest = line.substr(2);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const auto address = ParseHexDigits(rest.substr(0, end), 8);
    if (!address) {
        parsed.SkipLine(number, "the address of the comment is not 1 to 8 hexadecimal digits");
        return;
    }
    // One blank separates the address from the text, which is kept as written.
    rest.remove_prefix(end);
    // ";@80010000 hello" gives address 0x80010000 and "hello"; any further blanks stay part of the
    // text.
    std::string text(rest.empty() ? rest : rest.substr(1));
    if (text.empty()) {
        parsed.SkipLine(number, "a comment line without a comment");
        return;
    }
    if (std::string problem = CommentProblem(text); !problem.empty()) {
        parsed.SkipLine(number, problem);
        return;
    }
    parsed.Comments.push_back({static_cast<std::uint32_t>(*address), std::move(text), number});
}

} // namespace

TLineReading ReadAddressListLine(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    // A blank line gives the default reading, which the caller neither records nor reports.
    if (text.empty()) return {};
    if (text.front() == ';') return {TLineKind::Comment, {}, {}};

    std::size_t end = 0;
    while (end < text.size() && !EndsName(text[end]))
        ++end;
    // The address ends at a blank, comma or semicolon; "8001002C,main" then fails below since a
    // blank must follow.
    const auto address = ParseHexDigits(text.substr(0, end), 8);
    if (!address) return BadLine("the address is not 1 to 8 hexadecimal digits");
    std::string_view rest = text.substr(end);
    if (rest.empty() || !IsBlank(rest.front())) return BadLine("no name after the address");
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);

    end = 0;
    while (end < rest.size() && !EndsName(rest[end]))
        ++end;
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end);
    if (name.empty()) return BadLine("no name after the address");

    TLineReading reading{TLineKind::Name, {}, {}};
    // A size follows the name directly after a comma: "8001002C sub_init,0000001C" gives size
    // 0x1C.
    if (!rest.empty() && rest.front() == ',') {
        rest.remove_prefix(1);
        end = 0;
        while (end < rest.size() && !EndsName(rest[end]))
            ++end;
        const auto size = ParseHexDigits(rest.substr(0, end), 8);
        if (!size) return BadLine("the size after \",\" is not 1 to 8 hexadecimal digits");
        reading.Name.HasSize = true;
        reading.Name.Size = static_cast<std::uint32_t>(*size);
        rest.remove_prefix(end);
    }
    // After the name and size only blanks or a ";" comment may remain.
    rest = TrimBlanks(rest);
    if (!rest.empty() && rest.front() != ';')
        return BadLine("more than one name after the address");

    // A name starting with "." is taken only as a data directive: a valid one names nothing, any
    // other is a bad line.
    if (name.front() == '.') {
        if (IsDataDirective(name)) return {TLineKind::Other, {}, {}};
        return BadLine("a data directive other than .byt:, .wrd:, .dbl: or .asc: and a length");
    }
    // The address is compared as a number, so "0 0" is the placeholder as well as "00000000 0".
    if (*address == 0 && name == "0") return {TLineKind::Other, {}, {}};
    if (std::string problem = NameProblem(name); !problem.empty()) return BadLine(problem);
    reading.Name.Address = static_cast<std::uint32_t>(*address);
    reading.Name.Name = name;
    return reading;
}

void ParseAddressList(std::string_view text, TParsedSymbols& parsed) {
    TLineReader lines(text);
    std::string_view line;
    // Names after the user-names marker are marked as the user's own until the imported-names
    // marker is met.
    bool userNames = false;
    while (lines.Next(line)) {
        const std::uint32_t number = lines.Number();
        // Leading blanks are dropped only to spot the markers; ReadAddressListLine still gets the
        // whole line.
        std::string_view start = line;
        while (!start.empty() && IsBlank(start.front()))
            start.remove_prefix(1);
        if (start.starts_with(";@")) {
            // The user-names marker matches as a prefix, while the imported-names marker must be
            // the whole trimmed line.
            if (start.starts_with(UserNamesMarker)) {
                userNames = true;
                continue;
            }
            if (TrimBlanks(start) == ImportedNamesMarker) {
                userNames = false;
                continue;
            }
            // Only ";@" followed by a hex digit is a comment line; any other ";@" line falls
            // through and reads as a plain comment.
            if (start.size() > 2 && IsHexDigit(start[2])) {
                ReadCommentLine(start, number, parsed);
                continue;
            }
        }
        TLineReading reading = ReadAddressListLine(line);
        // A bad line is recorded with its number; comments and directives are dropped silently.
        if (reading.Kind == TLineKind::Bad) parsed.SkipLine(number, std::move(reading.Problem));
        if (reading.Kind != TLineKind::Name) continue;
        reading.Name.Line = number;
        reading.Name.User = userNames;
        parsed.Names.push_back(std::move(reading.Name));
    }
}

} // namespace kelpo
