#pragma once
// Loading a symbol file into an image: its names join the image's imported names (which
// outrank the header names of a PS-X EXE and survive "Read Again"), and the user's own
// names and comments in a file this program saved join the user's. The image's bytes do
// not change.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/symbols/SymbolFormats.h"
#include "image/kinds/Access.h"

namespace kelpo {

// The largest symbol file read: far above any real map file or ELF file of a PlayStation
// program, far below what would strain the machine.
inline constexpr std::uint64_t MaxSymbolFileSize = 64 * 1024 * 1024;

struct TImportOutcome {
    TSymbolFormat Format = TSymbolFormat::Unknown;
    // False when nothing was imported because the file could not be read, is of no known
    // format, or is a binary file that is cut off or malformed.
    bool Imported = false;
    std::size_t Names = 0;     // all names taken, the user's own among them
    std::size_t UserNames = 0; // names restored as the user's own
    std::size_t Comments = 0;
    std::size_t Skipped = 0; // lines (or entries of a binary file) left out
    // The one message for the user: what was imported, or why nothing was, and up to five
    // skipped places as "FILE:LINE: what is wrong".
    std::string Message;
};

// Reads the file and applies it to the image.
TImportOutcome ImportSymbolFile(TAccess& image, const std::string& fileName);

// Applies the bytes of a symbol file to the image; label names the file in descriptions
// and messages.
TImportOutcome ImportSymbols(TAccess& image, std::span<const std::uint8_t> bytes,
                             std::string_view label, std::string_view failureLabel = {});

} // namespace kelpo
