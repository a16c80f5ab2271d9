// The SDK linker's map file. Its section table ("Start Stop Length Obj Group Section name")
// is read only to check it; the names come from the lists under "Address  Names
// alphabetically" and "Address  Names in address order", which repeat the same names, so
// each name is taken once. Linker constants at address 0 are skipped. Every other line
// (the linker's messages, the entry point, lists of locals under their own headers) ends
// a list and is no error.

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_set>

#include "formats/symbols/LineReading.h"
#include "formats/symbols/SymbolFormats.h"
#include "formats/symbols/TextLines.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

namespace {

// The first three tokens of the line.
std::array<std::string_view, 3> FirstTokens(std::string_view line) {
    std::array<std::string_view, 3> tokens;
    for (std::string_view& token : tokens)
        token = TakeToken(line);
    return tokens;
}

struct TNamedAddress {
    std::uint32_t Address;
    std::string_view Name;
    bool operator==(const TNamedAddress&) const = default;
};

struct TNamedAddressHash {
    std::size_t operator()(const TNamedAddress& key) const {
        return std::hash<std::string_view>()(key.Name) ^
               (std::size_t{key.Address} * 0x9E3779B97F4A7C15u);
    }
};

enum class TRegion { None, Sections, Names };

// "80010000 80012D5B 00002D5C 80010000 text .rdata": four values, a group, a name.
bool IsSectionLine(std::string_view line) {
    for (int i = 0; i < 4; ++i)
        if (!ParseHexDigits(TakeToken(line), 8)) return false;
    return !TakeToken(line).empty();
}

} // namespace

bool IsSectionHeader(std::string_view line) {
    const auto tokens = FirstTokens(line);
    return tokens[0] == "Start" && tokens[1] == "Stop" && tokens[2] == "Length";
}

bool IsNamesHeader(std::string_view line) {
    const auto tokens = FirstTokens(line);
    return tokens[0] == "Address" && tokens[1] == "Names";
}

void ParseLinkerMap(std::string_view text, TParsedSymbols& parsed) {
    std::unordered_set<TNamedAddress, TNamedAddressHash> taken;
    // Room for a name per two lines from the start: the lists repeat each other.
    taken.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) / 2);
    TRegion region = TRegion::None;
    TLineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        const std::uint32_t number = lines.Number();
        if (IsSectionHeader(line)) {
            region = TRegion::Sections;
            continue;
        }
        if (IsNamesHeader(line)) {
            region = TRegion::Names;
            continue;
        }
        std::string_view rest = line;
        const std::string_view first = TakeToken(rest);
        if (first.empty()) continue;
        const auto address = ParseHexDigits(first, 8);
        if (!address) {
            region = TRegion::None;
            continue;
        }
        if (region == TRegion::Sections) {
            if (!IsSectionLine(line))
                parsed.SkipLine(number, "a section line needs four hexadecimal values, a group "
                                        "and a section name");
            continue;
        }
        if (region != TRegion::Names) continue;

        const std::string_view name = TakeToken(rest);
        if (name.empty()) {
            parsed.SkipLine(number, "no name after the address");
            continue;
        }
        if (!TrimBlanks(rest).empty()) {
            parsed.SkipLine(number, "more than one name after the address");
            continue;
        }
        if (*address == 0) continue;
        if (std::string problem = NameProblem(name); !problem.empty()) {
            parsed.SkipLine(number, std::move(problem));
            continue;
        }
        if (!taken.insert({static_cast<std::uint32_t>(*address), name}).second) continue;
        TParsedName entry;
        entry.Address = static_cast<std::uint32_t>(*address);
        entry.Name = name;
        entry.Line = number;
        parsed.Names.push_back(std::move(entry));
    }
}

} // namespace kelpo
