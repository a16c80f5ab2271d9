/*
 * Formats skipped lines and entries as "<where>: <what>" through the shared Skip.
 */
#include "formats/symbols/ParsedSymbols.h"

namespace kelpo {

void TParsedSymbols::SkipLine(std::uint32_t line, std::string what) {
    std::string where = ":";
    where += std::to_string(line);
    Skip(std::move(where), what);
}

void TParsedSymbols::SkipEntry(std::string place, std::string what) {
    std::string where = ": ";
    where += place;
    Skip(std::move(where), what);
}

void TParsedSymbols::Skip(std::string where, const std::string& what) {
    if (Skipped.size() < KeptSkips) {
        where += ": ";
        where += what;
        Skipped.push_back(std::move(where));
    }
    // Counted even past the cap, so the message can tell how many places were left out.
    ++SkippedCount;
}

} // namespace kelpo
