#pragma once
// What the user types to go somewhere: an address in hexadecimal, or a name from the
// image's names, found without regard to case where no name matches exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

class TAccess;

// The most characters the address box takes: room for a long name.
inline constexpr int MaxAddressTextLength = 64;

struct TAddressText {
    // Set for a hexadecimal number; otherwise the text is a name.
    std::optional<std::uint32_t> Address;
    std::string Name;
};

// One to eight hexadecimal digits, with or without "0x" (or "0X"), and nothing else: the
// address; none for any other text.
std::optional<std::uint32_t> ReadHexAddress(std::string_view text);

// One to eight hexadecimal digits, with or without "0x", are an address. Any other text is
// a name, and so is everything after a leading "=", which names a symbol that reads as a
// number ("=DEADBEEF"). Spaces around the text, or after the "=", do not count.
TAddressText ReadAddressText(std::string_view text);

// The address of the name among the user's own names and the symbol table's: the exact
// name first, the user's before the table's; then the same ignoring the case of ASCII
// letters. With withFound, the names the structure analysis found after all of those.
// None for an unknown or empty name.
std::optional<std::uint32_t> FindNamedAddress(const TAccess& image, std::string_view name,
                                              bool withFound = false);

// Both at once: the address the text stands for, or none for a name that is not known.
std::optional<std::uint32_t> AddressOfText(const TAccess& image, std::string_view text,
                                           bool withFound = false);

} // namespace kelpo
