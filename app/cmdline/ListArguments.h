#pragma once
// kelpo-list's command line: `kelpo-list [options] FILE` (or `--gdb HOST:PORT` for a running
// target's memory), the kind to load FILE as (a disc image's file among them), the decoding
// options, symbol files, the alignment, what to list instead of the whole listing and where
// to write it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cmdline/LiveArguments.h"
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
    // Set by --base: where a raw file's first byte lies (--base implies --raw).
    std::uint32_t Base = 0;
    // Set by --disc-file: the input is a disc image, and this file of it is listed, loaded
    // as Kind says (Detect: as its content shows). Kind is Disc for the boot executable.
    std::optional<std::string> DiscFile;
    // Set by --disc-files and --extract: the disc's file list, or one file's bytes, instead
    // of a listing. They exclude each other and the other choices of what to list.
    bool DiscFiles = false;
    std::optional<std::string> Extract;
    // Set by --gdb (and --range): list a running target's memory instead of a FILE.
    std::optional<TLiveTarget> Live;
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
