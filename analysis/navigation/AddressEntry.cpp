/*
 * Turns the text typed in the address box into an address. ReadAddressText trims the text and
 * sorts it into hex digits or a name. FindNamedAddress looks the name up in a fixed order, from
 * most exact to least. AddressOfText chains the two.
 */
#include "analysis/navigation/AddressEntry.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "image/kinds/Access.h"

namespace kelpo {

namespace {

constexpr std::size_t MaxDigits = 8;

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Text that is all spaces, or empty, trims to an empty name, which FindNamedAddress rejects.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<std::uint32_t> ReadHexAddress(std::string_view text) {
    // The prefix is stripped only when something follows it, so a bare "0x" reaches the parser
    // whole.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    const std::optional<std::uint64_t> value = ParseHexDigits(text, MaxDigits);
    if (!value) return std::nullopt;
    // MaxDigits caps the digits at eight, so the value fits 32 bits and the cast drops nothing.
    return static_cast<std::uint32_t>(*value);
}

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The first of the user's names, in address order, that the test accepts.
template <typename TTest>
std::optional<std::uint32_t> FindUserName(const TAccess& image, TTest accepts) {
    for (const auto& [address, name] : image.UserNames.AllNames())
        if (accepts(name)) return address;
    return std::nullopt;
}

} // namespace

TAddressText ReadAddressText(std::string_view text) {
    text = TrimSpaces(text);
    // A leading "=" skips the hex reading, so "=DEADBEEF" looks up a name rather than giving
    // address 0xDEADBEEF.
    if (text.starts_with('=')) return {std::nullopt, std::string(TrimSpaces(text.substr(1)))};
    if (const std::optional<std::uint32_t> address = ReadHexAddress(text)) return {address, {}};
    return {std::nullopt, std::string(text)};
}

std::optional<std::uint32_t> FindNamedAddress(const TAccess& image, std::string_view name,
                                              bool withFound) {
    if (name.empty()) return std::nullopt;
    // The order matters. An exact symbol beats a user name that differs only in case, and a user
    // name beats a symbol only at the same level of exactness.
    if (auto own = FindUserName(image, [&](std::string_view n) { return n == name; })) return own;
    if (const TSymbolRec* symbol = image.Symbols.FindName(name)) return symbol->Address;
    if (auto own =
            FindUserName(image, [&](std::string_view n) { return EqualIgnoringCase(n, name); }))
        return own;
    if (const TSymbolRec* symbol = image.Symbols.FindNameIgnoringCase(name)) return symbol->Address;
    // Found names come last, and only when asked for, so they never hide a user's name or the
    // table's.
    if (withFound) return image.FoundNames.FindName(name);
    return std::nullopt;
}

std::optional<std::uint32_t> AddressOfText(const TAccess& image, std::string_view text,
                                           bool withFound) {
    const TAddressText read = ReadAddressText(text);
    if (read.Address) return read.Address;
    return FindNamedAddress(image, read.Name, withFound);
}

} // namespace kelpo
