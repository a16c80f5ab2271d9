#pragma once
// kelpo-list's command line: `kelpo-list [options] FILE`, the kind to load FILE as, the
// decoding options, symbol files, the alignment, what to list instead of the whole listing
// and where to write it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/loading/ImageKind.h"
#include "r3000/decoder/DecodingOptions.h"

namespace kelpo {

struct TListOptions {
    TImageKind Kind = TImageKind::Detect;
    std::uint32_t Alignment = 0;
    std::vector<std::string> SymbolFiles; // applied in this order
    TDecodingOptions Decoding;
    // Set by --xrefs: list the references to this address instead.
    std::optional<std::uint32_t> ReferencesTo;
    // Set by --functions and --jump-tables: list the program's functions or jump tables
    // instead. At most one of the three is set.
    bool Functions = false;
    bool JumpTables = false;
    // Set by --gas: assembly for GNU as that rebuilds the image, instead of the listing.
    bool Gas = false;
    // Set by --diff: every FILE given, in order (two or more), compared instead of listed;
    // InputName is the first.
    std::vector<std::string> DiffNames;
    std::string InputName;
    std::string OutputName; // empty: standard output
    bool Help = false;
    bool Version = false;
};

// Thrown for arguments that cannot be used; the text says what is wrong.
struct TListUsageError {
    std::string Text;
};

// The arguments as main has them; a TListUsageError for arguments that cannot be used.
TListOptions ParseListArguments(int argc, char** argv);

// The usage lines, and the whole help text that follows them for --help.
extern const char* const ListUsage;
extern const char* const ListHelp;

} // namespace kelpo
