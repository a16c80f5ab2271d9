#pragma once
// SYSTEM.CNF, the text in a disc's root that names the executable the console boots:
// "BOOT = cdrom:\SLUS_123.45;1", or "BOOT=cdrom:SLUS_123.45;1", in any case and spacing.
// Without the file or a BOOT line the console boots PSX.EXE.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelpo {

inline constexpr std::string_view DefaultBootPath = "PSX.EXE";
// How much of SYSTEM.CNF is read; the file is a few lines long.
inline constexpr std::size_t MaxSystemCnfBytes = 64 * 1024;

struct TBootLine {
    // The path from the root, '/' between names, no version: "SLUS_123.45", "BIN/MAIN.EXE".
    // Empty when the text has no BOOT line or its line names no file Kelpo can look for.
    std::string Path;
    unsigned Line = 0; // of the BOOT line; 0 without one
    // Why a BOOT line's value names no file, with its line; "" otherwise.
    std::string Problem;
};

// The first BOOT line of the text. Lines end with CR LF, LF or CR; a NUL ends the text.
TBootLine FindBootLine(std::string_view text);

} // namespace kelpo
