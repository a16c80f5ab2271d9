#pragma once
// What the symbol file tests share: the fixtures, an MND file built record by record, and
// the names a reading gave, as text that a failure prints whole.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/symbols/ParsedSymbols.h"
#include "formats/symbols/SymbolFormats.h"

namespace kelpo::testing {

std::vector<std::uint8_t> FixtureBytes(const std::string& name);
std::string FixturePath(const std::string& name);

// An MND file: the header, then what the calls append, little-endian.
class TMndBuilder {
public:
    TMndBuilder();
    TMndBuilder& Record(std::uint32_t value, std::uint8_t kind);
    TMndBuilder& U8(std::uint8_t value);
    TMndBuilder& U16(std::uint16_t value);
    TMndBuilder& U32(std::uint32_t value);
    TMndBuilder& Name(const std::string& text); // length byte, then the characters
    std::vector<std::uint8_t> Bytes;
};

// "ADDRESS NAME" per name in file order, with "/SIZE" and "+user" where they apply.
std::vector<std::string> NameLines(const TParsedSymbols& parsed);

// The whole file read in the format it is detected as.
TParsedSymbols ReadAs(TSymbolFormat expected, const std::vector<std::uint8_t>& bytes);
TParsedSymbols ReadText(TSymbolFormat expected, const std::string& text);

} // namespace kelpo::testing
