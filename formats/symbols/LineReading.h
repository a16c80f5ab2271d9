#pragma once
// One line of a text symbol format, read: shared by the readers and by the detection,
// which asks every text format how many lines it would take.

#include <string>
#include <string_view>

#include "formats/symbols/ParsedSymbols.h"

namespace kelpo {

enum class TLineKind : std::uint8_t {
    Blank,   // nothing on it
    Comment, // the format's comment
    Name,    // a name and its address
    Other,   // a line of the format that names nothing, or a name it skips by rule
    Bad,     // cannot be read; Problem says why
};

struct TLineReading {
    TLineKind Kind = TLineKind::Blank;
    TParsedName Name;
    std::string Problem;
};

TLineReading ReadAddressListLine(std::string_view line);
TLineReading ReadSymbolAddrsLine(std::string_view line);
TLineReading ReadNmLine(std::string_view line);
// True for the headers that open the map file's lists: "Start Stop Length ..." and
// "Address Names ...".
bool IsSectionHeader(std::string_view line);
bool IsNamesHeader(std::string_view line);

// Reads every line of the text with read: names go to parsed, bad lines are skipped.
void ParseEachLine(std::string_view text, TLineReading (*read)(std::string_view line),
                   TParsedSymbols& parsed);

// A bad line with its reason.
inline TLineReading BadLine(std::string problem) {
    return {TLineKind::Bad, {}, std::move(problem)};
}

} // namespace kelpo
