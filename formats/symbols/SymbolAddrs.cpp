// symbol_addrs.txt of decompilation projects: "name = 0x80010000; // type:func size:0x40",
// the address in hexadecimal after "0x" or in decimal, one ";" per line, attributes as
// key:value after "//". Entries marked ignore:true are skipped; "type" and "size" are kept.

#include "formats/symbols/LineReading.h"
#include "formats/symbols/SymbolFormats.h"
#include "formats/symbols/TextLines.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

// Trims the line, splits off the name at the first "=", reads the address up to the single ";",
// then scans the // attributes; name and type are checked last, so a line marked ignore:true is
// dropped even when its name would fail.
TLineReading ReadSymbolAddrsLine(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    if (text.empty()) return {};
    if (text.starts_with("//")) return {TLineKind::Comment, {}, {}};

    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return BadLine("no \"=\" after the name");
    const std::string_view name = TrimBlanks(text.substr(0, equals));
    if (name.empty()) return BadLine("no name before \"=\"");
    const std::string_view rest = text.substr(equals + 1);
    const std::size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return BadLine("no \";\" after the address");
    // A second ";" anywhere after the first, even inside the // comment, makes the line bad.
    if (rest.find(';', semicolon + 1) != std::string_view::npos)
        return BadLine("more than one \";\"");
    const auto address = ParseCNumber(TrimBlanks(rest.substr(0, semicolon)));
    if (!address)
        return BadLine("the address is not a 32-bit number (0x and hexadecimal, or decimal)");

    TLineReading reading{TLineKind::Name, {}, {}};
    std::string_view after = TrimBlanks(rest.substr(semicolon + 1));
    if (!after.empty()) {
        if (!after.starts_with("//")) return BadLine("text after \";\" that is not a // comment");
        after.remove_prefix(2);
        // A token without a colon, such as a plain comment word, is passed over; keys other than
        // ignore, type and size are ignored.
        for (std::string_view token = TakeToken(after); !token.empty(); token = TakeToken(after)) {
            const std::size_t colon = token.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view key = token.substr(0, colon);
            const std::string_view value = token.substr(colon + 1);
            // Only the exact value "true" skips the entry; "ignore:false" or "ignore:True" keeps
            // it.
            if (key == "ignore" && value == "true") return {TLineKind::Other, {}, {}};
            // A repeated type or size key overwrites the earlier one, so the last one wins.
            if (key == "type") reading.Name.Type = value;
            if (key == "size") {
                // Read like the address, so "size:0x40" and "size:64" both give 64.
                const auto size = ParseCNumber(value);
                if (!size) return BadLine("the size is not a 32-bit number");
                reading.Name.HasSize = true;
                reading.Name.Size = *size;
            }
        }
    }
    if (std::string problem = NameProblem(name); !problem.empty()) return BadLine(problem);
    // The type must pass the same check as a name; a failing type rejects the whole line rather
    // than being dropped alone.
    if (!reading.Name.Type.empty())
        if (std::string problem = NameProblem(reading.Name.Type); !problem.empty())
            return BadLine("a type that is a " + problem);
    reading.Name.Address = *address;
    reading.Name.Name = name;
    return reading;
}

// Hands this format's line reader to the shared per-line loop.
void ParseSymbolAddrs(std::string_view text, TParsedSymbols& parsed) {
    ParseEachLine(text, ReadSymbolAddrsLine, parsed);
}

} // namespace kelpo
