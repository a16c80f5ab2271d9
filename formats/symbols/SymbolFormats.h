#pragma once
// The six symbol file formats Kelpo reads, told apart by their content, and their readers.
// The readers only read: applying the names to an image is the import's work.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/symbols/ParsedSymbols.h"

namespace kelpo {

enum class TSymbolFormat : std::uint8_t {
    Unknown,
    AddressList, // "80010000 main", as the debugging emulators read and write them
    LinkerMap,   // the SDK linker's map file
    SymbolAddrs, // symbol_addrs.txt of a decompilation project
    NmOutput,    // nm's default output
    Elf,         // ELF32 little-endian MIPS
    Mnd,         // the SDK debugger's binary symbol file
};

// How messages call the format: "linker map file".
std::string_view FormatName(TSymbolFormat format);

// The format of the file's bytes. Text formats are recognised by their lines, the map
// file by its headers, the binary ones by their magic numbers; never by a file's name.
TSymbolFormat DetectSymbolFormat(std::span<const std::uint8_t> bytes);

// Reads the bytes in the given format into parsed.
void ParseSymbols(TSymbolFormat format, std::span<const std::uint8_t> bytes,
                  TParsedSymbols& parsed);

// The readers of each format. Text readers skip the lines they cannot read; binary
// readers set Failure and leave no names when the file is cut off or malformed.
void ParseAddressList(std::string_view text, TParsedSymbols& parsed);
void ParseLinkerMap(std::string_view text, TParsedSymbols& parsed);
void ParseSymbolAddrs(std::string_view text, TParsedSymbols& parsed);
void ParseNmOutput(std::string_view text, TParsedSymbols& parsed);
void ParseElfSymbols(std::span<const std::uint8_t> bytes, TParsedSymbols& parsed);
void ParseMnd(std::span<const std::uint8_t> bytes, TParsedSymbols& parsed);

// Comment lines of address lists that only this program writes and reads: ";@kelpo ..."
// opens the user's own names, ";@imported" the imported ones, and ";@80010000 text" is the
// user's comment of that address. Other readers skip them as comments.
inline constexpr std::string_view UserNamesMarker = ";@kelpo";
inline constexpr std::string_view ImportedNamesMarker = ";@imported";

} // namespace kelpo
