#include "formats/symbols/SymbolFormats.h"

#include <algorithm>
#include <array>

#include "formats/elf/ElfReader.h"
#include "formats/symbols/LineReading.h"
#include "formats/symbols/TextLines.h"

namespace kelpo {

namespace {

struct TTextFormat {
    TSymbolFormat Format;
    TLineReading (*Read)(std::string_view line);
};

// In the order that decides a tie.
constexpr std::array<TTextFormat, 3> LineFormats = {{
    {TSymbolFormat::AddressList, ReadAddressListLine},
    {TSymbolFormat::NmOutput, ReadNmLine},
    {TSymbolFormat::SymbolAddrs, ReadSymbolAddrsLine},
}};

// Enough lines to tell the formats apart, few enough to cost nothing.
constexpr std::uint32_t LinesLookedAt = 200;

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool HasMndMagic(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 'M' && bytes[1] == 'N' && bytes[2] == 'D';
}

} // namespace

std::string_view FormatName(TSymbolFormat format) {
    switch (format) {
    case TSymbolFormat::AddressList:
        return "address list";
    case TSymbolFormat::LinkerMap:
        return "linker map file";
    case TSymbolFormat::SymbolAddrs:
        return "symbol_addrs.txt";
    case TSymbolFormat::NmOutput:
        return "nm output";
    case TSymbolFormat::Elf:
        return "ELF file";
    case TSymbolFormat::Mnd:
        return "MND symbol file";
    case TSymbolFormat::Unknown:
        break;
    }
    return "unknown format";
}

TSymbolFormat DetectSymbolFormat(std::span<const std::uint8_t> bytes) {
    if (HasElfMagic(bytes)) return TSymbolFormat::Elf;
    if (HasMndMagic(bytes)) return TSymbolFormat::Mnd;

    // Each text format counts the lines it would take, and those that name something.
    std::array<std::uint32_t, LineFormats.size()> taken{};
    std::array<std::uint32_t, LineFormats.size()> named{};
    std::uint32_t written = 0;
    TLineReader lines(AsText(bytes));
    std::string_view line;
    while (lines.Number() < LinesLookedAt && lines.Next(line)) {
        if (IsSectionHeader(line) || IsNamesHeader(line)) return TSymbolFormat::LinkerMap;
        if (TrimBlanks(line).empty()) continue;
        ++written;
        for (std::size_t i = 0; i < LineFormats.size(); ++i) {
            const TLineKind kind = LineFormats[i].Read(line).Kind;
            if (kind == TLineKind::Bad) continue;
            ++taken[i];
            if (kind == TLineKind::Name) ++named[i];
        }
    }
    // The format that names the most, or with no names anywhere the one that takes the
    // most (a list of nothing but comments); it must take at least half of the lines, so
    // that a file of something else is not read for the few lines that look like names.
    std::size_t best = 0;
    for (std::size_t i = 1; i < LineFormats.size(); ++i)
        if (named[i] > named[best] || (named[i] == named[best] && taken[i] > taken[best])) best = i;
    if (written == 0 || taken[best] == 0 || 2 * taken[best] < written)
        return TSymbolFormat::Unknown;
    return LineFormats[best].Format;
}

void ParseSymbols(TSymbolFormat format, std::span<const std::uint8_t> bytes,
                  TParsedSymbols& parsed) {
    // A text holds at most a name per line: room for them all is made at once, rather than
    // by copying every name read so far each time the list outgrows its room.
    if (format != TSymbolFormat::Elf && format != TSymbolFormat::Mnd)
        parsed.Names.reserve(
            static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    switch (format) {
    case TSymbolFormat::AddressList:
        ParseAddressList(AsText(bytes), parsed);
        return;
    case TSymbolFormat::LinkerMap:
        ParseLinkerMap(AsText(bytes), parsed);
        return;
    case TSymbolFormat::SymbolAddrs:
        ParseSymbolAddrs(AsText(bytes), parsed);
        return;
    case TSymbolFormat::NmOutput:
        ParseNmOutput(AsText(bytes), parsed);
        return;
    case TSymbolFormat::Elf:
        ParseElfSymbols(bytes, parsed);
        return;
    case TSymbolFormat::Mnd:
        ParseMnd(bytes, parsed);
        return;
    case TSymbolFormat::Unknown:
        break;
    }
    parsed.Failure = "not a symbol file of a format Kelpo reads";
}

} // namespace kelpo
