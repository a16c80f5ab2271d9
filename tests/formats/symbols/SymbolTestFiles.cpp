#include "SymbolTestFiles.h"

#include <gtest/gtest.h>

#include "base/hextext/HexText.h"
#include "support/TempFiles.h"

namespace kelpo::testing {

std::string FixturePath(const std::string& name) {
    return std::string(KELPO_SYMBOL_FIXTURES) + "/" + name;
}

std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    const std::string text = ReadFile(FixturePath(name));
    EXPECT_FALSE(text.empty()) << name;
    return {text.begin(), text.end()};
}

TMndBuilder::TMndBuilder() : Bytes{'M', 'N', 'D', 1, 0, 0, 0, 0} {}

TMndBuilder& TMndBuilder::Record(std::uint32_t value, std::uint8_t kind) {
    return U32(value).U8(kind);
}

TMndBuilder& TMndBuilder::U8(std::uint8_t value) {
    Bytes.push_back(value);
    return *this;
}

TMndBuilder& TMndBuilder::U16(std::uint16_t value) {
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

TMndBuilder& TMndBuilder::U32(std::uint32_t value) {
    return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
}

TMndBuilder& TMndBuilder::Name(const std::string& text) {
    U8(static_cast<std::uint8_t>(text.size()));
    Bytes.insert(Bytes.end(), text.begin(), text.end());
    return *this;
}

std::vector<std::string> NameLines(const TParsedSymbols& parsed) {
    std::vector<std::string> lines;
    for (const TParsedName& name : parsed.Names)
        lines.push_back(HexText8(name.Address) + " " + name.Name +
                        (name.HasSize ? "/" + HexText8(name.Size) : "") +
                        (name.Type.empty() ? "" : " " + name.Type) + (name.User ? " +user" : ""));
    return lines;
}

TParsedSymbols ReadAs(TSymbolFormat expected, const std::vector<std::uint8_t>& bytes) {
    EXPECT_EQ(FormatName(DetectSymbolFormat(bytes)), FormatName(expected));
    TParsedSymbols parsed;
    ParseSymbols(expected, bytes, parsed);
    return parsed;
}

TParsedSymbols ReadText(TSymbolFormat expected, const std::string& text) {
    return ReadAs(expected, std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace kelpo::testing
