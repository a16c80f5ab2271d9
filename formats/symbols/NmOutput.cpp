// nm's default output: "80010000 T main", "         U puts" (undefined: no value, skipped),
// with "nm -S" a size between the value and the type letter. Tools that print 64-bit
// values write 32-bit addresses sign-extended ("ffffffff80010000"); their low 32 bits are
// the address.

#include "formats/symbols/LineReading.h"
#include "formats/symbols/SymbolFormats.h"
#include "formats/symbols/TextLines.h"
#include "image/kinds/UserNames.h"

namespace kelpo {

namespace {

bool IsTypeLetter(std::string_view token) {
    if (token.size() != 1) return false;
    const char c = token.front();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '?' || c == '-';
}

// The value as an address: 32 bits, or 64 bits that are a 32-bit value sign-extended.
std::optional<std::uint32_t> AddressOf(std::string_view token) {
    const auto value = ParseHexDigits(token, 16);
    if (!value) return std::nullopt;
    const std::uint64_t high = *value >> 32;
    const bool signExtended = high == 0xFFFFFFFFu && (*value & 0x80000000u) != 0;
    if (high != 0 && !signExtended) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

} // namespace

TLineReading ReadNmLine(std::string_view line) {
    std::string_view rest = TrimBlanks(line);
    if (rest.empty()) return {};
    const std::string_view first = TakeToken(rest);
    // Undefined names come without a value; with several files, each opens with "file.o:".
    if (IsTypeLetter(first) && !TrimBlanks(rest).empty()) {
        if (first == "U" || first == "w" || first == "v") return {TLineKind::Other, {}, {}};
        return BadLine("no value before the type letter");
    }
    if (first.back() == ':' && TrimBlanks(rest).empty()) return {TLineKind::Other, {}, {}};

    if (!ParseHexDigits(first, 16)) return BadLine("the value is not hexadecimal");
    const auto address = AddressOf(first);
    if (!address) return BadLine("the value does not fit in 32 bits");
    TLineReading reading{TLineKind::Name, {}, {}};
    std::string_view type = TakeToken(rest);
    if (!IsTypeLetter(type)) {
        const auto size = ParseHexDigits(type, 16);
        if (!size || *size > 0xFFFFFFFFu) return BadLine("no type letter after the value");
        reading.Name.HasSize = true;
        reading.Name.Size = static_cast<std::uint32_t>(*size);
        type = TakeToken(rest);
        if (!IsTypeLetter(type)) return BadLine("no type letter after the value and size");
    }
    const std::string_view name = TrimBlanks(rest);
    if (name.empty()) return BadLine("no name after the type letter");
    if (type == "U") return {TLineKind::Other, {}, {}};
    if (std::string problem = NameProblem(name); !problem.empty()) return BadLine(problem);
    reading.Name.Address = *address;
    reading.Name.Name = name;
    return reading;
}

void ParseNmOutput(std::string_view text, TParsedSymbols& parsed) {
    ParseEachLine(text, ReadNmLine, parsed);
}

} // namespace kelpo
