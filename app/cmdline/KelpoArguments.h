#pragma once
// kelpo's command line: `kelpo [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]
// [--symbols FILE]... [FILE]`, or `kelpo --gdb HOST:PORT [--range START,SIZE]` for a running
// target's memory.
// The toolkit's own options (-platform, -style, -geometry ...) are let through for it to
// take; any other unknown option is a usage error.

#include <cstdint>
#include <string>
#include <vector>

#include "app/cmdline/LiveArguments.h"
#include "formats/loading/ImageKind.h"

namespace kelpo {

struct TKelpoArguments {
    TImageKind Kind = TImageKind::Detect;
    // Set by --base, which implies Raw: where the raw file's first byte lies.
    std::uint32_t Base = 0;
    std::vector<std::string> SymbolFiles; // imported in this order
    std::string FileName;                 // empty: start with nothing loaded
    // Set by --gdb (and --range): start over a running target's memory instead of a FILE.
    std::optional<TLiveTarget> Live;
    bool ResetSettings = false;
    bool Help = false;
    bool Version = false;
};

// Thrown for arguments that cannot be used; the text says what is wrong.
struct TKelpoUsageError {
    std::string Text;
};

// The arguments after the program's name.
TKelpoArguments ParseKelpoArguments(const std::vector<std::string>& arguments);

// The usage lines, and the whole help text that follows them for --help.
extern const char* const KelpoUsage;
extern const char* const KelpoHelp;

} // namespace kelpo
